// The single-instance lock and hand-over socket on Linux: a lock file held
// for the life of the process (the kernel lets go when it dies, so a crash
// never blocks the next start) and a Unix socket beside it that carries the
// hand-over.
#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../instance_role.h"
#include "../result.h"

namespace ws {

// $XDG_RUNTIME_DIR when it is a folder of this user only, else a private
// folder "/tmp/<identifier>-<uid>" made for it.
Result<std::string> instance_folder(const std::string& identifier);

struct InstancePaths {
  std::string lock, socket;
};
InstancePaths instance_paths(const std::string& folder, const std::string& identifier);

// Takes the lock without waiting: the open descriptor when this process holds
// it now, -1 when another process does. The descriptor is not inherited by children.
Result<int> try_lock_instance(const std::string& lock_path);

// The hand-over as this socket carries it, NUL-separated fields: the folder,
// then every argument, each ended by a NUL. Arguments and folders hold no NUL
// here, so every other byte, "|" included, arrives as it was (unlike the
// Windows text form, handover_text.h).
std::string encode_handover_fields(std::string_view directory, const std::vector<std::string>& args);
Handover decode_handover_fields(std::string_view bytes);

// How long a later start waits for the running copy to take its hand-over.
inline constexpr std::chrono::milliseconds kHandoverAnswerTime{5000};

// Sends `bytes` to the socket and waits up to `answer_time`, all steps
// together, for the answer that it was taken. Once the time is up the
// socket takes no answer any more, so a running copy that answers late
// cannot act on it (Handled and TimedOut never both hold).
HandoverResult send_handover(const std::string& socket_path, const std::string& bytes,
                             std::chrono::milliseconds answer_time = kHandoverAnswerTime);

// The first copy's end of the socket: each hand-over's bytes go to `on_text`
// with the answer to its sender, which succeeds only while the sender still
// waits. Connections of other users are dropped.
class InstanceListener {
 public:
  using OnText = std::function<void(std::string bytes, HandoverAnswer answer)>;
  static Result<std::unique_ptr<InstanceListener>> start(const std::string& socket_path, OnText on_text);
  ~InstanceListener();

 private:
  InstanceListener(int fd, int wake, OnText on_text);
  struct Connection;
  void serve();
  void handle(const std::shared_ptr<Connection>& client);

  int fd_;
  int wake_;
  OnText on_text_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace ws
