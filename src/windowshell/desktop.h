// What the platform builds for the shell: windows with a web view, menus and
// tray icons. Every call runs on the main thread.
#pragma once
#include <memory>

#include "result.h"
#include "tray.h"
#include "window.h"

namespace ws {

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Creates and shows the window with its page, and adds it to app.windows().
  virtual Result<std::shared_ptr<Window>> create_window(App& app, const WindowOptions& options) = 0;
  virtual Result<std::shared_ptr<Menu>> create_menu(const std::vector<MenuItem>& items) = 0;
  // The icon lives until the process ends.
  virtual Status create_tray(App& app, TrayOptions options) = 0;
};

}  // namespace ws
