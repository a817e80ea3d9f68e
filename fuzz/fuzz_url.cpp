// The shell's URL parser: any text either fails or gives an ASCII href that
// parses again to itself; a refusal as an international domain name only
// comes for a host that is not plain ASCII. Tabs and newlines anywhere are
// dropped before parsing, so "x\rn--" is an "xn--" label too.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "windowshell/url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto url = ws::parse_url(text);
  if (!url) {
    if (url.error().rfind("international domain names are not supported", 0) == 0) {
      std::string lower;
      for (char c : text)
        if (c != '\t' && c != '\n' && c != '\r') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      bool wide = std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
      if (!wide && lower.find('%') == std::string::npos && lower.find("xn--") == std::string::npos) __builtin_trap();
    }
    return 0;
  }
  const std::string href = url->href();
  if (href.rfind(url->scheme + ":", 0) != 0) __builtin_trap();
  for (unsigned char c : href)
    if (c < 0x21 && c != ' ') __builtin_trap();
  for (unsigned char c : href)
    if (c >= 0x80) __builtin_trap();
  auto again = ws::parse_url(href);
  if (!again || again->href() != href) __builtin_trap();
  return 0;
}
