// Release versions: parsing, the canonical text and the order of updates.
#include <cstdint>
#include <string_view>

#include "windowshell/update_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t split = text.find('\n');
  std::string_view a_text = text.substr(0, split);
  auto a = ws::read_release_version(a_text);
  if (!a) return 0;
  // The canonical text reads back as the same version.
  auto again = ws::parse_semver(a->to_string());
  if (!again || ws::compare_with_build(*a, *again) != 0 || again->to_string() != a->to_string()) __builtin_trap();
  if (split == std::string_view::npos) return 0;
  auto b = ws::read_release_version(text.substr(split + 1));
  if (!b) return 0;
  // The order is antisymmetric, and precedence never contradicts it.
  auto ab = ws::compare_with_build(*a, *b), ba = ws::compare_with_build(*b, *a);
  if ((ab < 0) != (ba > 0) || (ab == 0) != (ba == 0)) __builtin_trap();
  if (ws::precedence(*a, *b) < 0 && !(ab < 0)) __builtin_trap();
  return 0;
}
