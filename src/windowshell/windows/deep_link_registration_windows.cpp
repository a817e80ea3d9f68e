// The per-user scheme registration on Windows: the values under
// HKEY_CURRENT_USER\Software\Classes\<scheme> that make the system start
// this program for links of the scheme.
#include "../deep_link_facility.h"
#include "../platform.h"
#include "win32.h"

namespace ws::platform {

Status register_scheme_handler(const std::string& scheme, const std::string& identifier, const std::string&,
                               const std::string& exe) {
  for (const auto& v : scheme_registry_values(scheme, identifier, exe)) {
    HKEY key = nullptr;
    const std::wstring path = win32::wide(v.key);
    LSTATUS rc = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (rc != ERROR_SUCCESS) return error("cannot create HKEY_CURRENT_USER\\" + v.key + ": " + win32::error_text(rc));
    const std::wstring name = win32::wide(v.name), data = win32::wide(v.data);
    rc = RegSetValueExW(key, v.name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(data.c_str()),
                        static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
      return error("cannot write HKEY_CURRENT_USER\\" + v.key + ": " + win32::error_text(rc));
  }
  return {};
}

}  // namespace ws::platform
