#include "win32.h"

#include <shellapi.h>

#include "../opener.h"

namespace ws {

Status open_with_default_program(const std::string& target) {
  std::wstring w = win32::wide(target);
  // Results above 32 mean the program was started.
  auto rc = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", w.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (rc > 32) return {};
  return error("cannot open " + target + ": " + win32::last_error());
}

Status show_folder(const std::filesystem::path& folder) {
  // "explore" opens the folder in Explorer, whatever else claims its "open".
  auto rc = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"explore", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (rc > 32) return {};
  return error("cannot open " + win32::narrow(folder.native()) + ": " + win32::last_error());
}

}  // namespace ws
