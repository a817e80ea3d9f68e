// Events the event loop hands to the application's run-event handler.
#pragma once
#include <optional>
#include <string>
#include <variant>

namespace ws {

struct ReadyEvent {};

// An exit asked for by code or by the last window going away. The handler may
// prevent it; then the loop goes on.
struct ExitRequestedEvent {
  std::optional<int> code;
  bool prevented = false;
  void prevent() { prevented = true; }
};

// A window's close button or the window manager asked to close it.
struct CloseRequestedEvent {
  std::string window;
  bool prevented = false;
  void prevent() { prevented = true; }
};

// The loop is about to end; the process exits with `code` after the handler.
struct ExitEvent {
  int code = 0;
};

using RunEvent = std::variant<ReadyEvent, ExitRequestedEvent, CloseRequestedEvent, ExitEvent>;

}  // namespace ws
