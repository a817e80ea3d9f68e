/*
 * Gathers the facilities' command declarations into one list and answers lookups by key through an
 * index over it. Both are built at first use and then kept; the index holds pointers into the
 * list, so the list must stay unchanged once built.
 */
#include "ui_commands.h"

#include <map>

namespace ws {

void leave_out(CommandDeclarations& list, const std::string& facility, std::initializer_list<const char*> commands,
               const std::string& reason) {
  // The null handler is what makes served() false for these keys.
  for (const char* c : commands) list.push_back({"plugin:" + facility + "|" + c, nullptr, reason});
}

Result<std::string> text_arg(const nlohmann::json& args, const char* name) {
  // The order matters: on a const JSON value, operator[] may only be used once the key is known to
  // exist.
  if (!args.is_object() || !args.contains(name) || !args[name].is_string())
    return error(std::string("missing text argument \"") + name + "\"");
  return args[name].get<std::string>();
}

Result<std::uint64_t> count_arg(const nlohmann::json& args, const char* name) {
  // Parsed from JSON text, 5 passes, while -1, 5.0 and "5" are refused.
  if (!args.is_object() || !args.contains(name) || !args[name].is_number_unsigned())
    return error(std::string("missing number argument \"") + name + "\"");
  return args[name].get<std::uint64_t>();
}

const CommandDeclarations& facility_commands() {
  static const CommandDeclarations all = [] {
    CommandDeclarations list;
    for (auto declare : {app_commands, event_commands, deep_link_commands, dialog_commands, file_commands,
                         opener_commands, window_commands, credential_commands, left_out_facilities})
      for (auto& d : declare()) list.push_back(std::move(d));
    return list;
  }();
  return all;
}

const CommandDeclaration* find_command(const std::string& key) {
  static const std::map<std::string, const CommandDeclaration*> by_key = [] {
    std::map<std::string, const CommandDeclaration*> map;
    // emplace keeps the first declaration should a key occur twice.
    for (const auto& d : facility_commands()) map.emplace(d.key, &d);
    return map;
  }();
  auto it = by_key.find(key);
  return it == by_key.end() ? nullptr : it->second;
}

bool is_served(const std::string& key) {
  const CommandDeclaration* d = find_command(key);
  return d && d->served();
}

std::optional<std::string> unserved_reason(const std::string& key) {
  const CommandDeclaration* d = find_command(key);
  if (!d || d->served()) return std::nullopt;
  return d->left_out_because;
}

}  // namespace ws
