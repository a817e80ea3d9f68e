// An in-memory desktop: windows and tray icons that record what was asked of them.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "windowshell/app.h"
#include "windowshell/desktop.h"

namespace testing_support {

// Records requests as text instead of touching a real desktop. FakeDesktop hands each window a
// pointer to its own log, so calls on the desktop and its windows end up in one ordered list, and
// the desktop must outlive those windows and stay where it is. Paint and map callbacks are held
// until the test releases them.
class FakeWindow : public ws::Window {
 public:
  FakeWindow(std::string label, std::vector<std::string>* log) : label_(std::move(label)), log_(log) {}
  std::string label() const override { return label_; }
  ws::Status show() override { return step("show"); }
  ws::Status hide() override { return step("hide"); }
  ws::Status unminimize() override { return step("unminimize"); }
  ws::Status set_focus() override { return step("set_focus"); }
  ws::Status set_icon(const ws::Image& icon) override {
    this->icon = icon;
    return step("set_icon");
  }
  bool is_visible() const override { return true; }
  ws::WindowInfo info() const override { return window_info; }
  // The state flips before the step is reported, so it changes even when the step fails.
  ws::Status toggle_maximize() override {
    window_info.maximized = !window_info.maximized;
    return step("toggle_maximize");
  }
  // Held until the test paints the window.
  void after_first_paint(std::function<void()> then) override { waiting_for_paint.push_back(std::move(then)); }
  // The list is moved out first, so each callback runs once, and one that registers another leaves
  // it for the next paint without disturbing this loop.
  void paint() {
    auto waiting = std::move(waiting_for_paint);
    for (auto& then : waiting) then();
  }
  // Held until the test maps the window.
  void after_mapped(std::function<void()> then) override { waiting_for_map.push_back(std::move(then)); }
  void map() {
    auto waiting = std::move(waiting_for_map);
    for (auto& then : waiting) then();
  }

  ws::Image icon;
  ws::WindowInfo window_info;
  bool fail_every_step = false;
  std::vector<std::function<void()>> waiting_for_paint, waiting_for_map;

 private:
  // Logs before it fails, so refused steps show up too, for example "main.show".
  ws::Status step(const std::string& what) {
    log_->push_back(label_ + "." + what);
    if (fail_every_step) return ws::error(what + " failed");
    return {};
  }
  std::string label_;
  std::vector<std::string>* log_;
};

class FakeMenu : public ws::Menu {
 public:
  explicit FakeMenu(std::vector<ws::MenuItem> items) : items_(std::move(items)) {}
  const std::vector<ws::MenuItem>& items() const override { return items_; }

 private:
  std::vector<ws::MenuItem> items_;
};

class FakeDesktop : public ws::Desktop {
 public:
  // The attempt is logged before any failure. With fail set to "icon" the window is still created
  // and added to the app, but then each of its steps fails, not just set_icon.
  ws::Result<std::shared_ptr<ws::Window>> create_window(ws::App& app, const ws::WindowOptions& options) override {
    log.push_back("create_window " + options.label);
    if (fail == "window") return ws::error("no window for you");
    window_options = options;
    window = std::make_shared<FakeWindow>(options.label, &log);
    window->fail_every_step = fail == "icon";
    app.windows().add(window);
    return std::shared_ptr<ws::Window>(window);
  }
  ws::Result<std::shared_ptr<ws::Menu>> create_menu(const std::vector<ws::MenuItem>& items) override {
    log.push_back("create_menu");
    if (fail == "menu") return ws::error("no menu for you");
    return std::shared_ptr<ws::Menu>(std::make_shared<FakeMenu>(items));
  }
  ws::Status create_tray(ws::App&, ws::TrayOptions options) override {
    log.push_back("create_tray " + options.id);
    if (fail == "tray") return ws::error("no tray for you");
    tray = std::move(options);
    return {};
  }

  // Read when a create call is made, so set it beforehand.
  std::string fail;  // "window", "icon", "menu" or "tray"
  std::vector<std::string> log;
  ws::WindowOptions window_options;
  // The latest window only; the app's list shares ownership of it.
  std::shared_ptr<FakeWindow> window;
  ws::TrayOptions tray;
};

}  // namespace testing_support
