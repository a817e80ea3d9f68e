// One call of a page through the script bridge: the caller is checked, the
// program's own commands go to the command handler, facility commands
// ("plugin:<facility>|<command>") through the permission set to their facility.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "invocation.h"

namespace ws {

class App;

// The shell events a page listens to.
class EventSubscriptions {
 public:
  virtual ~EventSubscriptions() = default;
  virtual std::uint64_t listen(const std::string& event) = 0;
  virtual void unlisten(std::uint64_t id) = 0;
};

struct UiCall {
  Invocation inv;            // command, arguments, calling window, responder
  std::string page_url;      // address of the calling page (main frame)
  EventSubscriptions* events = nullptr;
  void* parent_window = nullptr;  // the native window, for dialogs
};

// Runs on the main thread; long work goes to the task runtime and answers from there.
void handle_ui_call(App& app, UiCall call);

// The key of the command that answers the window shell's own version.
inline constexpr const char* kShellVersionKey = "plugin:app|shell_version";

// Whether the shell carries out the facility command `key`.
bool is_served(const std::string& key);
// Why `key` is left out on purpose; none for a key the shell serves or nobody declares.
std::optional<std::string> unserved_reason(const std::string& key);

// Event names a page may listen to: letters, digits, "-", "/", ":" and "_".
bool is_event_name(const std::string& name);

}  // namespace ws
