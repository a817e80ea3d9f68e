#include "update_install.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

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

// The quoting that the Windows command-line parser undoes: quotes around an
// argument with blanks or quotes, backslashes before a quote doubled.
std::string windows_quote(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') out.append(backslashes * 2 + 1, '\\');
    else out.append(backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  out += '"';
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

Status write_file(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return error("could not create " + path.string() + ": " + std::strerror(errno));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return error("could not write " + path.string());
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
  for (const auto& a : own_args) c.args.push_back(windows_quote(a));
  return c;
}

std::string join_arguments(const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) out += (i ? " " : "") + args[i];
  return out;
}

Result<std::string> make_temp_folder(const std::string& parent) {
  std::string tmpl = (fs::path(parent) / "vantel-update-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return error("failed to create temporary directory");
  return tmpl;
}

Result<std::string> extract_installer(std::span<const std::uint8_t> bytes, const std::string& folder) {
  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
  if (!src) {
    std::string msg = zip_error_strerror(&zerr);
    zip_error_fini(&zerr);
    return error(msg);
  }
  zip_t* archive = zip_open_from_source(src, ZIP_RDONLY, &zerr);
  if (!archive) {
    std::string msg = zip_error_strerror(&zerr);
    zip_source_free(src);
    zip_error_fini(&zerr);
    return error(msg);
  }
  zip_error_fini(&zerr);
  std::unique_ptr<zip_t, decltype(&zip_discard)> guard(archive, zip_discard);

  zip_int64_t count = zip_get_num_entries(archive, 0);
  // Every name is checked before the first byte is written.
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive, i, 0);
    if (!name) return error(zip_strerror(archive));
    if (!safe_entry_name(name)) return error(std::string("archive entry has an unsafe path: ") + name);
  }
  std::optional<std::string> installer;
  for (zip_int64_t i = 0; i < count; ++i) {
    std::string name = zip_get_name(archive, i, 0);
    fs::path target = fs::path(folder) / name;
    std::error_code ec;
    if (name.back() == '/' || name.back() == '\\') {
      fs::create_directories(target, ec);
      if (ec) return error(ec.message());
      continue;
    }
    fs::create_directories(target.parent_path(), ec);
    if (ec) return error(ec.message());
    zip_stat_t st;
    if (zip_stat_index(archive, i, 0, &st) != 0) return error(zip_strerror(archive));
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> f(zip_fopen_index(archive, i, 0), zip_fclose);
    if (!f) return error(zip_strerror(archive));
    std::vector<std::uint8_t> data(st.size);
    if (st.size && zip_fread(f.get(), data.data(), st.size) != static_cast<zip_int64_t>(st.size))
      return error(zip_file_strerror(f.get()));
    if (auto s = write_file(target, data); !s) return error(s.error());
    bool top_level = name.find_first_of("/\\") == std::string::npos;
    auto ext = target.extension().string();
    if (!installer && top_level && (ext == ".exe" || ext == ".msi")) installer = target.string();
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
  auto folder = make_temp_folder(temp_parent);
  if (!folder) return error(folder.error());
  std::string path;
  if (kind == PackageKind::Zip) {
    auto found = extract_installer(package, *folder);
    if (!found) return error(found.error());
    path = *found;
  } else {
    path = (fs::path(*folder) / (kind == PackageKind::Nsis ? "installer.exe" : "installer.msi")).string();
    if (auto s = write_file(path, package); !s) return error(s.error());
  }
  if (fs::path(path).extension() == ".msi") return msi_passive_command(path, system_root, own_args);
  return nsis_passive_command(path, own_args);
}

Status replace_program_file(const std::string& program, std::span<const std::uint8_t> bytes) {
  fs::path target(program);
  struct stat old_st{};
  mode_t mode = 0755;
  if (::stat(program.c_str(), &old_st) == 0) mode = (old_st.st_mode & 07777) | 0111;
  std::string tmpl = (target.parent_path() / ("." + target.filename().string() + ".update-XXXXXX")).string();
  int fd = mkstemp(tmpl.data());
  if (fd < 0) return error("could not create a file beside " + program + ": " + std::strerror(errno));
  auto fail = [&](const std::string& what) {
    int e = errno;
    ::close(fd);
    ::unlink(tmpl.c_str());
    return error(what + ": " + std::strerror(e));
  };
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("could not write the new program file");
    }
    done += static_cast<size_t>(n);
  }
  if (::fchmod(fd, mode) != 0) return fail("could not make the new program file executable");
  if (::fsync(fd) != 0) return fail("could not flush the new program file");
  if (::close(fd) != 0) {
    int e = errno;
    ::unlink(tmpl.c_str());
    return error(std::string("could not close the new program file: ") + std::strerror(e));
  }
  if (::rename(tmpl.c_str(), program.c_str()) != 0) {
    int e = errno;
    ::unlink(tmpl.c_str());
    return error("could not replace " + program + ": " + std::strerror(e));
  }
  // The rename is only durable once the folder is flushed too.
  int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

std::string current_program_path() {
  std::error_code ec;
  auto p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::vector<std::string> current_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::vector<std::string> out;
  std::string arg;
  while (std::getline(in, arg, '\0')) out.push_back(arg);
  return out;
}

Status exec_program(const std::string& program, const std::vector<std::string>& argv) {
  std::vector<char*> raw;
  for (const auto& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
  if (raw.empty()) raw.push_back(const_cast<char*>(program.c_str()));
  raw.push_back(nullptr);
  // Descriptors of this run (the single-instance lock, sockets, pipes) must
  // not leak into the new one; close them only once it is sure to start.
  if (::access(program.c_str(), X_OK) != 0)
    return error("could not restart " + program + ": " + std::strerror(errno));
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    for (int fd = 3; fd < 65536; ++fd) {
      int flags = ::fcntl(fd, F_GETFD);
      if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
  }
  ::execv(program.c_str(), raw.data());
  return error("could not restart " + program + ": " + std::strerror(errno));
}

}  // namespace ws
