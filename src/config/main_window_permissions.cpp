/*
 * Builds the table of commands that window "main" may call. Each command key maps to a list of
 * entries, and add appends one unscoped entry per name for a whole facility. Keys that are already
 * complete are appended directly. Two file-reading commands also get an entry with a scope number,
 * and the path patterns for those numbers are filled in at the end.
 */
#include "main_window_permissions.h"

#include <utility>

#include "app_configuration.h"
#include "windowshell/window.h"

namespace vantel::config {
namespace {

// Without an argument the entry is unscoped; a number ties it to the path patterns stored under
// that number in set.scopes.
ws::PermittedCommand for_main(std::optional<int> scope = std::nullopt) {
  return ws::PermittedCommand{{ws::kMainWindowLabel}, {}, true, scope};
}

// Commands of one facility, each with one unscoped entry for window "main".
void add(ws::PermissionSet& set, const std::string& facility, std::initializer_list<const char*> commands) {
  // The key is joined from its parts, so facility "dialog" with command "open" gives
  // "plugin:dialog|open". Appending keeps earlier entries: "plugin:tray|set_icon", named in three
  // calls below, ends with three.
  for (const char* c : commands) set.allowed["plugin:" + facility + "|" + c].push_back(for_main());
}

}  // namespace

ws::PermissionSet main_window_permissions() {
  ws::PermissionSet set;
  add(set, "app",
      {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "supports_multiple_windows",
       "version"});
  // A complete key, so it bypasses add, which would put another prefix in front.
  set.allowed[kShellVersionCommand].push_back(for_main());
  add(set, "deep-link", {"get_current"});
  add(set, "dialog", {"message", "open", "save"});
  add(set, "event", {"emit", "emit_to", "listen", "unlisten"});
  add(set, "fs",
      {"exists", "mkdir", "read_dir", "read_file", "read_text_file", "read_text_file_lines",
       "read_text_file_lines_next", "scope-app-index", "scope-app-recursive"});
  // Joins the unscoped entry that add has just made for the same key. The 1 here, like the 2 on
  // the next entry, must match an index filled in set.scopes below.
  set.allowed["plugin:fs|read_file"].push_back(for_main(1));
  set.allowed["plugin:fs|read_text_file"].push_back(for_main(2));
  add(set, "image", {"from_bytes", "from_path", "new", "rgba", "size"});
  add(set, "menu",
      {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend",
       "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
       "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text",
       "text"});
  add(set, "path",
      {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"});
  add(set, "resources", {"close"});
  add(set, "shell", {"open"});
  add(set, "tray",
      {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
       "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"});
  // Entries that come more than once; a repeat changes nothing.
  add(set, "tray",
      {"get_by_id", "new", "remove_by_id", "set_icon_as_template", "set_icon_with_as_template", "set_menu",
       "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_visible", "set_icon", "set_tooltip"});
  add(set, "tray", {"set_icon", "set_tooltip"});
  add(set, "updater", {"check", "download", "download_and_install", "install"});
  add(set, "updater", {"check", "download_and_install"});
  add(set, "webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"});
  add(set, "window",
      {"activity_name", "available_monitors", "current_monitor", "cursor_position", "get_all_windows",
       "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable",
       "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
       "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position",
       "outer_size", "primary_monitor", "scale_factor", "scene_identifier", "theme", "title"});
  for (const auto& key : kCredentialCommands) set.allowed[key].push_back(for_main());
  set.allowed[kOpenFolderCommand].push_back(for_main());

  // The placeholders go in as plain text and are not resolved here. Both patterns belong to the
  // first list; the second stays empty.
  const ws::PathScope home_and_data{{std::string("$APPDATA/") + kIdentifier + "/**", "$HOME/**"}, {}};
  set.scopes[1] = home_and_data;
  set.scopes[2] = home_and_data;
  // The facility-wide scope for "fs" exists but lists no path, so the patterns stay tied to the
  // numbered scopes.
  set.global_scopes["fs"] = ws::PathScope{};
  return set;
}

}  // namespace vantel::config
