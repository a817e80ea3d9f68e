// An in-memory event loop for tests: runs queued tasks on the thread that calls run().
#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "windowshell/event_loop.h"

namespace testing_support {

// Keeps tasks in a queue guarded by a mutex, which other threads may fill while run() empties it
// in order. After quit() new posts are refused, but tasks already queued still run before run()
// returns.
class FakeEventLoop : public ws::EventLoop {
 public:
  void run(std::function<void()> on_ready) override {
    thread_ = std::this_thread::get_id();
    post(std::move(on_ready));
    while (true) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        // The predicate also covers a post or quit made before the wait began.
        cv_.wait(lock, [&] { return !tasks_.empty() || quit_; });
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      // Runs without the lock, so a task may itself call post() or quit() without deadlock.
      task();
      std::lock_guard lock(mutex_);
      if (quit_ && tasks_.empty()) return;
    }
  }
  void quit() override {
    std::lock_guard lock(mutex_);
    quit_ = true;
    cv_.notify_all();
  }
  bool post(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    if (quit_) return false;
    tasks_.push_back(std::move(task));
    cv_.notify_all();
    return true;
  }
  bool is_loop_thread() const override { return std::this_thread::get_id() == thread_; }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
  bool quit_ = false;
  std::thread::id thread_;
};

}  // namespace testing_support
