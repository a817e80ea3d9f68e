/*
 * Queues closures and runs them one at a time on the thread that pumps the Win32 messages. post()
 * adds a closure to the deque under the lock and wakes the window; run() dispatches that message
 * to proc(), which finds the object through the window's user data and lets run_tasks() empty the
 * deque. quit() refuses new work first and then ends the pump.
 */
#include "win_event_loop.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include "win32.h"

namespace ws {
namespace {

constexpr UINT kRunTasks = WM_APP + 1;
constexpr UINT kQuit = WM_APP + 2;
constexpr const wchar_t* kClass = L"ws-event-loop";

// Posted work arrives as a message to a message-only window of the loop's
// thread, so it also runs while a modal loop (a dialog) pumps messages.
class WinEventLoop : public EventLoop {
 public:
  static Result<std::unique_ptr<EventLoop>> create() {
    // A second registration of the same class name would fail, so the static does it once and
    // later loops reuse the result.
    static const ATOM registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = &WinEventLoop::proc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = kClass;
      return RegisterClassExW(&wc);
    }();
    if (!registered) return error("cannot register the event loop's window class: " + win32::last_error());
    std::unique_ptr<WinEventLoop> loop(new WinEventLoop());
    loop->window_ = CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                                    loop.get());
    if (!loop->window_) return error("cannot create the event loop's window: " + win32::last_error());
    return std::unique_ptr<EventLoop>(std::move(loop));
  }

  ~WinEventLoop() override {
    if (window_) DestroyWindow(window_);
  }

  void run(std::function<void()> on_ready) override {
    thread_ = GetCurrentThreadId();
    post(std::move(on_ready));
    MSG msg;
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  void quit() override {
    accepting_ = false;
    // PostQuitMessage reaches the calling thread's queue alone, so another thread sends kQuit to
    // the window and proc() makes the call on the loop's thread.
    if (is_loop_thread()) PostQuitMessage(0);
    else PostMessageW(window_, kQuit, 0, 0);
  }

  bool post(std::function<void()> task) override {
    if (!accepting_) return false;
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    return PostMessageW(window_, kRunTasks, 0, 0) != 0;
  }

  bool is_loop_thread() const override { return GetCurrentThreadId() == thread_; }

 private:
  WinEventLoop() : thread_(GetCurrentThreadId()) {}

  void run_tasks() {
    // One message drains the whole deque: after three quick posts the first message may run all
    // three, and the other two find nothing.
    while (true) {
      std::function<void()> task;
      {
        std::lock_guard lock(mutex_);
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      // Runs with the lock released, so a task may itself call post() without deadlock.
      task();
    }
  }

  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Still null for a message that arrives before WM_NCCREATE.
    auto* self = reinterpret_cast<WinEventLoop*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && msg == kRunTasks) {
      self->run_tasks();
      return 0;
    }
    if (msg == kQuit) {
      PostQuitMessage(0);
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }

  HWND window_ = nullptr;
  DWORD thread_;
  std::atomic<bool> accepting_{true};
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace

Result<std::unique_ptr<EventLoop>> create_win_event_loop() { return WinEventLoop::create(); }

}  // namespace ws
