// The window-shell application: facilities, shared state, the command
// handler, the setup hook and the run-event handler around one event loop.
#pragma once
#include <asio/thread_pool.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app_context.h"
#include "event_loop.h"
#include "facility.h"
#include "invocation.h"
#include "result.h"
#include "run_event.h"
#include "state_registry.h"
#include "window.h"

namespace ws {

class App;

using CommandHandler = std::function<bool(App&, Invocation&)>;  // true: the call was taken
using SetupHook = std::function<Status(App&)>;
using RunEventHandler = std::function<void(App&, RunEvent&)>;
using EventSink = std::function<void(const std::string& event, const nlohmann::json& payload)>;

class App {
 public:
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  const AppContext& context() const { return context_; }
  StateRegistry& state() { return state_; }
  template <class T>
  T& state() { return state_.get<T>(); }
  EventLoop& loop() { return *loop_; }
  asio::thread_pool& runtime() { return *runtime_; }
  WindowRegistry& windows() { return windows_; }

  template <class T>
  T* facility() const {
    for (const auto& f : facilities_)
      if (auto* p = dynamic_cast<T*>(f.get())) return p;
    return nullptr;
  }
  std::vector<std::string> facility_names() const;

  // Runs the loop on this thread; the setup hook runs once when it is ready,
  // every event goes to `handler`. Returns the exit code.
  int run(RunEventHandler handler);

  // Asks the loop to exit with `code`; the run-event handler may prevent it.
  // False when the loop can no longer take the request.
  bool request_exit(int code);
  // A window asks to close; true when the handler let it through.
  bool request_close(const std::string& window);

  // Hands a UI call to the command handler; an untaken call is rejected with
  // "Command <name> not found".
  void invoke(Invocation inv);

  // Delivers a shell event to every registered sink (the web views), on the loop thread.
  void emit(const std::string& event, const nlohmann::json& payload);
  // The same, to the sinks of the window labelled `window` only.
  void emit_to(const std::string& window, const std::string& event, const nlohmann::json& payload);
  // `window`: the label of the window whose pages the sink serves, if any.
  void add_event_sink(EventSink sink, std::string window = "");

 private:
  friend class AppBuilder;
  App(AppContext context, std::unique_ptr<EventLoop> loop);
  void dispatch(RunEvent& event);
  void finish(int code);

  AppContext context_;
  std::unique_ptr<EventLoop> loop_;
  std::unique_ptr<asio::thread_pool> runtime_;
  StateRegistry state_;
  WindowRegistry windows_;
  std::vector<std::unique_ptr<Facility>> facilities_;
  CommandHandler command_handler_;
  SetupHook setup_;
  RunEventHandler run_handler_;
  std::mutex sinks_mutex_;
  struct LabelledSink {
    std::string window;
    EventSink sink;
  };
  void deliver(std::optional<std::string> window, const std::string& event, const nlohmann::json& payload);
  std::vector<LabelledSink> sinks_;
  int exit_code_ = 0;
  bool exiting_ = false;
};

class AppBuilder {
 public:
  AppBuilder& facility(std::unique_ptr<Facility> f);
  template <class T, class... Args>
  AppBuilder& manage(Args&&... args) {
    state_.manage(std::make_shared<T>(std::forward<Args>(args)...));
    return *this;
  }
  template <class T>
  AppBuilder& manage_shared(std::shared_ptr<T> value) {
    state_.manage(std::move(value));
    return *this;
  }
  AppBuilder& command_handler(CommandHandler h);
  AppBuilder& setup(SetupHook h);

  std::vector<std::string> facility_names() const;
  const StateRegistry& state() const { return state_; }
  bool has_command_handler() const { return static_cast<bool>(command_handler_); }
  bool has_setup() const { return static_cast<bool>(setup_); }

  // Initialises the facilities in registration order, then opens the loop's
  // window system; the first error fails the build.
  Result<std::unique_ptr<App>> build(AppContext context, std::unique_ptr<EventLoop> loop);

 private:
  std::vector<std::unique_ptr<Facility>> facilities_;
  StateRegistry state_;
  CommandHandler command_handler_;
  SetupHook setup_;
};

}  // namespace ws
