// Opening addresses with the system's default programs.
#pragma once
#include <string>

#include "result.h"

namespace ws {

// What may be opened when the configuration sets no pattern of its own: a
// "mailto:" or "tel:" address or an http or https URL; never a local path.
inline constexpr const char* kDefaultOpenPattern = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

bool open_admitted(const std::string& target);

// Hands `target` to the system's default program for it, without a shell in between.
Status open_with_default_program(const std::string& target);

}  // namespace ws
