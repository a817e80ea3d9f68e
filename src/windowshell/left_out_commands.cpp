// Facilities the shell has none of, though the permission set names their
// commands: a page's call of one is refused with the reason.
#include "ui_commands.h"

namespace ws {

// Collects refusals only and implements nothing: each leave_out call passes a facility, its
// command names without the facility's prefix, and one reason that serves them all. A command the
// shell comes to support has to leave its list here, or the entry contradicts it.
CommandDeclarations left_out_facilities() {
  CommandDeclarations list;
  leave_out(list, "image", {"from_bytes", "from_path", "new", "rgba", "size"},
            "images only feed menus and tray icons built by pages, and pages build none here");
  // The reason covers the commands that only read, such as get and is_checked, as well as those
  // that change a menu.
  leave_out(list, "menu",
            {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
             "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
             "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
             "set_text", "text"},
            "the shell builds its one menu, the tray's, itself; window main has no menu bar");
  leave_out(list, "path",
            {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"},
            "the UI handles the paths it is given as text and asks the shell for no folders");
  leave_out(list, "tray",
            {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
             "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
             "set_visible"},
            "the shell owns its one tray icon; pages neither make nor change tray icons");
  // The reason names the commands to use instead, so it has to change along with them if they are
  // renamed.
  leave_out(list, "updater", {"check", "download", "download_and_install", "install"},
            "updates go through the program's own check_update and install_update, which keep the backend and "
            "the restart in order");
  // Here too the reason points to a substitute: the window commands answer for position and size.
  leave_out(list, "webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"},
            "the one web view fills window main, whose place and size the window commands give");
  return list;
}

}  // namespace ws
