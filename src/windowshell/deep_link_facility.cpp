#include "deep_link_facility.h"

#include <algorithm>

#include "app.h"
#include "platform.h"
#include "url.h"

namespace ws {

bool is_scheme_name(const std::string& s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

std::vector<RegistryValue> scheme_registry_values(const std::string& scheme, const std::string& identifier,
                                                  std::string exe) {
  if (exe.rfind("\\\\?\\", 0) == 0) exe.erase(0, 4);
  const std::string base = "Software\\Classes\\" + scheme;
  return {
      {base, "", "URL:" + identifier + " protocol"},
      {base, "URL Protocol", ""},
      {base + "\\DefaultIcon", "", exe + ",0"},
      {base + "\\shell\\open\\command", "", "\"" + exe + "\" \"%1\""},
  };
}

std::string scheme_desktop_entry(const std::string& scheme, const std::string& product_name,
                                 const std::string& exe) {
  // Exec quoting: inside double quotes ", `, $ and \ take a backslash; the
  // entry's own string escaping then doubles every backslash.
  std::string quoted = "\"";
  for (char c : exe) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string exec;
  for (char c : quoted) {
    if (c == '\\') exec += "\\\\";
    else if (c == '%') exec += "%%";
    else if (c == '\n' || c == '\r') continue;
    else exec += c;
  }
  std::string name;
  for (char c : product_name)
    if (c != '\n' && c != '\r') name += c;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" + name + "\n"
         "Exec=" + exec + " %u\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "MimeType=x-scheme-handler/" + scheme + ";\n";
}

DeepLinkFacility::DeepLinkFacility(Arguments arguments) : arguments_(std::move(arguments)) {
  if (!arguments_) arguments_ = platform::process_arguments;
}

Status DeepLinkFacility::initialize(App& app) {
  const auto& plugins = app.context().plugins;
  if (plugins.contains("deep-link")) {
    const auto& conf = plugins["deep-link"];
    if (conf.contains("desktop") && conf["desktop"].contains("schemes"))
      for (const auto& s : conf["desktop"]["schemes"])
        if (s.is_string()) {
          std::string scheme = s.get<std::string>();
          std::transform(scheme.begin(), scheme.end(), scheme.begin(), ::tolower);
          schemes_.push_back(scheme);
        }
  }
  handle_command_line(app, arguments_());
  return {};
}

void DeepLinkFacility::handle_command_line(App& app, const std::vector<std::string>& args) {
  if (args.size() != 2) return;
  auto url = parse_url(args[1]);
  if (!url) return;
  if (std::find(schemes_.begin(), schemes_.end(), url->scheme) == schemes_.end()) return;
  std::string href = url->href();
  {
    std::lock_guard lock(mutex_);
    current_ = std::vector<std::string>{href};
  }
  app.emit(kDeepLinkEvent, nlohmann::json::array({href}));
}

Status DeepLinkFacility::register_scheme(App& app, const std::string& scheme_text) {
  std::string scheme = scheme_text;
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), ::tolower);
  if (!is_scheme_name(scheme)) return error("invalid scheme name: " + scheme_text);
  std::string exe = platform::executable_path();
  if (exe.empty()) return error("the program's own path cannot be determined");
  return platform::register_scheme_handler(scheme, app.context().identifier, app.context().product_name, exe);
}

std::optional<std::vector<std::string>> DeepLinkFacility::current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

}  // namespace ws
