#include <gio/gio.h>

#include "../opener.h"

namespace ws {

Status open_with_default_program(const std::string& target) {
  GError* err = nullptr;
  if (g_app_info_launch_default_for_uri(target.c_str(), nullptr, &err)) return {};
  std::string first = err ? err->message : "no default program";
  g_clear_error(&err);
  // Desktops without GIO's handlers still have xdg-open; it gets the URL as one argument.
  gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(target.c_str()), nullptr};
  if (g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &err)) return {};
  std::string second = err ? err->message : "";
  g_clear_error(&err);
  return error("cannot open " + target + ": " + first + "; " + second);
}

Status show_folder(const std::filesystem::path& folder) {
  // A file:// URI, every byte outside the safe set escaped, goes to the handler
  // of folders (the file manager), as the desktop opens a folder.
  GError* err = nullptr;
  gchar* uri = g_filename_to_uri(folder.c_str(), nullptr, &err);
  if (!uri) {
    std::string why = err ? err->message : "not a local path";
    g_clear_error(&err);
    return error("cannot open " + folder.string() + ": " + why);
  }
  std::string text = uri;
  g_free(uri);
  return open_with_default_program(text);
}

}  // namespace ws
