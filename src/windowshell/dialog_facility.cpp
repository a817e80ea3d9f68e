#include "dialog_facility.h"

namespace ws {

namespace {

// The options object of a page's call: {options: {...}} or the arguments themselves; null for none.
Result<const nlohmann::json*> options_of(const nlohmann::json& args) {
  const nlohmann::json* o = &args;
  if (args.is_object() && args.contains("options")) o = &args["options"];
  if (o->is_null()) return static_cast<const nlohmann::json*>(nullptr);
  if (!o->is_object()) return error("dialog options must be an object");
  return o;
}

std::string text_of(const nlohmann::json& o, const char* key) {
  return o.contains(key) && o[key].is_string() ? o[key].get<std::string>() : std::string();
}

Result<std::vector<FileFilter>> filters_of(const nlohmann::json& o) {
  std::vector<FileFilter> filters;
  if (!o.contains("filters")) return filters;
  if (!o["filters"].is_array()) return error("dialog filters must be a list");
  for (const auto& f : o["filters"]) {
    if (!f.is_object() || !f.contains("extensions") || !f["extensions"].is_array())
      return error("a dialog filter needs a list of extensions");
    FileFilter filter;
    if (f.contains("name") && f["name"].is_string()) filter.name = f["name"].get<std::string>();
    for (const auto& e : f["extensions"])
      if (e.is_string()) filter.extensions.push_back(e.get<std::string>());
    filters.push_back(std::move(filter));
  }
  return filters;
}

}  // namespace

Result<OpenDialogOptions> parse_open_dialog_options(const nlohmann::json& args) {
  WS_TRY_ASSIGN(const nlohmann::json* const o, options_of(args));
  OpenDialogOptions opts;
  if (!o) return opts;
  const nlohmann::json& j = *o;
  auto flag = [&](const char* key) { return j.contains(key) && j[key].is_boolean() && j[key].get<bool>(); };
  opts.directory = flag("directory");
  opts.multiple = flag("multiple");
  opts.title = text_of(j, "title");
  opts.default_path = text_of(j, "defaultPath");
  WS_TRY_ASSIGN(opts.filters, filters_of(j));
  return opts;
}

Result<SaveDialogOptions> parse_save_dialog_options(const nlohmann::json& args) {
  WS_TRY_ASSIGN(const nlohmann::json* const o, options_of(args));
  SaveDialogOptions opts;
  if (!o) return opts;
  opts.title = text_of(*o, "title");
  opts.default_path = text_of(*o, "defaultPath");
  WS_TRY_ASSIGN(opts.filters, filters_of(*o));
  return opts;
}

Result<MessageDialogOptions> parse_message_dialog_options(const nlohmann::json& args) {
  if (!args.is_object() || !args.contains("message") || !args["message"].is_string())
    return error("missing text argument \"message\"");
  MessageDialogOptions opts;
  opts.message = args["message"].get<std::string>();
  opts.title = text_of(args, "title");
  const std::string kind = text_of(args, "kind");
  if (kind == "warning") opts.kind = MessageDialogOptions::Kind::Warning;
  else if (kind == "error") opts.kind = MessageDialogOptions::Kind::Error;
  else if (!kind.empty() && kind != "info") return error("unknown message kind: " + kind);

  using B = MessageDialogOptions::Button;
  const nlohmann::json buttons = args.contains("buttons") ? args["buttons"] : nlohmann::json("Ok");
  if (buttons.is_string()) {
    const std::string preset = buttons.get<std::string>();
    if (preset == "Ok") opts.buttons = {B{"OK", "Ok"}};
    else if (preset == "OkCancel") opts.buttons = {B{"Cancel", "Cancel"}, B{"OK", "Ok"}};
    else if (preset == "YesNo") opts.buttons = {B{"No", "No"}, B{"Yes", "Yes"}};
    else if (preset == "YesNoCancel") opts.buttons = {B{"Cancel", "Cancel"}, B{"No", "No"}, B{"Yes", "Yes"}};
    else return error("unknown message buttons: " + preset);
    opts.dismissed = opts.buttons.size() == 1 ? "Ok" : preset == "YesNo" ? "No" : "Cancel";
    return opts;
  }
  if (!buttons.is_object()) return error("message buttons must be a name or an object of labels");
  auto label = [&](const char* key) { return text_of(buttons, key); };
  if (!label("yes").empty() || !label("no").empty()) {
    if (label("yes").empty() || label("no").empty()) return error("message buttons need both \"yes\" and \"no\"");
    if (!label("cancel").empty()) opts.buttons.push_back(B{label("cancel"), label("cancel")});
    opts.buttons.push_back(B{label("no"), label("no")});
    opts.buttons.push_back(B{label("yes"), label("yes")});
    opts.dismissed = label("cancel").empty() ? label("no") : label("cancel");
  } else if (!label("ok").empty()) {
    if (!label("cancel").empty()) opts.buttons.push_back(B{label("cancel"), label("cancel")});
    opts.buttons.push_back(B{label("ok"), label("ok")});
    opts.dismissed = label("cancel").empty() ? label("ok") : label("cancel");
  } else {
    return error("message buttons need an \"ok\" or a \"yes\" and a \"no\" label");
  }
  return opts;
}

}  // namespace ws
