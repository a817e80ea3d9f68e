// Text from bytes of unknown encoding, and its UTF-16 form for the platforms
// that speak it.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace ws {

// `bytes` as UTF-8 with each invalid sequence (its longest valid-looking
// start) replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);
// The same, appended to `out`.
void append_utf8_lossy(std::string& out, std::string_view bytes);

// Whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// Where to cut `bytes`, longer than `at` (at least 4), so that the first
// piece ends between UTF-8 sequences: `at`, or the start of the sequence
// that would not fit whole before it. Bytes that lead no sequence count as
// sequences of one.
std::size_t utf8_cut(std::string_view bytes, std::size_t at);

// UTF-16 of `bytes`, invalid sequences replaced by U+FFFD as above.
std::u16string utf8_to_utf16(std::string_view bytes);
// UTF-8 of `text`; an unpaired surrogate becomes U+FFFD.
std::string utf16_to_utf8(std::u16string_view text);

}  // namespace ws
