// Windows of the shell, looked up by label.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app_context.h"
#include "result.h"

namespace ws {

class App;

// The label of the application's main window: the one window whose pages may
// call the program's own commands.
inline constexpr const char* kMainWindowLabel = "main";

struct WindowOptions {
  std::string label;
  std::string title;
  std::string url;  // a path of the embedded assets ("index.html") or an absolute URL
  int width = 800, height = 600;          // inner size, logical pixels
  int min_width = 0, min_height = 0;
};

// A monitor, in physical pixels of the desktop.
struct MonitorInfo {
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
  int work_x = 0, work_y = 0, work_width = 0, work_height = 0;  // without panels and docks
  double scale_factor = 1;
};

// What pages may read of a window. Positions and sizes in physical pixels.
struct WindowInfo {
  std::string title;
  int inner_x = 0, inner_y = 0, inner_width = 0, inner_height = 0;
  int outer_x = 0, outer_y = 0, outer_width = 0, outer_height = 0;
  double scale_factor = 1;
  bool visible = false, focused = false, maximized = false, minimized = false, fullscreen = false;
  bool decorated = true, resizable = true, maximizable = true, minimizable = true, closable = true;
  bool always_on_top = false, enabled = true;
  std::string theme = "light";  // or "dark"
  std::vector<MonitorInfo> monitors;
  int current_monitor = -1, primary_monitor = -1;  // in `monitors`; -1: none
  int cursor_x = 0, cursor_y = 0;
};

// Every call runs on the main thread (callers elsewhere use run_on_main).
class Window {
 public:
  virtual ~Window() = default;
  virtual std::string label() const = 0;
  virtual Status show() = 0;
  virtual Status hide() = 0;
  virtual Status unminimize() = 0;
  virtual Status set_focus() = 0;
  virtual Status set_icon(const Image& icon) = 0;
  virtual bool is_visible() const = 0;
  virtual WindowInfo info() const = 0;
  // The title bar's maximize button: maximized windows are restored, others maximized.
  virtual Status toggle_maximize() = 0;
  // Runs `then` once, on the main thread, after the window's page has first
  // shown on screen; soon all the same when it will not (hidden, failed, or
  // slower than a few seconds). At once where there is no page to wait for.
  virtual void after_first_paint(std::function<void()> then) { then(); }
  // Runs `then` once, on the main thread, once the window is on screen (or
  // after a few seconds when it is not); at once where nothing is to wait for.
  virtual void after_mapped(std::function<void()> then) { then(); }
};

class WindowRegistry {
 public:
  void add(std::shared_ptr<Window> w) {
    std::lock_guard lock(mutex_);
    windows_[w->label()] = std::move(w);
  }
  std::shared_ptr<Window> get(const std::string& label) const {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : it->second;
  }
  std::vector<std::string> labels() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [label, w] : windows_) out.push_back(label);
    return out;
  }
  void remove(const std::string& label) {
    std::lock_guard lock(mutex_);
    windows_.erase(label);
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Window>> windows_;
};

}  // namespace ws
