/*
 * Lets the first running copy of a program receive the folder and arguments of later starts
 * through a Unix socket. A file lock decides which copy is first, and it must be held before the
 * listener starts, because starting removes whatever lies at the socket path. The listener's
 * thread takes one connection at a time, reads until the sender shuts its side, and passes the
 * bytes on with a function that sends a one-byte answer. The sender waits for that byte under a
 * single deadline covering all its steps.
 */
#include "instance_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace ws {
namespace {

// 1,048,576 bytes; a longer hand-over is dropped without an answer.
constexpr std::size_t kMaxHandover = 1 << 20;

std::string errno_text(const std::string& what) { return what + ": " + std::strerror(errno); }

bool private_folder(const std::string& path) {
  struct stat st;
  // lstat() does not follow a link, so a link to a folder fails the directory test. Mode 0700
  // passes, while 0750 leaves 050 under the mask and fails.
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

bool make_address(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // The path needs room for its closing NUL: sun_path has 108 bytes on Linux, so 107 characters
  // still fit.
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // May take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished peer into an
    // EPIPE error instead of a signal that would end the process.
    ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// What is left of `deadline`, at least 1 ms.
std::chrono::milliseconds left_until(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // A send time-out of zero would mean no limit at all, so a deadline already past still gives 1
  // ms.
  return std::max(left, std::chrono::milliseconds(1));
}

void set_send_timeout(int fd, std::chrono::milliseconds t) {
  // 1500 ms becomes 1 second and 500000 microseconds.
  timeval tv{static_cast<time_t>(t.count() / 1000), static_cast<suseconds_t>(t.count() % 1000 * 1000)};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

}  // namespace

Result<std::string> instance_folder(const std::string& identifier) {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/' && private_folder(runtime))
    return std::string(runtime);
  std::string fallback = "/tmp/" + identifier + "-" + std::to_string(getuid());
  // An existing folder is fine at this point; the check below decides whether it may be used.
  if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) return error(errno_text("cannot create " + fallback));
  // Someone else's folder, or a link planted there, is never used.
  if (!private_folder(fallback)) return error(fallback + " is not a private folder of this user");
  return fallback;
}

InstancePaths instance_paths(const std::string& folder, const std::string& identifier) {
  return {folder + "/" + identifier + "-sim.lock", folder + "/" + identifier + "-siw.sock"};
}

Result<int> try_lock_instance(const std::string& lock_path) {
  // The lock belongs to the open file, so a descriptor inherited by a child would keep it held
  // after this process ended; O_CLOEXEC prevents that for programs it starts.
  int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return error(errno_text("cannot open " + lock_path));
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  // Kept because close() may change errno, and put back below for errno_text() to read.
  int err = errno;
  close(fd);
  if (err == EWOULDBLOCK) return -1;
  errno = err;
  return error(errno_text("cannot lock " + lock_path));
}

// Folder "/w" with arguments "a" and "" becomes /w NUL a NUL NUL, six bytes. Ending every field,
// rather than separating them, is what preserves the empty last argument.
std::string encode_handover_fields(std::string_view directory, const std::vector<std::string>& args) {
  std::string bytes(directory);
  bytes += '\0';
  for (const auto& a : args) {
    bytes += a;
    bytes += '\0';
  }
  return bytes;
}

Handover decode_handover_fields(std::string_view bytes) {
  Handover h;
  bool first = true;
  while (!bytes.empty()) {
    auto nul = bytes.find('\0');
    std::string field(bytes.substr(0, nul));
    if (first) h.directory = std::move(field);
    else h.args.push_back(std::move(field));
    first = false;
    // A last field without its NUL is still kept. After a closing NUL nothing remains, so the loop
    // ends without adding an empty argument.
    if (nul == std::string_view::npos) break;
    bytes.remove_prefix(nul + 1);
  }
  return h;
}

HandoverResult send_handover(const std::string& socket_path, const std::string& bytes,
                             std::chrono::milliseconds answer_time) {
  const auto deadline = std::chrono::steady_clock::now() + answer_time;
  sockaddr_un addr;
  if (!make_address(socket_path, addr)) return {HandoverResult::NoAnswer};
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {HandoverResult::NoAnswer};
  HandoverResult result{HandoverResult::NoAnswer};
  auto finish = [&](HandoverResult::Outcome outcome) {
    close(fd);
    result.outcome = outcome;
    return result;
  };
  // A copy that no longer accepts leaves later starts waiting in the queue
  // of its socket; the send time-out bounds that wait too.
  set_send_timeout(fd, left_until(deadline));
  int rc;
  while ((rc = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr)) != 0 && errno == EINTR) {
  }
  // With the send time-out set, a connect that waited too long in the queue fails with EAGAIN.
  // errno is read before finish() closes the socket.
  if (rc != 0) return finish(errno == EAGAIN ? HandoverResult::TimedOut : HandoverResult::NoAnswer);
  ucred peer{};
  socklen_t len = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0) result.peer_pid = peer.pid;
  set_send_timeout(fd, left_until(deadline));
  if (!write_all(fd, bytes.data(), bytes.size()))
    return finish(errno == EAGAIN ? HandoverResult::TimedOut : HandoverResult::NoAnswer);
  // Marks the end of the hand-over for the listener, while the reading side stays open for the
  // answer.
  shutdown(fd, SHUT_WR);
  while (true) {
    pollfd p{fd, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left_until(deadline).count()));
    if (ready < 0 && errno != EINTR) return finish(HandoverResult::NoAnswer);
    if (ready <= 0) {
      if (std::chrono::steady_clock::now() < deadline) continue;
      // From here on the running copy's answer fails (EPIPE), so it drops
      // the hand-over; an answer that got in before still counts.
      shutdown(fd, SHUT_RD);
      char ack = 0;
      const bool taken = recv(fd, &ack, 1, MSG_DONTWAIT) == 1 && ack == '1';
      return finish(taken ? HandoverResult::Handled : HandoverResult::TimedOut);
    }
    char ack = 0;
    // Zero bytes means the listener closed the connection without answering, which counts as
    // NoAnswer.
    ssize_t n = recv(fd, &ack, 1, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return finish(n == 1 && ack == '1' ? HandoverResult::Handled : HandoverResult::NoAnswer);
  }
}

Result<std::unique_ptr<InstanceListener>> InstanceListener::start(const std::string& socket_path, OnText on_text) {
  sockaddr_un addr;
  if (!make_address(socket_path, addr)) return error("socket path too long: " + socket_path);
  // Only the lock holder gets here, so a socket file left there is stale.
  unlink(socket_path.c_str());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return error(errno_text("cannot create socket"));
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) {
    // Built before close(), which may change errno.
    std::string text = errno_text("cannot listen on " + socket_path);
    close(fd);
    return error(text);
  }
  chmod(socket_path.c_str(), 0600);
  int wake = eventfd(0, EFD_CLOEXEC);
  if (wake < 0) {
    close(fd);
    return error(errno_text("cannot create eventfd"));
  }
  return std::unique_ptr<InstanceListener>(new InstanceListener(fd, wake, std::move(on_text)));
}

// thread_ is declared last in the class, so the other members are ready when serve() starts on the
// new thread.
InstanceListener::InstanceListener(int fd, int wake, OnText on_text)
    : fd_(fd), wake_(wake), on_text_(std::move(on_text)), thread_([this] { serve(); }) {}

// The descriptors are closed only after the join, because serve() polls them until it returns.
// Must not run on the listener's own thread, which cannot join itself.
InstanceListener::~InstanceListener() {
  stopping_ = true;
  std::uint64_t one = 1;
  (void)!write(wake_, &one, sizeof one);
  thread_.join();
  close(fd_);
  close(wake_);
}

void InstanceListener::serve() {
  while (!stopping_) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The wake descriptor is never read and so stays readable: a stop signalled before poll()
    // begins is noticed too.
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    handle(std::make_shared<Connection>(client));
  }
}

// One sender's connection, open until its answer was given or dropped.
struct InstanceListener::Connection {
  explicit Connection(int fd) : fd(fd) {}
  ~Connection() { close(fd); }
  // Fails once the sender has stopped waiting: it shut its reading side at
  // its deadline, or ended.
  bool answer() const { return send(fd, "1", 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1; }
  int fd;
};

void InstanceListener::handle(const std::shared_ptr<Connection>& client) {
  ucred peer{};
  socklen_t len = sizeof peer;
  if (getsockopt(client->fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != getuid()) return;
  // A sender that stalls must not hold up later starts for long.
  timeval timeout{5, 0};
  setsockopt(client->fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  // The sender shuts its side once all is written: the hand-over ends there.
  std::string bytes;
  char buf[4096];
  while (true) {
    ssize_t n = recv(client->fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return;
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    // Checked after every piece, so the buffer exceeds the limit by at most one read of 4096
    // bytes.
    if (bytes.size() > kMaxHandover) return;
  }
  // Even an empty folder without arguments is encoded as one NUL, so no bytes at all means nothing
  // was handed over.
  if (bytes.empty()) return;
  // The answer function shares the connection, so it may be called after this returns; the socket
  // closes when the last holder lets go.
  on_text_(std::move(bytes), [client] { return client->answer(); });
}

}  // namespace ws
