// Parses each text of a JSON list read from standard input with the shell's
// URL parser and writes one JSON list of results, in the order of the texts.
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "windowshell/url.h"

int main() {
  std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  nlohmann::json inputs = nlohmann::json::parse(text);
  nlohmann::json out = nlohmann::json::array();
  for (const auto& input : inputs) {
    auto url = ws::parse_url(input.get<std::string>());
    if (!url) {
      out.push_back({{"ok", false}, {"error", url.error()}});
      continue;
    }
    out.push_back({{"ok", true},
                   {"href", url->href()},
                   {"hostname", url->host.value_or("")},
                   {"port", url->port ? std::to_string(*url->port) : ""},
                   {"pathname", url->pathname()},
                   {"search", url->query && !url->query->empty() ? "?" + *url->query : ""},
                   {"hash", url->fragment && !url->fragment->empty() ? "#" + *url->fragment : ""}});
  }
  std::cout << out.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) << "\n";
}
