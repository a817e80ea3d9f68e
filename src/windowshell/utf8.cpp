/*
 * Turns bytes into well-formed UTF-8 and converts between UTF-8 and UTF-16, putting U+FFFD where
 * the input cannot be read. The lossy copy, the validity check and the conversion to UTF-16 all
 * step through their input with scan, so they agree on what is invalid and where the next
 * character starts. The way back pairs surrogates itself and encodes through append_utf8. No state
 * is kept between calls.
 */
#include "utf8.h"

#include <cstdint>
#include <cstring>

namespace ws {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Bytes taken by the sequence that starts at `i`; `valid` tells whether they
// form one well-formed character or an invalid part to be replaced.
size_t scan(std::string_view s, size_t i, bool& valid) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  valid = true;
  if (c < 0x80) return 1;
  size_t len = 0;
  // These bounds narrow the second byte only; later bytes may be anything from 0x80 to 0xBF.
  unsigned char lo = 0x80, hi = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only encode values below 0x80, which would be
  // overlong.
  if (c >= 0xC2 && c <= 0xDF) len = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    // After 0xE0 a lower second byte would be overlong; after 0xED a higher one would give a
    // surrogate.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    // The same for four bytes: 0xF0 guards against overlong forms, 0xF4 against values past
    // U+10FFFF.
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  }
  if (len == 0) {
    valid = false;
    return 1;
  }
  size_t k = 1;
  for (; k < len && i + k < s.size(); ++k) {
    unsigned char b = byte(i + k);
    unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
    // The offending byte is not consumed, so it gets read afresh: E2 82 41 yields an invalid part
    // of two bytes, then "A". As k starts at 1, callers always advance.
    if (b < l || b > h) break;
  }
  valid = k == len;
  return k;
}

// The code point of a sequence `scan` found valid.
char32_t code_point(std::string_view seq) {
  auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(seq[k])); };
  switch (seq.size()) {
    case 1: return b(0);
    case 2: return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3: return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default: return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
  }
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Where the run of ASCII bytes that starts at `i` ends, eight bytes at a time.
size_t ascii_end(std::string_view s, size_t i) {
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    // A set top bit in one of the eight bytes ends the fast loop; the byte loop below then finds
    // the exact place, whatever the machine's byte order.
    if (word & 0x8080808080808080ull) break;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

}  // namespace

void append_utf8_lossy(std::string& out, std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      size_t j = ascii_end(s, i);  // runs of ASCII in one go
      out.append(s.substr(i, j - i));
      i = j;
      continue;
    }
    bool valid;
    size_t used = scan(s, i, valid);
    if (valid) out.append(s.substr(i, used));
    else out.append(kReplacement);
    i += used;
  }
}

std::string utf8_lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  append_utf8_lossy(out, s);
  return out;
}

std::size_t utf8_cut(std::string_view bytes, std::size_t at) {
  // Walks back over at most three continuation bytes to the lead byte. With at = 5 and 0xE2 at
  // index 3, three bytes are needed but two fit, so the cut moves to 3.
  for (std::size_t back = 1; back <= 3; ++back) {
    const auto c = static_cast<unsigned char>(bytes[at - back]);
    if ((c & 0xC0) == 0x80) continue;
    const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return need > back ? at - back : at;
  }
  return at;
}

bool is_valid_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    bool valid;
    i += scan(s, i, valid);
    if (!valid) return false;
  }
  return true;
}

std::u16string utf8_to_utf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    bool valid;
    size_t used = scan(s, i, valid);
    char32_t cp = valid ? code_point(s.substr(i, used)) : 0xFFFD;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper and lower ten bits give D83D DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += used;
  }
  return out;
}

std::string utf16_to_utf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    // The bound on i + 1 comes first, so a high surrogate at the very end is not paired but falls
    // to the branch below.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    append_utf8(out, c);
  }
  return out;
}

}  // namespace ws
