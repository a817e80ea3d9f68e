#include "dialog_facility.h"

namespace ws {

Result<OpenDialogOptions> parse_open_dialog_options(const nlohmann::json& args) {
  const nlohmann::json* o = &args;
  if (args.is_object() && args.contains("options")) o = &args["options"];
  OpenDialogOptions opts;
  if (o->is_null()) return opts;
  if (!o->is_object()) return error("dialog options must be an object");
  auto flag = [&](const char* key) { return o->contains(key) && (*o)[key].is_boolean() && (*o)[key].get<bool>(); };
  auto text = [&](const char* key) {
    return o->contains(key) && (*o)[key].is_string() ? (*o)[key].get<std::string>() : std::string();
  };
  opts.directory = flag("directory");
  opts.multiple = flag("multiple");
  opts.title = text("title");
  opts.default_path = text("defaultPath");
  if (o->contains("filters")) {
    if (!(*o)["filters"].is_array()) return error("dialog filters must be a list");
    for (const auto& f : (*o)["filters"]) {
      if (!f.is_object() || !f.contains("extensions") || !f["extensions"].is_array())
        return error("a dialog filter needs a list of extensions");
      FileFilter filter;
      if (f.contains("name") && f["name"].is_string()) filter.name = f["name"].get<std::string>();
      for (const auto& e : f["extensions"])
        if (e.is_string()) filter.extensions.push_back(e.get<std::string>());
      opts.filters.push_back(std::move(filter));
    }
  }
  return opts;
}

}  // namespace ws
