// Private files on Linux: an unnamed file (O_TMPFILE) in the temporary
// folder, or one removed right after it was made where the file system
// cannot make unnamed ones; mapped with mmap.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "../platform.h"

namespace ws::platform {
namespace {

std::string os_error(const std::string& what, int err) { return what + ": " + std::strerror(err); }

std::string temp_folder() {
  // Only an absolute TMPDIR counts: unset, empty or relative values such as "tmp" all give /tmp.
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir == '/' ? dir : "/tmp";
}

// Owns the descriptor and the mapping. It grows through append() until map() first succeeds on a
// non-empty file; from then on its size is fixed, and the returned span stays valid until this
// object is destroyed.
class LinuxPrivateFile : public PrivateFile {
 public:
  explicit LinuxPrivateFile(int fd) : fd_(fd) {}
  ~LinuxPrivateFile() override {
    if (mapped_) ::munmap(mapped_, size_);
    ::close(fd_);
  }

  Status append(std::span<const std::uint8_t> bytes) override {
    if (mapped_) return error("the file is mapped and takes nothing more");
    // write() may take less than asked: with 10 bytes left and 6 taken, size_ grows by 6 and the
    // loop goes on with the last 4.
    while (!bytes.empty()) {
      ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return error(os_error("could not write the temporary file", errno));
      bytes = bytes.subspan(static_cast<std::size_t>(n));
      size_ += static_cast<std::size_t>(n);
    }
    return {};
  }

  Result<std::span<const std::uint8_t>> map() override {
    // mmap refuses a length of zero, so an empty file gives an empty span and stays open to
    // append().
    if (size_ == 0) return std::span<const std::uint8_t>{};
    if (!mapped_) {
      void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
      if (p == MAP_FAILED) return error(os_error("could not map the temporary file", errno));
      mapped_ = p;
    }
    return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(mapped_), size_);
  }

 private:
  int fd_;
  std::size_t size_ = 0;
  void* mapped_ = nullptr;
};

}  // namespace

Result<std::unique_ptr<PrivateFile>> make_private_file() {
  const std::string folder = temp_folder();
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  // These codes mean unnamed files are not supported here; other failures are reported without
  // trying a named file.
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    std::string tmpl = folder + "/vantel-download-XXXXXX";
    fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    // The open descriptor keeps the data after the name is gone.
    if (fd >= 0) ::unlink(tmpl.c_str());
  }
  if (fd < 0) return error(os_error("could not create a temporary file in " + folder, errno));
  return std::unique_ptr<PrivateFile>(new LinuxPrivateFile(fd));
}

}  // namespace ws::platform
