// Reading the files the UI picked, on POSIX: the path is resolved with
// every link before the scope check, and what was opened is checked again.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "../file_access_facility.h"

namespace ws {
namespace {

std::string forbidden(const std::string& path) { return "forbidden path: " + path; }

}  // namespace

// Falls back to the path as given when it cannot be resolved, so a result is no proof that the
// path exists.
std::string FileAccessFacility::real_path(const std::string& path) {
  if (path.empty()) return {};
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

// Has three outcomes: an error when the path is refused, a resolved path when it exists within the
// scopes, or an empty path with the errno when it is in scope but cannot be resolved. Callers must
// look at `path` before using it.
Result<FileAccessFacility::Located> FileAccessFacility::locate(const std::string& input,
                                                               const std::vector<PathScope>& scopes) const {
  if (input.empty()) return error("path is empty");
  // C calls stop at a NUL while the scope check would see the whole string, so the two could judge
  // different paths.
  if (input.find('\0') != std::string::npos) return error(forbidden(input));
  std::string path = input;
  // With the home "/home/u", "~/a.txt" becomes "/home/u/a.txt". "~bob/a.txt" is not expanded and
  // fails the next check.
  if (path == "~" || path.rfind("~/", 0) == 0) path = vars_.home + path.substr(1);
  if (path[0] != '/') return error(forbidden(input) + " (not an absolute path)");
  const PathVariables& real_vars = real_vars_.home.empty() ? vars_ : real_vars_;

  // Folds "." and ".." by text alone, so "/home/u/x/../a" becomes "/home/u/a". It serves only when
  // realpath fails and there is no resolved path to check.
  const std::string lexical = std::filesystem::path(path).lexically_normal().string();
  char buf[PATH_MAX];
  if (!realpath(path.c_str(), buf)) {
    // Saved at once, as the scope checks may change errno.
    int err = errno;
    // Whether something exists outside the scopes is nobody's business.
    if (!path_in_scopes(scopes, lexical, vars_) && !path_in_scopes(scopes, lexical, real_vars))
      return error(forbidden(input));
    return Located{"", err};
  }
  std::string resolved = buf;
  // The resolved path is what counts: a link inside a scope that leads outside is refused. A match
  // with either set of variables is enough.
  if (!path_in_scopes(scopes, resolved, real_vars) && !path_in_scopes(scopes, resolved, vars_))
    return error(forbidden(input));
  return Located{resolved, 0};
}

Result<std::string> FileAccessFacility::resolve(const std::string& input, const std::vector<PathScope>& scopes) const {
  WS_TRY_ASSIGN(const auto found, locate(input, scopes));
  if (found.path.empty()) return error("failed to open file at path: " + input + ": " + std::strerror(found.error));
  return found.path;
}

Result<bool> FileAccessFacility::exists(const std::string& input, const std::vector<PathScope>& scopes) const {
  WS_TRY_ASSIGN(const auto found, locate(input, scopes));
  if (!found.path.empty()) return true;
  // ENOTDIR means that a part of the way is not a folder, as in "/a/file.txt/x", so nothing can be
  // there. Other failures, such as a denied search, leave the question open and are reported.
  if (found.error == ENOENT || found.error == ENOTDIR) return false;
  return error("failed to look up path: " + input + ": " + std::strerror(found.error));
}

Result<std::vector<FileAccessFacility::DirEntry>> FileAccessFacility::read_dir(
    const std::string& input, const std::vector<PathScope>& scopes) const {
  WS_TRY_ASSIGN(const std::string resolved, resolve(input, scopes));
  int fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY | O_NOFOLLOW);
  if (fd < 0) return error("failed to read folder at path: " + input + ": " + std::strerror(errno));
  // On success the stream owns the descriptor and closedir closes it; only on failure is it closed
  // by hand.
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return error("failed to read folder at path: " + input + ": " + std::strerror(errno));
  }
  std::vector<DirEntry> entries;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    DirEntry entry;
    entry.name = name;
    struct stat st;
    // Looks at the entry itself, not a link's target. An entry that cannot be examined is still
    // listed, without these details.
    if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      entry.is_symlink = S_ISLNK(st.st_mode);
      // A link counts as what it points to, as long as that is there.
      if (entry.is_symlink && fstatat(dirfd(dir), e->d_name, &st, 0) != 0) st.st_mode = 0;
      // A dangling link has mode 0 by now, so it is neither folder nor file but still marked as a
      // link.
      entry.is_directory = S_ISDIR(st.st_mode);
      entry.is_file = S_ISREG(st.st_mode);
    }
    entries.push_back(std::move(entry));
  }
  closedir(dir);
  // readdir gives no fixed order. Names compare byte by byte, so "B" comes before "a".
  std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

Result<std::vector<std::uint8_t>> FileAccessFacility::read_file(const std::string& input,
                                                                const std::vector<PathScope>& scopes) const {
  WS_TRY_ASSIGN(const std::string resolved, resolve(input, scopes));
  // No link may appear between the check and the open; a FIFO must not block us.
  int fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return error("failed to open file at path: " + input + ": " + std::strerror(errno));
  struct stat st;
  // Checked on the open descriptor, so the answer is about the very file that will be read. A
  // folder or FIFO may open but ends here.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return error("failed to open file at path: " + input + ": not a regular file");
  }
  // A folder on the way may have been swapped since the check: look again at what was opened.
  char opened[PATH_MAX];
  // This link names the place of the open file as the kernel knows it, whatever `resolved` leads
  // to by now.
  std::string proc = "/proc/self/fd/" + std::to_string(fd);
  ssize_t n = readlink(proc.c_str(), opened, sizeof opened - 1);
  const PathVariables& real_vars = real_vars_.home.empty() ? vars_ : real_vars_;
  const std::string now = n > 0 ? std::string(opened, static_cast<std::size_t>(n)) : std::string();
  // A place that cannot be read counts as forbidden.
  if (now.empty() || (!path_in_scopes(scopes, now, real_vars) && !path_in_scopes(scopes, now, vars_))) {
    close(fd);
    return error(forbidden(input));
  }
  std::vector<std::uint8_t> bytes;
  // The size only spares reallocations; the loop reads until the end, so a file that grows or
  // shrinks meanwhile is still handled.
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t chunk[65536];
  while (true) {
    ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // The text is taken before close, which may change errno.
      std::string text = std::strerror(errno);
      close(fd);
      return error("failed to read file at path: " + input + ": " + text);
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  close(fd);
  return bytes;
}

}  // namespace ws
