#include "elf_header.h"

namespace ws {
namespace {

std::string machine_name(std::uint16_t machine) {
  switch (machine) {
    case 3: return "x86";
    case 40: return "ARM";
    case 62: return "x86-64";
    case 183: return "AArch64";
    case 243: return "RISC-V";
    default: return "machine " + std::to_string(machine);
  }
}

std::string describe(const ElfIdentity& id) {
  return machine_name(id.machine) + (id.word_size == 2 ? ", 64-bit" : ", 32-bit") +
         (id.byte_order == 1 ? ", little-endian" : ", big-endian");
}

}  // namespace

std::optional<ElfIdentity> read_elf_identity(std::span<const std::uint8_t> b) {
  // e_ident (16 bytes), then e_type and e_machine: the same place in both word sizes.
  if (b.size() < 20 || b[0] != 0x7F || b[1] != 'E' || b[2] != 'L' || b[3] != 'F') return std::nullopt;
  ElfIdentity id;
  id.word_size = b[4];
  id.byte_order = b[5];
  if ((id.word_size != 1 && id.word_size != 2) || (id.byte_order != 1 && id.byte_order != 2)) return std::nullopt;
  auto half = [&](std::size_t at) -> std::uint16_t {
    return id.byte_order == 1 ? static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8))
                              : static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
  };
  id.type = half(16);
  id.machine = half(18);
  return id;
}

Status runs_like(const ElfIdentity& program, const ElfIdentity& running) {
  if (program.type != 2 && program.type != 3) return error("the new program is not an executable");
  if (program.machine != running.machine || program.word_size != running.word_size ||
      program.byte_order != running.byte_order)
    return error("the new program is built for " + describe(program) + ", this machine runs " + describe(running));
  return {};
}

}  // namespace ws
