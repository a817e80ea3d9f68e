/*
 * Runs GTK's main loop as the program's event loop and lets other threads hand it work. Each
 * posted task becomes a source on the default main context, so tasks run one at a time on the
 * thread that called run(). Once quit() has been called, post() refuses new ones.
 */
#include "gtk_event_loop.h"

#include <gtk/gtk.h>

#include <atomic>
#include <string>
#include <thread>

namespace ws {
namespace {

class GtkEventLoop : public EventLoop {
 public:
  GtkEventLoop() : thread_(std::this_thread::get_id()) {}

  Status open_window_system() override {
    if (gtk_init_check(nullptr, nullptr)) return {};
    const char* display = g_getenv("DISPLAY");
    return error(std::string("cannot open display: ") + (display ? display : "DISPLAY is not set"));
  }

  void run(std::function<void()> on_ready) override {
    // Recorded again because the loop belongs to the thread that runs it, whichever thread built
    // this object.
    thread_ = std::this_thread::get_id();
    post(std::move(on_ready));
    gtk_main();
  }

  void quit() override {
    accepting_ = false;
    gtk_main_quit();
  }

  bool post(std::function<void()> task) override {
    if (!accepting_) return false;
    auto* heap = new std::function<void()>(std::move(task));
    // GLib calls the destroy function when the source goes, whether or not the task ran, so the
    // heap copy is freed exactly once.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    return true;
  }

  bool is_loop_thread() const override { return std::this_thread::get_id() == thread_; }

 private:
  std::thread::id thread_;
  std::atomic<bool> accepting_{true};
};

}  // namespace

Result<std::unique_ptr<EventLoop>> create_gtk_event_loop() { return std::unique_ptr<EventLoop>(new GtkEventLoop()); }

}  // namespace ws
