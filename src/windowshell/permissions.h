// Which facility commands a window's pages may call, and with which path scopes.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "result.h"

namespace ws {

// Allow and deny lists of path patterns ("$HOME/**").
struct PathScope {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

struct PermittedCommand {
  std::vector<std::string> windows;   // window label patterns
  std::vector<std::string> webviews;  // web-view label patterns
  bool local_only = true;             // only pages served by the shell itself
  std::optional<int> scope;           // a command scope number
};

struct PermissionSet {
  std::map<std::string, std::vector<PermittedCommand>> allowed;  // by key "plugin:<facility>|<command>"
  std::map<std::string, std::vector<PermittedCommand>> denied;
  std::map<int, PathScope> scopes;
  std::map<std::string, PathScope> global_scopes;  // by facility name
};

// Who makes a call: the window and the address of its page.
struct Caller {
  std::string window;
  std::string page_url;
};

// True for pages of the shell's own asset origin.
bool is_shell_page(const std::string& page_url);

// "Command <command> not allowed by ACL"
std::string refusal_text(const std::string& command);

// The scopes a permitted call runs with (those of the admitting entries, then
// the facility's global scope), or the refusal text.
Result<std::vector<PathScope>> check_call(const PermissionSet& set, const std::string& key, const Caller& caller);

// Values of the path variables of scope patterns.
struct PathVariables {
  std::string home;     // $HOME
  std::string appdata;  // $APPDATA
};

// Whether `path` (absolute, normalised, links resolved) is admitted: one scope
// allows it and none denies it. The variables' values match only themselves.
bool path_in_scopes(const std::vector<PathScope>& scopes, const std::string& path, const PathVariables& vars);

// Patterns: "*" any run within a name, "?" one character but "/", "**" any
// depth; a backslash makes the next character stand for itself.
bool glob_match(const std::string& pattern, const std::string& path);

// `text` as a pattern that matches only itself: a folder pasted into a scope
// pattern must not widen it ("/home/ho*" would admit "/home/homeX").
std::string glob_escape(const std::string& text);

}  // namespace ws
