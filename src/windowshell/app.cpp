/*
 * Runs the application around one event loop. The builder collects facilities, state and hooks and
 * moves them into a new App; run then performs setup, dispatches the ready event and returns the
 * exit code once the loop ends. Exit requests and UI events are posted to that loop, while close
 * requests and invocations are handled at once on the caller's thread.
 */
#include "app.h"

#include <thread>

#include "process_exit.h"

namespace ws {

// hardware_concurrency may report 0 when it cannot tell, so the pool gets at least two threads: 0
// or 1 gives 2, 8 gives 8.
App::App(AppContext context, std::unique_ptr<EventLoop> loop)
    : context_(std::move(context)),
      loop_(std::move(loop)),
      runtime_(std::make_unique<asio::thread_pool>(std::max(2u, std::thread::hardware_concurrency()))) {}

App::~App() {
  // The pool is stopped and joined before any member is destroyed, as its running work may still
  // use the state or the loop.
  runtime_->stop();
  runtime_->join();
}

std::vector<std::string> App::facility_names() const {
  std::vector<std::string> names;
  for (const auto& f : facilities_) names.push_back(f->name());
  return names;
}

void App::dispatch(RunEvent& event) {
  if (run_handler_) run_handler_(*this, event);
}

int App::run(RunEventHandler handler) {
  run_handler_ = std::move(handler);
  loop_->run([this] {
    if (setup_) {
      Status st = setup_(*this);
      if (!st) fail("Failed to setup app: " + st.error());
    }
    RunEvent ready = ReadyEvent{};
    dispatch(ready);
  });
  return exit_code_;
}

void App::finish(int code) {
  // The first exit wins: a later call neither changes the code nor sends a second ExitEvent.
  if (exiting_) return;
  exiting_ = true;
  exit_code_ = code;
  RunEvent ev = ExitEvent{code};
  dispatch(ev);
  loop_->quit();
}

bool App::request_exit(int code) {
  // The return value tells only whether the request was queued; whether the app exits is decided
  // later, once the handler has seen the event.
  return loop_->post([this, code] {
    RunEvent ev = ExitRequestedEvent{code};
    dispatch(ev);
    if (!std::get<ExitRequestedEvent>(ev).prevented) finish(code);
  });
}

bool App::request_close(const std::string& window) {
  RunEvent ev = CloseRequestedEvent{window};
  dispatch(ev);
  return !std::get<CloseRequestedEvent>(ev).prevented;
}

void App::invoke(Invocation inv) {
  bool taken = command_handler_ && command_handler_(*this, inv);
  if (!taken && inv.responder) inv.responder->reject("Command " + inv.command + " not found");
}

void App::deliver(std::optional<std::string> window, const std::string& event, const nlohmann::json& payload) {
  loop_->post([this, window, event, payload] {
    std::vector<LabelledSink> sinks;
    {
      std::lock_guard lock(sinks_mutex_);
      // Sinks are called from a copy with the mutex free, so a sink may itself call add_event_sink
      // without deadlock.
      sinks = sinks_;
    }
    for (auto& s : sinks)
      if (!window || s.window == *window) s.sink(event, payload);
  });
}

void App::emit(const std::string& event, const nlohmann::json& payload) { deliver(std::nullopt, event, payload); }

void App::emit_to(const std::string& window, const std::string& event, const nlohmann::json& payload) {
  deliver(window, event, payload);
}

void App::add_event_sink(EventSink sink, std::string window) {
  std::lock_guard lock(sinks_mutex_);
  sinks_.push_back({std::move(window), std::move(sink)});
}

AppBuilder& AppBuilder::facility(std::unique_ptr<Facility> f) {
  facilities_.push_back(std::move(f));
  return *this;
}

AppBuilder& AppBuilder::command_handler(CommandHandler h) {
  command_handler_ = std::move(h);
  return *this;
}

AppBuilder& AppBuilder::setup(SetupHook h) {
  setup_ = std::move(h);
  return *this;
}

std::vector<std::string> AppBuilder::facility_names() const {
  std::vector<std::string> names;
  for (const auto& f : facilities_) names.push_back(f->name());
  return names;
}

Result<std::unique_ptr<App>> AppBuilder::build(AppContext context, std::unique_ptr<EventLoop> loop) {
  if (!loop) return error("no event loop");
  std::unique_ptr<App> app(new App(std::move(context), std::move(loop)));
  app->state_ = std::move(state_);
  app->command_handler_ = std::move(command_handler_);
  app->setup_ = std::move(setup_);
  // Facilities join the app one by one, so each sees those before it.
  for (auto& f : facilities_) {
    // Taken before the move, which leaves `f` null; the facility is already findable through the
    // app while it initialises.
    Facility& ref = *f;
    app->facilities_.push_back(std::move(f));
    Status st = ref.initialize(*app);
    if (!st) return error(ref.name() + ": " + st.error());
  }
  facilities_.clear();
  // Only now the display: a later start has handed over and ended without one.
  WS_TRY(app->loop_->open_window_system());
  return app;
}

}  // namespace ws
