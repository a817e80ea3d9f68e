// Public-key files as the configuration carries them (Base64 of the file).
#include <cstdint>
#include <string_view>

#include "windowshell/base64.h"
#include "windowshell/minisign.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)ws::minisign::read_public_key(text);
  if (auto decoded = ws::decode_base64(text)) (void)ws::minisign::read_public_key(*decoded);
  return 0;
}
