// The facility commands a page may call, as each facility declares them in a
// file of its own (app_commands.cpp, file_commands.cpp...): the key, and the
// handler that carries it out or, for a key the permission set gives pages
// but the shell leaves out on purpose, the reason a call of it is refused with.
// The bridge's dispatch, its refusals and the UI's typed keys all follow
// from these declarations.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app.h"
#include "permissions.h"
#include "ui_call.h"

namespace ws {

using UiCommand = std::function<void(App&, UiCall&, const std::vector<PathScope>& scopes)>;

struct CommandDeclaration {
  std::string key;          // "plugin:<facility>|<command>"
  UiCommand handler;        // empty for a key left out
  std::string left_out_because;
  bool served() const { return static_cast<bool>(handler); }
};
using CommandDeclarations = std::vector<CommandDeclaration>;

inline CommandDeclaration serve(std::string key, UiCommand handler) {
  return {std::move(key), std::move(handler), {}};
}
// Declares each of `commands` of `facility` left out, for `reason`.
void leave_out(CommandDeclarations& list, const std::string& facility, std::initializer_list<const char*> commands,
               const std::string& reason);

inline Responder& answer(UiCall& call) { return *call.inv.responder; }

// A text argument, or the reason it is missing.
Result<std::string> text_arg(const nlohmann::json& args, const char* name);
// A whole-number argument at least 0, or the reason it is missing.
Result<std::uint64_t> count_arg(const nlohmann::json& args, const char* name);

// The facility a command needs; null, with the call rejected, when the app has none.
template <class T>
T* need(App& app, UiCall& call) {
  T* f = app.facility<T>();
  if (!f) answer(call).reject("Command " + call.inv.command + " is not available: its facility is not loaded");
  return f;
}

// Each facility's declarations, in the file of its commands.
CommandDeclarations app_commands();         // application information
CommandDeclarations event_commands();       // a page's events
CommandDeclarations deep_link_commands();   // the links the program was started with
CommandDeclarations dialog_commands();      // native pickers and message boxes
CommandDeclarations file_commands();        // reading files within the path scopes
CommandDeclarations opener_commands();      // opening addresses and local folders
CommandDeclarations window_commands();      // what a page may read of a window
CommandDeclarations credential_commands();  // the credential store
CommandDeclarations left_out_facilities();  // facilities the shell has none of

// All of them, each key once, in the order above.
const CommandDeclarations& facility_commands();
// The declaration of `key`; null for a key nobody declares.
const CommandDeclaration* find_command(const std::string& key);

}  // namespace ws
