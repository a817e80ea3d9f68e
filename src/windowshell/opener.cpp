#include "opener.h"

#include <regex>

namespace ws {

bool open_admitted(const std::string& target) {
  static const std::regex pattern(kDefaultOpenPattern, std::regex::ECMAScript);
  return std::regex_search(target, pattern);
}

}  // namespace ws
