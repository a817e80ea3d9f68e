// The platform interface on Linux: GTK's loop and desktop, /proc for this
// process, POSIX threads and exec, the XDG folders.
#include <fcntl.h>
#include <linux/close_range.h>
#include <pthread.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include "../platform.h"
#include "gtk_desktop.h"
#include "gtk_event_loop.h"

namespace ws::platform {

namespace fs = std::filesystem;

Result<std::unique_ptr<EventLoop>> make_event_loop() { return create_gtk_event_loop(); }

Desktop& desktop() { return gtk_desktop(); }

namespace {

// The architecture this program was built for, in the updater's words.
constexpr const char* build_arch() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__i386__)
  return "i686";
#elif defined(__arm__)
  return "armv7";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#else
  return "unknown";
#endif
}

}  // namespace

const Words& words() {
  // The installer kind is recorded when the program is packaged (INSTALLER_KIND); empty for a plain build.
  static const Words w{"linux", build_arch(), VANTEL_INSTALLER_KIND};
  return w;
}

std::string program_file_name(std::string_view name) { return std::string(name); }

std::string executable_path() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

std::vector<std::string> process_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < all.size()) {
    auto nul = all.find('\0', start);
    if (nul == std::string::npos) nul = all.size();
    args.push_back(all.substr(start, nul - start));
    start = nul + 1;
  }
  return args;
}

std::string current_directory() {
  std::unique_ptr<char, decltype(&free)> cwd(getcwd(nullptr, 0), &free);
  return cwd ? std::string(cwd.get()) : std::string();
}

// What a console pipe is grown to (the most an unprivileged process may ask
// for by default).
constexpr int kConsolePipeBytes = 1 << 20;

void prepare_process() {
  // A display connection or lock file opened on a closed standard stream's
  // number would receive the console lines.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is `fd` itself, as every lower one is open.
    int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
  // Console output on a pipe: room for many batches of the backend's lines,
  // so that the relay hands each on in one write while the reader catches
  // up, instead of waiting for it to empty 64 KiB, each wake-up a wait for a
  // processor on a busy machine; where the system allows less, the pipe
  // stays as it is.
  for (int fd = 1; fd <= 2; ++fd) {
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode) && fcntl(fd, F_GETPIPE_SZ) < kConsolePipeBytes)
      (void)fcntl(fd, F_SETPIPE_SZ, kConsolePipeBytes);
  }
}

Status run_thread_with_stack(std::size_t stack_size, void (*entry)(void*), void* arg) {
  struct Start {
    void (*entry)(void*);
    void* arg;
  } start{entry, arg};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, stack_size);
  pthread_t thread;
  if (rc == 0)
    rc = pthread_create(
        &thread, &attr,
        [](void* s) -> void* {
          auto* st = static_cast<Start*>(s);
          st->entry(st->arg);
          return nullptr;
        },
        &start);
  pthread_attr_destroy(&attr);
  if (rc != 0) return error(std::strerror(rc));
  pthread_join(thread, nullptr);
  return {};
}

Status restart(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> raw;
  for (const auto& a : args) raw.push_back(const_cast<char*>(a.c_str()));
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

Result<fs::path> home_folder(const EnvLookup& getenv) {
  const char* home = getenv("HOME");
  if (home && *home) return fs::path(home);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return fs::path(pw->pw_dir);
  return error("no home folder is known (HOME is not set)");
}

Result<fs::path> user_data_folder(const EnvLookup& getenv) {
  // A relative XDG_DATA_HOME is invalid and ignored, as the XDG rules say.
  const char* xdg = getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg);
  WS_TRY_ASSIGN(const fs::path home, home_folder(getenv));
  return home / ".local" / "share";
}

Result<std::string> make_temp_folder(const std::string& parent) {
  std::string tmpl = (fs::path(parent) / "vantel-update-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return error("failed to create temporary directory");
  return tmpl;
}

}  // namespace ws::platform
