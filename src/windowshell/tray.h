// The tray icon, its menu and the events they report.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_context.h"

namespace ws {

class App;

struct MenuItem {
  std::string id;  // empty for a separator
  std::string text;
  bool separator = false;
  static MenuItem item(std::string id, std::string text) { return {std::move(id), std::move(text), false}; }
  static MenuItem divider() { return {"", "", true}; }
};

// A built menu, ready to be given to a tray icon.
class Menu {
 public:
  virtual ~Menu() = default;
  virtual const std::vector<MenuItem>& items() const = 0;
};

struct MenuEvent {
  std::string id;  // of the chosen item
};

struct TrayIconEvent {
  enum class Kind { Click, DoubleClick, Enter, Move, Leave };
  enum class Button { Left, Right, Middle };
  enum class ButtonState { Up, Down };
  struct Point {
    double x = 0, y = 0;
  };
  struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
  };
  Kind kind = Kind::Click;
  Button button = Button::Left;      // clicks only
  ButtonState state = ButtonState::Up;  // clicks only
  Point position;
  Rect icon_rect;
};

using MenuEventHandler = std::function<void(App&, const MenuEvent&)>;
using TrayIconEventHandler = std::function<void(App&, const TrayIconEvent&)>;

struct TrayOptions {
  std::string id;
  Image icon;
  std::string tooltip;
  std::shared_ptr<Menu> menu;
  MenuEventHandler on_menu_event;
  TrayIconEventHandler on_icon_event;
};

}  // namespace ws
