#include "opener.h"

#include <regex>
#include <system_error>

namespace ws {

bool open_admitted(const std::string& target) {
  static const std::regex pattern(kDefaultOpenPattern, std::regex::ECMAScript);
  return std::regex_search(target, pattern);
}

Result<std::filesystem::path> folder_to_open(const std::string& path) {
  namespace fs = std::filesystem;
  // The system would read the path only up to the NUL: another folder than the one asked for.
  if (path.find('\0') != std::string::npos) return error("Cannot open the folder: its path holds a NUL character");
  const std::string refused = "Cannot open \"" + path + "\": ";
  // UTF-8 on every platform; a plain string would be the ANSI code page on Windows.
  const fs::path folder(std::u8string(path.begin(), path.end()));
  if (!folder.is_absolute()) return error(refused + "not an absolute path");
  std::error_code ec;
  const fs::file_status st = fs::status(folder, ec);
  if (st.type() == fs::file_type::not_found) return error(refused + "no such folder");
  if (ec) return error(refused + ec.message());
  if (st.type() != fs::file_type::directory) return error(refused + "not a folder");
  return folder;
}

}  // namespace ws
