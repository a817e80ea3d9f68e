// Standard Base64 with padding (libsodium's codec).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "result.h"

namespace ws {

// Drops spaces, tabs and line ends around `s`.
std::string_view trim_blanks(std::string_view s);

std::string encode_base64(std::string_view bytes);
std::string encode_base64(std::span<const std::uint8_t> bytes);

// Characters of `ignore` are skipped wherever they stand; blanks around the
// text are always allowed.
Result<std::string> decode_base64(std::string_view text, const char* ignore = " \t\r\n");

}  // namespace ws
