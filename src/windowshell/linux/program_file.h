// Updating the program on Linux: the package is the next program file.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "../result.h"

namespace ws {

// Replaces `program` with `bytes` atomically: a file written beside it, made
// executable, renamed over it. On failure the old file is untouched.
Status replace_program_file(const std::string& program, std::span<const std::uint8_t> bytes);

}  // namespace ws
