// The release manifest reader takes whatever the update host sends.
#include <cstdint>
#include <string_view>

#include "windowshell/update_manifest.h"

// Text the reader refuses ends the run quietly, and so does a manifest that offers no update.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  auto m = ws::read_release_manifest(body);
  if (m) {
    static const ws::SemVer current = *ws::parse_semver("2.8.3");
    auto r = ws::evaluate_manifest(*m, current, {"windows-x86_64-nsis", "windows-x86_64"});
    // An offered update must carry a version text that is not empty.
    if (r && *r && (*r)->version.empty()) __builtin_trap();
  }
  return 0;
}
