// The facility commands a page may call, by key, as the bridge carries them
// out; each facility's commands are added by a file of their own.
#pragma once
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "permissions.h"
#include "ui_call.h"

namespace ws {

using UiCommand = std::function<void(App&, UiCall&, const std::vector<PathScope>& scopes)>;
using UiCommandTable = std::map<std::string, UiCommand>;

inline Responder& answer(UiCall& call) { return *call.inv.responder; }

// A text argument, or the reason it is missing.
Result<std::string> text_arg(const nlohmann::json& args, const char* name);
// A whole-number argument at least 0, or the reason it is missing.
Result<std::uint64_t> count_arg(const nlohmann::json& args, const char* name);

// The window commands (what a page may read of a window, and the maximize toggle).
void add_window_commands(UiCommandTable& table);
// Reading files and folders within the scopes, and closing what a read left open.
void add_file_commands(UiCommandTable& table);

}  // namespace ws
