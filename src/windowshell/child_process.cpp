#include "child_process.h"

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

extern char** environ;

namespace ws {
namespace detail {

namespace {

constexpr int kSpins = 2000;

inline void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace

bool EventChannel::spin_until_ready() const {
  for (int i = 0; i < kSpins; ++i) {
    if (ready()) return true;
    cpu_relax();
  }
  return ready();
}

std::optional<ChildEvent> EventChannel::take_locked() {
  if (slot_) {
    std::optional<ChildEvent> ev = std::move(slot_);
    slot_.reset();
    update_ready_locked();
    return ev;
  }
  if (producers_ == 0) return ChildEvent{EndOfStream{}};
  return std::nullopt;
}

std::optional<ChildEvent> EventChannel::try_take() {
  std::unique_lock lock(mutex_);
  auto ev = take_locked();
  lock.unlock();
  if (ev) space_.notify_all();
  return ev;
}

bool EventChannel::send(ChildEvent event) {
  for (int i = 0; i < kSpins && ready(); ++i) cpu_relax();
  std::unique_lock lock(mutex_);
  space_.wait(lock, [&] { return !slot_ || abandoned_; });
  if (abandoned_) return false;
  if (waiter_) {
    auto waiter = std::move(waiter_);
    waiter_ = nullptr;
    lock.unlock();
    waiter(std::move(event));
    return true;
  }
  slot_ = std::move(event);
  update_ready_locked();
  return true;
}

void EventChannel::producer_done() {
  std::unique_lock lock(mutex_);
  --producers_;
  update_ready_locked();
  if (producers_ > 0 || slot_ || !waiter_) return;
  auto waiter = std::move(waiter_);
  waiter_ = nullptr;
  lock.unlock();
  waiter(EndOfStream{});
}

void EventChannel::abandon() {
  {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    slot_.reset();
    waiter_ = nullptr;
    update_ready_locked();
  }
  space_.notify_all();
}

}  // namespace detail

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

// Splits the bytes of one pipe into lines: a line feed ends a line; a carriage
// return ends one when no line feed is among the bytes read so far; what is
// left at the close is a last line.
template <class Emit>
void read_lines(int fd, std::shared_ptr<detail::EventChannel> channel, Emit make_event) {
  std::string pending;
  size_t scanned = 0;  // bytes of `pending` known to hold neither terminator
  std::vector<char> chunk(64 * 1024);
  bool open = true;
  while (open) {
    ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      if (!channel->send(ChildError{"reading from the child failed: " + os_error(err)})) break;
      n = 0;
    }
    if (n == 0) {
      if (!pending.empty()) channel->send(make_event(std::move(pending)));
      break;
    }
    pending.append(chunk.data(), static_cast<size_t>(n));
    size_t start = 0;
    while (start < pending.size()) {
      std::string_view rest(pending.data() + start, pending.size() - start);
      size_t from = scanned > start ? scanned - start : 0;
      size_t end = rest.find('\n', from);
      if (end == std::string_view::npos) end = rest.find('\r', from);
      if (end == std::string_view::npos) {
        scanned = pending.size();
        break;
      }
      if (!channel->send(make_event(std::string(rest.substr(0, end + 1))))) {
        open = false;
        break;
      }
      start += end + 1;
      scanned = start;
    }
    pending.erase(0, start);
    scanned -= std::min(scanned, start);
  }
  ::close(fd);
  channel->producer_done();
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

}  // namespace ws
