#include "handover_text.h"

#include "utf8.h"

#include <cstring>

namespace ws {
namespace {

// Decodes one code point at `i`; on an invalid sequence returns -1 and sets
// `used` to the length of its maximal valid prefix (at least 1).
long decode(std::string_view s, std::size_t i, std::size_t& used) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  used = 1;
  if (c < 0x80) return c;
  int len;
  unsigned char lo = 0x80, hi = 0xBF;
  long cp;
  if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
  else if (c >= 0xE0 && c <= 0xEF) {
    len = 3; cp = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4; cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return -1;
  }
  for (int k = 1; k < len; ++k) {
    if (i + k >= s.size()) return -1;
    unsigned char n = b(i + k);
    if (n < lo || n > hi) return -1;
    lo = 0x80;
    hi = 0xBF;
    cp = (cp << 6) | (n & 0x3F);
    used = k + 1;
  }
  used = len;
  return cp;
}

std::u16string ascii16(std::string_view s) { return utf8_to_utf16(s); }

}  // namespace

std::u16string utf8_to_utf16(std::string_view s) {
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t used;
    long cp = decode(s, i, used);
    if (cp < 0) cp = 0xFFFD;
    if (cp >= 0x10000) {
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

SingleInstanceNames single_instance_names(std::string_view identifier) {
  std::string id(identifier);
  return {ascii16(id + "-sim"), ascii16(id + "-sic"), ascii16(id + "-siw")};
}

std::string build_handover_text(std::string_view directory, const std::vector<std::string>& args) {
  std::string text = utf8_lossy(directory);
  for (const auto& a : args) text += "|" + utf8_lossy(a);
  text += '\0';
  return text;
}

Handover parse_handover_text(const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  std::size_t len = 0;
  if (bytes) {
    const void* nul = std::memchr(bytes, '\0', size);
    len = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : size;
  }
  std::string text = utf8_lossy(std::string_view(bytes ? bytes : "", len));
  Handover h;
  std::size_t start = 0;
  bool first = true;
  while (true) {
    auto bar = text.find('|', start);
    std::string piece = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (first) h.directory = std::move(piece);
    else h.args.push_back(std::move(piece));
    first = false;
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return h;
}

CopyData handover_message(std::string_view directory, const std::vector<std::string>& args) {
  return {kHandoverDataId, build_handover_text(directory, args)};
}

std::optional<Handover> read_handover_message(std::uintptr_t data_id, const void* data, std::size_t size) {
  if (data_id != kHandoverDataId) return std::nullopt;
  return parse_handover_text(data, size);
}

}  // namespace ws
