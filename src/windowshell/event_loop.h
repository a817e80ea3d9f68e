// The main-thread event loop and handing work to it from other threads.
#pragma once
#include <functional>
#include <future>
#include <memory>
#include <type_traits>

#include "result.h"

namespace ws {

class EventLoop {
 public:
  virtual ~EventLoop() = default;

  // Connects to the window system (opens the display). Work can be posted
  // before; `run` needs it done. Fails when there is no display to open.
  virtual Status open_window_system() { return {}; }
  // Runs on the calling thread (the main thread) until `quit`; calls
  // `on_ready` once when the loop is running.
  virtual void run(std::function<void()> on_ready) = 0;
  // Makes `run` return.
  virtual void quit() = 0;
  // Queues `task` to run on the loop's thread; false when the loop no longer takes work.
  virtual bool post(std::function<void()> task) = 0;
  virtual bool is_loop_thread() const = 0;
};

// Runs `fn` on the loop's thread and waits for its result. On the loop's own
// thread it runs at once, so a caller there cannot deadlock itself.
template <class F>
auto run_on_main(EventLoop& loop, F&& fn) -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  if (loop.is_loop_thread()) return fn();
  auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(fn));
  auto result = task->get_future();
  if (!loop.post([task] { (*task)(); })) throw std::runtime_error("event loop is not running");
  return result.get();
}

}  // namespace ws
