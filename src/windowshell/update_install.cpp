#include "update_install.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform.h"
#include "windows_arguments.h"
#include "zip_archive.h"

namespace ws {
namespace {

namespace fs = std::filesystem;

bool starts_with(std::span<const std::uint8_t> b, std::initializer_list<std::uint8_t> prefix) {
  if (b.size() < prefix.size()) return false;
  size_t i = 0;
  for (auto p : prefix)
    if (b[i++] != p) return false;
  return true;
}

// A Windows Installer property value in double quotes doubles its quotes.
std::string msi_property_escape(const std::string& arg) {
  std::string out;
  for (char c : arg) {
    out += c;
    if (c == '"') out += '"';
  }
  return out;
}

// An entry name that stays inside the extraction folder.
bool safe_entry_name(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == "..") return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

// Paths of the platform from and to UTF-8 text.
fs::path utf8_path(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }
std::string path_utf8(const fs::path& path) {
  std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

Status write_file(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return error("could not create " + path_utf8(path) + ": " + std::strerror(errno));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return error("could not write " + path_utf8(path));
  return {};
}

}  // namespace

PackageKind classify_package(std::span<const std::uint8_t> b) {
  if (starts_with(b, {'P', 'K', 3, 4}) || starts_with(b, {'P', 'K', 5, 6}) || starts_with(b, {'P', 'K', 7, 8}) ||
      starts_with(b, {'P', 'K', '0', '0', 'P', 'K', 3, 4}))
    return PackageKind::Zip;
  if (starts_with(b, {'M', 'Z'})) return PackageKind::Nsis;
  if (starts_with(b, {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1})) return PackageKind::Msi;
  if (starts_with(b, {0x7F, 'E', 'L', 'F'})) return PackageKind::Elf;
  return PackageKind::Unknown;
}

CommandLine msi_passive_command(const std::string& package_path, const std::optional<std::string>& system_root,
                                const std::vector<std::string>& own_args) {
  CommandLine c;
  c.program = system_root ? *system_root + "\\System32\\msiexec.exe" : "msiexec.exe";
  std::string launch;
  for (size_t i = 0; i < own_args.size(); ++i) launch += (i ? " " : "") + msi_property_escape(own_args[i]);
  c.args = {"/i", package_path, "/passive", "/promptrestart", "AUTOLAUNCHAPP=True",
            "LAUNCHAPPARGS=\"" + launch + "\""};
  return c;
}

CommandLine nsis_passive_command(const std::string& installer_path, const std::vector<std::string>& own_args) {
  CommandLine c;
  c.program = installer_path;
  c.args = {"/P", "/R", "/UPDATE", "/ARGS"};
  for (const auto& a : own_args) c.args.push_back(quote_windows_argument(a));
  return c;
}

std::string join_arguments(const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) out += (i ? " " : "") + args[i];
  return out;
}

Result<std::string> extract_installer(std::span<const std::uint8_t> bytes, const std::string& folder) {
  auto archive = ZipArchive::open(bytes);
  if (!archive) return error(archive.error());
  // Every name is checked before the first byte is written.
  for (const auto& e : archive->entries())
    if (!safe_entry_name(e.name)) return error("archive entry has an unsafe path: " + e.name);
  std::optional<std::string> installer;
  for (const auto& e : archive->entries()) {
    fs::path target = utf8_path(folder) / utf8_path(e.name);
    std::error_code ec;
    if (e.is_folder()) {
      fs::create_directories(target, ec);
      if (ec) return error(ec.message());
      continue;
    }
    fs::create_directories(target.parent_path(), ec);
    if (ec) return error(ec.message());
    auto data = archive->read(e);
    if (!data) return error(data.error());
    if (auto s = write_file(target, *data); !s) return error(s.error());
    bool top_level = e.name.find_first_of("/\\") == std::string::npos;
    auto ext = target.extension().string();
    if (!installer && top_level && (ext == ".exe" || ext == ".msi")) installer = path_utf8(target);
  }
  if (!installer) return error("binary for the current target not found in the archive");
  return *installer;
}

Result<CommandLine> prepare_windows_install(std::span<const std::uint8_t> package, const std::string& temp_parent,
                                            const std::optional<std::string>& system_root,
                                            const std::vector<std::string>& own_args) {
  PackageKind kind = classify_package(package);
  if (kind != PackageKind::Zip && kind != PackageKind::Nsis && kind != PackageKind::Msi)
    return error("invalid updater binary format");
  auto folder = platform::make_temp_folder(temp_parent);
  if (!folder) return error(folder.error());
  std::string path;
  if (kind == PackageKind::Zip) {
    auto found = extract_installer(package, *folder);
    if (!found) return error(found.error());
    path = *found;
  } else {
    fs::path file = utf8_path(*folder) / (kind == PackageKind::Nsis ? "installer.exe" : "installer.msi");
    if (auto s = write_file(file, package); !s) return error(s.error());
    path = path_utf8(file);
  }
  if (utf8_path(path).extension() == ".msi") return msi_passive_command(path, system_root, own_args);
  return nsis_passive_command(path, own_args);
}

}  // namespace ws
