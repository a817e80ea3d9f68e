/*
 * Installs a new version of the running program from bytes in memory, and checks whether a program
 * file on disk could be started. Both paths compare the ELF identity in the candidate's header
 * with that of /proc/self/exe. An update is compared before anything is written, so a refused
 * package leaves the disk as it was. Once accepted, it goes to a temporary file in the program's
 * own folder, which then takes over the program's name.
 */
#include "program_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "../platform.h"
#include "../elf_header.h"
#include "../update_install.h"

namespace ws {

namespace fs = std::filesystem;

Status replace_program_file(const std::string& program, std::span<const std::uint8_t> bytes) {
  fs::path target(program);
  struct stat old_st{};
  mode_t mode = 0755;
  // Keeps the old permissions and adds execute for everyone: 0640 becomes 0751. With no old file
  // the mode is 0755.
  if (::stat(program.c_str(), &old_st) == 0) mode = (old_st.st_mode & 07777) | 0111;
  // Same folder, because rename() cannot cross file systems: /opt/app is written as
  // /opt/.app.update-XXXXXX first.
  std::string tmpl = (target.parent_path() / ("." + target.filename().string() + ".update-XXXXXX")).string();
  int fd = mkstemp(tmpl.data());
  if (fd < 0) return error("could not create a file beside " + program + ": " + std::strerror(errno));
  auto fail = [&](const std::string& what) {
    // Saved first, as close() and unlink() may overwrite errno.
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
  // mkstemp creates the file as 0600. The mode is set after the writes because writing can clear
  // set-user-ID bits.
  if (::fchmod(fd, mode) != 0) return fail("could not make the new program file executable");
  // The data must reach the disk before the rename, or a crash could leave the program's name on
  // an incomplete file.
  if (::fsync(fd) != 0) return fail("could not flush the new program file");
  // fail() is not used from here on, since it would close the descriptor a second time.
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

namespace {

std::optional<ElfIdentity> identity_of_file(const std::string& path) {
  std::uint8_t header[64];
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  ssize_t n = ::read(fd, header, sizeof header);
  ::close(fd);
  if (n <= 0) return std::nullopt;
  return read_elf_identity({header, static_cast<std::size_t>(n)});
}

// The new program must run where this one runs, or the restart would leave
// nothing running.
Status check_runs_here(const std::optional<ElfIdentity>& program) {
  if (!program) return error("invalid updater binary format");
  // This link reaches the running executable even after its path has been replaced.
  auto running = identity_of_file("/proc/self/exe");
  if (!running) return error("could not read the running program's file");
  return runs_like(*program, *running);
}

}  // namespace

namespace platform {

Status install_update_package(std::span<const std::uint8_t> package, const std::string& program) {
  // This program runs as one executable here: the package is its next version.
  if (classify_package(package) != PackageKind::Elf) return error("invalid updater binary format");
  WS_TRY(check_runs_here(read_elf_identity(package)));
  if (program.empty()) return error("could not find the running program's file");
  return replace_program_file(program, package);
}

Status check_startable(const std::string& program) {
  struct stat st{};
  // A folder can pass the X_OK test below, so the file type is checked first; stat() follows
  // symbolic links.
  if (::stat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return error("the new program " + program + " is not a file");
  // access() also says no on a file system mounted without execution.
  if (::access(program.c_str(), X_OK) != 0)
    return error("the new program " + program + " cannot be started: " + std::strerror(errno));
  return check_runs_here(identity_of_file(program));
}

}  // namespace platform
}  // namespace ws
