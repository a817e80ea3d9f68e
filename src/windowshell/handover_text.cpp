#include "handover_text.h"

#include <cstring>

#include "utf8.h"

namespace ws {

SingleInstanceNames single_instance_names(std::string_view identifier) {
  std::string id(identifier);
  return {utf8_to_utf16(id + "-sim"), utf8_to_utf16(id + "-sic"), utf8_to_utf16(id + "-siw")};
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
