// Child processes on POSIX: posix_spawn with three pipes, one reader thread
// per output pipe and a waiter that reports the end.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <latch>
#include <set>
#include <string_view>
#include <thread>

#include "../child_process.h"
#include "../child_process_facility.h"

extern char** environ;

namespace ws {

namespace {

std::string os_error(int err) { return std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")"; }

// Waits for the child without reaping it first, so a kill racing the end
// never reaches a recycled pid.
class PosixChild : public CommandChild {
 public:
  PosixChild(pid_t pid, int stdin_fd) : pid_(pid), stdin_fd_(stdin_fd) {}
  ~PosixChild() override {
    if (stdin_fd_ >= 0) ::close(stdin_fd_);
  }

  Status kill() override {
    std::lock_guard lock(mutex_);
    if (reaped_) return error("the process has already ended");
    if (::kill(pid_, SIGKILL) != 0) return error(os_error(errno));
    return {};
  }
  int pid() const override { return pid_; }

  Terminated wait() {
    siginfo_t info{};
    while (waitid(P_PID, pid_, &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    std::lock_guard lock(mutex_);
    int status = 0;
    pid_t r;
    while ((r = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    Terminated t;
    if (r == pid_) {
      if (WIFEXITED(status)) t.code = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) t.signal = WTERMSIG(status);
    }
    return t;
  }

 private:
  pid_t pid_;
  int stdin_fd_;
  std::mutex mutex_;
  bool reaped_ = false;
};

// Reads one pipe to its end, line by line, and closes it.
template <class MakeEvent>
void read_lines(int fd, const std::shared_ptr<detail::EventChannel>& channel, MakeEvent make_event) {
  auto read = [fd](char* buffer, std::size_t size) -> Result<std::size_t> {
    while (true) {
      ssize_t n = ::read(fd, buffer, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return error(os_error(errno));
    }
  };
  detail::pump_lines(read, *channel, make_event);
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

Result<SpawnedChild> spawn_child(const Command& command) {
  for (const auto& [name, value] : command.env)
    if (name.empty() || name.find('=') != std::string::npos || name.find('\0') != std::string::npos)
      return error("invalid environment variable name: " + name);

  Pipe in, out, err;
  if (!in.open() || !out.open() || !err.open()) return error(os_error(errno));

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
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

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
  std::thread([out_fd, channel, readers] {
    read_lines(out_fd, channel, [](std::string b) { return ChildEvent{OutputLine{std::move(b)}}; });
    readers->count_down();
  }).detach();
  std::thread([err_fd, channel, readers] {
    read_lines(err_fd, channel, [](std::string b) { return ChildEvent{ErrorOutputLine{std::move(b)}}; });
    readers->count_down();
  }).detach();
  std::thread([child, channel, readers] {
    Terminated t = child->wait();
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
  return {};
}

}  // namespace ws
