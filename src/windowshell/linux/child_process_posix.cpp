// Child processes on POSIX: posix_spawn with three pipes, each child in a
// process group of its own, one reader thread per output pipe and a waiter
// that reports the end.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <latch>
#include <set>
#include <string_view>
#include <thread>

#include "../child_output.h"
#include "../child_process.h"
#include "../child_process_facility.h"
#include "../platform.h"

extern char** environ;

namespace ws {

namespace {

std::string os_error(int err) { return std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")"; }

// The groups of the children whose leader has not been reaped, for the
// signal handler below: a fixed table, as a handler may not allocate.
std::array<std::atomic<pid_t>, 64> live_groups{};

void remember_group(pid_t group) {
  for (auto& slot : live_groups) {
    pid_t empty = 0;
    if (slot.compare_exchange_strong(empty, group)) return;
  }
}

void forget_group(pid_t group) {
  for (auto& slot : live_groups) {
    pid_t expected = group;
    if (slot.compare_exchange_strong(expected, 0)) return;
  }
}

// A signal that ends the shell ends its children's groups too: they no longer
// share the terminal's group, so Ctrl+C or a hang-up would not reach them.
void end_groups_and_die(int sig) {
  for (auto& slot : live_groups)
    if (pid_t group = slot.load()) ::kill(-group, SIGKILL);
  // The handler was installed with SA_RESETHAND: the default action follows.
  ::raise(sig);
}

void end_groups_on_fatal_signals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current{};
    if (sigaction(sig, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;  // ignored or taken
    struct sigaction handler{};
    handler.sa_handler = end_groups_and_die;
    handler.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset(&handler.sa_mask);
    sigaction(sig, &handler, nullptr);
  }
}

// The child leads a process group of its own. Its exit is seen without
// reaping it, so its pid, and with it the group's id, stays taken until the
// group has been ended or the handle goes: a kill never reaches a recycled id.
class PosixChild : public CommandChild {
 public:
  PosixChild(pid_t pid, int stdin_fd) : pid_(pid), stdin_fd_(stdin_fd) { remember_group(pid_); }
  ~PosixChild() override {
    if (stdin_fd_ >= 0) ::close(stdin_fd_);
    std::lock_guard lock(mutex_);
    // Only the waiter, which holds a reference until the exit, lets go last.
    if (exited_) reap_locked();
  }

  // Ends the child and every process of its group; after the child's own
  // end this still ends what it left running, and reports the end.
  Status kill() override {
    std::lock_guard lock(mutex_);
    if (reaped_) return error("the process has already ended");
    int err = ::kill(-pid_, SIGKILL) == 0 ? 0 : errno;
    if (exited_) {
      reap_locked();
      return error("the process has already ended");
    }
    if (err != 0) return error(os_error(err));
    return {};
  }
  int pid() const override { return pid_; }

  // Blocks until the child has ended; it stays unreaped.
  Terminated wait_exit() {
    siginfo_t info{};
    int rc;
    while ((rc = waitid(P_PID, pid_, &info, WEXITED | WNOWAIT)) != 0 && errno == EINTR) {
    }
    Terminated t;
    if (rc == 0) {
      if (info.si_code == CLD_EXITED) t.code = info.si_status;
      else if (info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED) t.signal = info.si_status;
    }
    std::lock_guard lock(mutex_);
    exited_ = true;
    return t;
  }

 private:
  void reap_locked() {
    if (reaped_) return;
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    forget_group(pid_);
  }

  pid_t pid_;
  int stdin_fd_;
  std::mutex mutex_;
  bool exited_ = false;
  bool reaped_ = false;
};

// Becomes readable, for good, once the child has ended.
class ExitSignal {
 public:
  ExitSignal() : fd_(eventfd(0, EFD_CLOEXEC)) {}
  ~ExitSignal() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void raise() {
    std::uint64_t one = 1;
    (void)!::write(fd_, &one, sizeof one);
  }

 private:
  int fd_;
};

// Reads one pipe to its end, a batch of lines per read, and closes it. Once the child has
// ended, only what the pipe holds at that moment is still read: a process the
// child left behind may keep the pipe open, and must not hold back the end.
void read_lines(int fd, const std::shared_ptr<ExitSignal>& exited,
                const std::shared_ptr<detail::EventChannel>& channel, bool error_output) {
  std::optional<std::size_t> left;  // bytes still to read once the child has ended
  auto read = [&](char* buffer, std::size_t size) -> Result<std::size_t> {
    while (true) {
      if (!left) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {exited->fd(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
          if (errno == EINTR) continue;
          return error(os_error(errno));
        }
        if (fds[1].revents & POLLIN) {
          int held = 0;
          left = ::ioctl(fd, FIONREAD, &held) == 0 && held > 0 ? static_cast<std::size_t>(held) : 0;
          continue;
        }
      } else if (*left == 0) {
        return std::size_t{0};
      } else {
        size = std::min(size, *left);
      }
      ssize_t n = ::read(fd, buffer, size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return error(os_error(errno));
      if (left) *left -= std::min(*left, static_cast<std::size_t>(n));
      return static_cast<std::size_t>(n);
    }
  };
  detail::pump_lines(read, *channel, error_output);
  ::close(fd);
}

std::vector<std::string> child_environment(const Command& command) {
  std::set<std::string> replaced;
  for (const auto& [name, value] : command.env) replaced.insert(name);
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry(*e);
    std::string name(entry.substr(0, entry.find('=')));
    if (!replaced.count(name)) env.emplace_back(entry);
  }
  for (const auto& [name, value] : command.env) env.push_back(name + "=" + value);
  return env;
}

struct Pipe {
  int read = -1, write = -1;
  ~Pipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
  bool open() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
  int take_read() { return std::exchange(read, -1); }
  int take_write() { return std::exchange(write, -1); }
};

}  // namespace

Result<SpawnedChild> platform::start_child(const Command& command) {
  Pipe in, out, err;
  if (!in.open() || !out.open() || !err.open()) return error(os_error(errno));
  auto exited = std::make_shared<ExitSignal>();
  if (!exited->ok()) return error(os_error(errno));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);

  // The shell ignores SIGPIPE for itself; its children start with the default.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // A group of its own, so that what the child starts can be ended with it.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<std::string> argv_s{command.program};
  argv_s.insert(argv_s.end(), command.args.begin(), command.args.end());
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_s = child_environment(command);
  std::vector<char*> envp;
  for (auto& e : env_s) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  int rc = posix_spawnp(&pid, command.program.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return error(os_error(rc));

  auto child = std::make_shared<PosixChild>(pid, in.take_write());
  auto channel = std::make_shared<detail::EventChannel>(3);
  int out_fd = out.take_read(), err_fd = err.take_read();
  // The termination follows every line the child wrote before it ended.
  auto readers = std::make_shared<std::latch>(2);
  std::thread([out_fd, exited, channel, readers] {
    read_lines(out_fd, exited, channel, false);
    readers->count_down();
  }).detach();
  std::thread([err_fd, exited, channel, readers] {
    read_lines(err_fd, exited, channel, true);
    readers->count_down();
  }).detach();
  std::thread([child, exited, channel, readers] {
    Terminated t = child->wait_exit();
    exited->raise();
    readers->wait();
    channel->send(t);
    channel->producer_done();
  }).detach();
  // The pipe ends the child uses close here with `in`, `out` and `err`.
  return SpawnedChild{child, ChildEventStream(channel)};
}

Status ChildProcessFacility::initialize(App&) {
  // Child output is copied to the shell's own console, which may be a closed
  // pipe; such writes must fail quietly instead of ending the shell.
  signal(SIGPIPE, SIG_IGN);
  end_groups_on_fatal_signals();
  return {};
}

}  // namespace ws
