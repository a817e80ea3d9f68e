// The per-user scheme handler on Linux: a desktop entry that takes links of
// the scheme, made the default for it in mimeapps.list.
#include <glib.h>

#include <filesystem>

#include "../deep_link_facility.h"
#include "../platform.h"

namespace ws::platform {

Status register_scheme_handler(const std::string& scheme, const std::string& identifier,
                               const std::string& product_name, const std::string& exe) {
  namespace fs = std::filesystem;
  const std::string& id = identifier.empty() ? std::string("app") : identifier;
  const std::string entry_name = id + "-" + scheme + "-handler.desktop";
  fs::path apps = fs::path(g_get_user_data_dir()) / "applications";
  std::error_code ec;
  fs::create_directories(apps, ec);
  if (ec) return error("cannot create " + apps.string() + ": " + ec.message());

  std::string entry = scheme_desktop_entry(scheme, product_name, exe);
  GError* err = nullptr;
  if (!g_file_set_contents((apps / entry_name).c_str(), entry.data(), static_cast<gssize>(entry.size()), &err)) {
    std::string text = err->message;
    g_error_free(err);
    return error("cannot write the desktop entry: " + text);
  }

  fs::path config = g_get_user_config_dir();
  fs::create_directories(config, ec);
  fs::path list = config / "mimeapps.list";
  GKeyFile* keys = g_key_file_new();
  // A missing list starts empty; any other read failure must not wipe the user's list.
  if (!g_key_file_load_from_file(keys, list.c_str(), G_KEY_FILE_KEEP_COMMENTS, &err)) {
    bool missing = g_error_matches(err, G_FILE_ERROR, G_FILE_ERROR_NOENT);
    std::string text = err->message;
    g_clear_error(&err);
    if (!missing) {
      g_key_file_free(keys);
      return error("cannot read " + list.string() + ": " + text);
    }
  }
  const std::string mime = "x-scheme-handler/" + scheme;
  g_key_file_set_string(keys, "Default Applications", mime.c_str(), entry_name.c_str());
  bool saved = g_key_file_save_to_file(keys, list.c_str(), &err);
  g_key_file_free(keys);
  if (!saved) {
    std::string text = err->message;
    g_error_free(err);
    return error("cannot write " + list.string() + ": " + text);
  }
  return {};
}

}  // namespace ws::platform
