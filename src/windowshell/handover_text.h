// The hand-over on Windows: the named objects of the single-instance role,
// and the text a later start sends the running copy in a copy-data message
// ("directory|arg0|arg1...", the form every version sends). Linux hands over
// NUL-separated fields instead (linux/instance_channel.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "instance_role.h"

namespace ws {

// The named objects of the hand-over, all derived from the application identifier.
struct SingleInstanceNames {
  std::u16string mutex;         // "<identifier>-sim"
  std::u16string window_class;  // "<identifier>-sic"
  std::u16string window_title;  // "<identifier>-siw"
};
SingleInstanceNames single_instance_names(std::string_view identifier);

// dwData of the copy-data message that carries a hand-over.
inline constexpr std::uintptr_t kHandoverDataId = 1542;

// "directory|arg0|arg1...", then one NUL, all UTF-8.
std::string build_handover_text(std::string_view directory, const std::vector<std::string>& args);

// Reads at most `size` bytes and stops at the first NUL within them; a text
// without one is read whole. The text up to the first "|" is the directory,
// up to the second the program name, and everything after it one argument:
// a link keeps its "|", while further arguments stay joined to it.
Handover parse_handover_text(const void* data, std::size_t size);

// The copy-data record a second copy sends: cbData is `text.size()`, NUL included.
struct CopyData {
  std::uintptr_t data_id;
  std::string text;
};
CopyData handover_message(std::string_view directory, const std::vector<std::string>& args);
// What the hand-over window does with a copy-data message: nothing for another dwData.
std::optional<Handover> read_handover_message(std::uintptr_t data_id, const void* data, std::size_t size);

}  // namespace ws
