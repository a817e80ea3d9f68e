#include "update_install.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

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

// An entry's name as the parts of the path it is written to, empty ones and
// "." left out. Nothing for a name that would leave the folder (absolute, a
// drive, "..") or name a stream of a file (":").
std::optional<std::vector<std::string>> entry_parts(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return std::nullopt;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == ".." || part.find(':') != std::string::npos || part.find('\0') != std::string::npos)
      return std::nullopt;
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

std::string join_parts(const std::vector<std::string>& parts, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += (i ? "/" : "") + parts[i];
  return out;
}

// Names compare as Windows compares them, without regard to (ASCII) case.
std::string folded(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Paths of the platform from and to UTF-8 text.
fs::path utf8_path(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }
std::string path_utf8(const fs::path& path) {
  std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

// ": " and the C library's text for `err`, when there is one.
std::string reason(int err) { return err ? std::string(": ") + std::strerror(err) : std::string(); }

// A file written piece by piece; a failure names the file and the system's reason.
class OutputFile {
 public:
  explicit OutputFile(const fs::path& path) : path_(path) {
    errno = 0;
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) failure_ = "could not create " + path_utf8(path) + reason(errno);
  }
  Status write(std::span<const std::uint8_t> bytes) {
    if (failure_.empty()) {
      errno = 0;
      out_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!out_) failure_ = "could not write " + path_utf8(path_) + reason(errno);
    }
    return status();
  }
  Status close() {
    if (failure_.empty()) {
      errno = 0;
      out_.close();
      if (!out_) failure_ = "could not write " + path_utf8(path_) + reason(errno);
    }
    return status();
  }

 private:
  Status status() const { return failure_.empty() ? Status{} : Status(error(failure_)); }
  fs::path path_;
  std::ofstream out_;
  std::string failure_;
};

Status write_file(const fs::path& path, std::span<const std::uint8_t> bytes) {
  OutputFile out(path);
  WS_TRY(out.write(bytes));
  return out.close();
}

// Where each entry goes (its path's parts; nothing for the folder itself),
// checked before anything is written: every name stays inside, and no two
// entries want one place, or a file where another needs a folder.
Result<std::vector<std::vector<std::string>>> plan_extraction(const std::vector<ZipEntry>& entries) {
  std::vector<std::vector<std::string>> targets;
  std::map<std::string, std::string> files, folders;  // folded path -> as named
  for (const auto& e : entries) {
    auto parts = entry_parts(e.name);
    if (!parts) return error("archive entry has an unsafe path: " + e.name);
    const std::size_t in_folders = e.is_folder() || parts->empty() ? parts->size() : parts->size() - 1;
    for (std::size_t n = 1; n <= in_folders; ++n) {
      std::string path = join_parts(*parts, n);
      folders.emplace(folded(path), path);
    }
    if (!e.is_folder() && !parts->empty()) {
      std::string path = join_parts(*parts, parts->size());
      if (!files.emplace(folded(path), path).second) return error("archive holds the file " + path + " twice");
    }
    targets.push_back(std::move(*parts));
  }
  for (const auto& [key, path] : files)
    if (folders.count(key)) return error("archive holds both a file and a folder named " + path);
  return targets;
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
  WS_TRY_ASSIGN(const auto archive, ZipArchive::open(bytes));
  WS_TRY_ASSIGN(const auto targets, plan_extraction(archive.entries()));
  std::optional<std::string> installer;
  const fs::path root = utf8_path(folder);
  for (std::size_t i = 0; i < archive.entries().size(); ++i) {
    const ZipEntry& e = archive.entries()[i];
    const auto& parts = targets[i];
    if (parts.empty()) continue;
    fs::path target = root;
    for (const auto& p : parts) target /= utf8_path(p);
    std::error_code ec;
    fs::create_directories(e.is_folder() ? target : target.parent_path(), ec);
    if (ec) return error("could not create a folder for " + e.name + ": " + ec.message());
    if (e.is_folder()) continue;
    // Unpacked straight into the file: nothing of the size the entry claims is held.
    OutputFile out(target);
    WS_TRY(archive.extract(e, [&out](std::span<const std::uint8_t> piece) { return out.write(piece); }));
    WS_TRY(out.close());
    auto ext = target.extension().string();
    if (!installer && parts.size() == 1 && (ext == ".exe" || ext == ".msi")) installer = path_utf8(target);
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
  WS_TRY_ASSIGN(const std::string folder, platform::make_temp_folder(temp_parent));
  // A failure leaves nothing behind: the folder goes with what was written.
  auto fail = [&](const std::string& text) -> Result<CommandLine> {
    std::error_code ec;
    fs::remove_all(utf8_path(folder), ec);
    return error(text);
  };
  std::string path;
  if (kind == PackageKind::Zip) {
    auto found = extract_installer(package, folder);
    if (!found) return fail(found.error());
    path = *found;
  } else {
    fs::path file = utf8_path(folder) / (kind == PackageKind::Nsis ? "installer.exe" : "installer.msi");
    if (auto s = write_file(file, package); !s) return fail(s.error());
    path = path_utf8(file);
  }
  if (utf8_path(path).extension() == ".msi") return msi_passive_command(path, system_root, own_args);
  return nsis_passive_command(path, own_args);
}

}  // namespace ws
