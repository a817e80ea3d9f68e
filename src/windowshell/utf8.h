// Text from bytes of unknown encoding.
#pragma once
#include <string>
#include <string_view>

namespace ws {

// `bytes` as UTF-8 with each invalid sequence (its longest valid-looking
// start) replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

}  // namespace ws
