// Build-time tool: writes the TypeScript module that types the UI's calls of
// the shell (ui/core/shell), from the shell's own declarations: the
// program's commands, the facility commands that window "main" may call and
// the shell serves, and the events the shell sends pages. A key the UI
// misspells then fails `tsc`.
//
//   shell_keys <output .ts>
//
// The file is only rewritten when its text changes, so the UI is not built
// again for every change of the shell.
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "config/main_window_permissions.h"
#include "lib/ui_names.h"
#include "windowshell/deep_link_facility.h"
#include "windowshell/ui_commands.h"

namespace {

std::string union_type(const std::string& name, const std::string& doc, const std::set<std::string>& members) {
  std::string out = "/** " + doc + " */\nexport type " + name + " =";
  for (const auto& m : members) out += "\n  | " + nlohmann::json(m).dump();
  return out + ";\n";
}

std::string module_text() {
  const ws::PermissionSet permitted = vantel::config::main_window_permissions();
  std::set<std::string> commands = {vantel::kCheckUpdateCommand, vantel::kInstallUpdateCommand};
  for (const auto& d : ws::facility_commands())
    if (d.served() && permitted.allowed.count(d.key)) commands.insert(d.key);
  const std::set<std::string> events = {ws::kDeepLinkEvent, vantel::kSidecarStatusEvent,
                                        vantel::kUpdateAvailableEvent};
  return "// Written by the build (tools/shell_keys.cpp) from the shell's declarations; do not edit.\n\n" +
         union_type("ShellCommand",
                    "What pages of window \"main\" can call: the program's own commands and the facility commands "
                    "the shell serves them.",
                    commands) +
         "\n" + union_type("ShellEvent", "The events the shell sends pages.", events);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: shell_keys <output .ts>\n";
    return 2;
  }
  const std::string text = module_text();
  std::ifstream in(argv[1], std::ios::binary);
  const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.is_open() && old == text) return 0;
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "shell_keys: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
