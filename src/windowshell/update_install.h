// Installing a verified update package: what kind it is, and the Windows
// installer hand-over (the package in a new temporary folder and the
// command line that installs it).
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "result.h"

namespace ws {

enum class PackageKind { Zip, Nsis, Msi, Elf, Unknown };

// By the first bytes: "PK" 03 04 / 05 06 / 07 08 or "PK00PK" 03 04, "MZ",
// the compound-file signature, or an ELF header.
PackageKind classify_package(std::span<const std::uint8_t> bytes);

struct CommandLine {
  std::string program;
  std::vector<std::string> args;
};

// Windows Installer in passive mode; `system_root` is SYSTEMROOT when set.
CommandLine msi_passive_command(const std::string& package_path, const std::optional<std::string>& system_root,
                                const std::vector<std::string>& own_args);
// NSIS installer in passive mode.
CommandLine nsis_passive_command(const std::string& installer_path, const std::vector<std::string>& own_args);
// The arguments joined by single spaces, as the "open" verb is given them.
std::string join_arguments(const std::vector<std::string>& args);

// Extracts a ZIP archive into `folder` (which must be new and empty), each
// entry unpacked straight into its file, and returns the first top-level file
// ("./setup.exe" is one) whose extension is "exe" or "msi". These fail the
// whole extraction before anything is written: an entry with an absolute name,
// a drive, a ":" or a ".." that climbs out; two entries for one file; a file
// where another entry needs a folder; sizes claimed beyond the archive's limit.
// Other failures may leave part of the archive in `folder`.
Result<std::string> extract_installer(std::span<const std::uint8_t> zip, const std::string& folder);

// The Windows hand-over for a verified package: the package written into a new
// temporary folder under `temp_parent`, and the command that installs it. On
// any failure the folder is removed again.
Result<CommandLine> prepare_windows_install(std::span<const std::uint8_t> package, const std::string& temp_parent,
                                            const std::optional<std::string>& system_root,
                                            const std::vector<std::string>& own_args);

}  // namespace ws
