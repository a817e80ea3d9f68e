// Windows of the shell, looked up by label.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>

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
  void remove(const std::string& label) {
    std::lock_guard lock(mutex_);
    windows_.erase(label);
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Window>> windows_;
};

}  // namespace ws
