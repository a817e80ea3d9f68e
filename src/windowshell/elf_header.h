// What an ELF program file was built for, read from its header: enough to
// tell before starting it whether it can run on this machine.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "result.h"

namespace ws {

struct ElfIdentity {
  std::uint8_t word_size = 0;   // 1: 32-bit, 2: 64-bit
  std::uint8_t byte_order = 0;  // 1: little-endian, 2: big-endian
  std::uint16_t type = 0;       // 2: executable, 3: position-independent executable or library
  std::uint16_t machine = 0;
};

// The identity in the first bytes of a file; none when they are no ELF header.
std::optional<ElfIdentity> read_elf_identity(std::span<const std::uint8_t> header);

// Whether `program` is a program that runs where `running` runs; the reason when not.
Status runs_like(const ElfIdentity& program, const ElfIdentity& running);

}  // namespace ws
