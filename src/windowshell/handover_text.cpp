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
  // Folder and program names on Windows cannot hold "|"; a link can. So the
  // first two fields are the folder and the program, and the rest of the
  // text, bars and all, is one argument: the link as it was given.
  Handover h;
  const auto first_bar = text.find('|');
  h.directory = text.substr(0, first_bar);
  if (first_bar == std::string::npos) return h;
  const auto second_bar = text.find('|', first_bar + 1);
  h.args.push_back(text.substr(first_bar + 1, second_bar == std::string::npos ? std::string::npos
                                                                              : second_bar - first_bar - 1));
  if (second_bar != std::string::npos) h.args.push_back(text.substr(second_bar + 1));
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
