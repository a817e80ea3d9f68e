// The single-instance role on Linux: the lock file held for the life of the
// process and the socket beside it that takes hand-overs (instance_channel.h).
#include <unistd.h>

#include "../platform.h"
#include "instance_channel.h"

namespace ws::platform {
namespace {

class LockAndSocket : public InstanceRole {
 public:
  explicit LockAndSocket(int lock_fd) : lock_fd_(lock_fd) {}
  ~LockAndSocket() override {
    listener.reset();
    close(lock_fd_);
  }
  std::unique_ptr<InstanceListener> listener;

 private:
  int lock_fd_;
};

class SocketOfRunningCopy : public RunningCopy {
 public:
  explicit SocketOfRunningCopy(std::string socket) : socket_(std::move(socket)) {}
  HandoverResult hand_over(const Handover& h, std::chrono::milliseconds answer_time) override {
    return send_handover(socket_, encode_handover_fields(h.directory, h.args), answer_time);
  }

 private:
  std::string socket_;
};

}  // namespace

Result<InstanceClaim> claim_instance(const std::string& identifier, const std::string& folder_option,
                                     HandoverSink sink) {
  InstanceClaim claim;
  std::string folder = folder_option;
  if (folder.empty()) {
    auto found = instance_folder(identifier);
    // Without a private place for the lock this copy simply runs on its own.
    if (!found) {
      claim.note = found.error();
      return claim;
    }
    folder = *found;
  }
  const InstancePaths paths = instance_paths(folder, identifier);
  auto lock = try_lock_instance(paths.lock);
  if (!lock) {
    claim.note = lock.error();
    return claim;
  }
  if (*lock < 0) {
    claim.running = std::make_unique<SocketOfRunningCopy>(paths.socket);
    return claim;
  }
  auto role = std::make_unique<LockAndSocket>(*lock);
  auto listener = InstanceListener::start(
      paths.socket,
      [sink = std::move(sink)](std::string bytes, HandoverAnswer answer) { sink(decode_handover_fields(bytes), std::move(answer)); });
  if (listener) role->listener = std::move(*listener);
  else claim.note = listener.error();
  claim.takes_handovers = static_cast<bool>(role->listener);
  claim.role = std::move(role);
  return claim;
}

}  // namespace ws::platform
