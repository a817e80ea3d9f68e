// Signature files, read and checked against a fixed key and package.
#include <cstdint>
#include <string_view>

#include "windowshell/base64.h"
#include "windowshell/minisign.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  static const ws::minisign::PublicKey key = [] {
    ws::minisign::PublicKey k;
    for (size_t i = 0; i < k.key.size(); ++i) k.key[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return k;
  }();
  static const std::uint8_t package[] = {'M', 'Z', 0, 1, 2, 3};
  for (auto candidate : {std::string(text), ws::decode_base64(text).ok() ? *ws::decode_base64(text) : std::string()}) {
    auto sig = ws::minisign::read_signature(candidate);
    if (!sig) continue;
    // A forged file must never verify.
    if (ws::minisign::verify(key, *sig, package)) __builtin_trap();
  }
  return 0;
}
