// The desktop on GTK: what it makes, each from the file of its own (the
// window in gtk_window.cpp, the menu and tray in tray.cpp).
#include "gtk_desktop.h"

namespace ws {
namespace {

class GtkDesktop : public Desktop {
 public:
  Result<std::shared_ptr<Window>> create_window(App& app, const WindowOptions& options) override {
    return create_gtk_window(app, options);
  }
  Result<std::shared_ptr<Menu>> create_menu(const std::vector<MenuItem>& items) override {
    return create_gtk_menu(items);
  }
  Status create_tray(App& app, TrayOptions options) override { return create_gtk_tray(app, std::move(options)); }
};

}  // namespace

Desktop& gtk_desktop() {
  static GtkDesktop desktop;
  return desktop;
}

}  // namespace ws
