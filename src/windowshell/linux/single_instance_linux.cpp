#include <unistd.h>

#include <chrono>
#include <future>

#include "../app.h"
#include "../console.h"
#include "../handover_text.h"
#include "../single_instance_facility.h"
#include "instance_channel.h"

namespace ws {

// The lock file held for the life of the process and the socket that takes hand-overs.
struct SingleInstanceFacility::Platform {
  int lock_fd = -1;
  std::shared_ptr<std::atomic<bool>> stopping = std::make_shared<std::atomic<bool>>(false);
  std::unique_ptr<InstanceListener> listener;

  ~Platform() {
    *stopping = true;
    listener.reset();
    if (lock_fd >= 0) close(lock_fd);
  }
};

void SingleInstanceFacility::PlatformDeleter::operator()(Platform* p) const { delete p; }

SingleInstanceFacility::~SingleInstanceFacility() = default;

bool SingleInstanceFacility::is_primary() const { return platform_ && platform_->listener; }

Status SingleInstanceFacility::initialize(App& app) {
  // Without an identifier there is nothing to name the lock after.
  const std::string& id = app.context().identifier;
  if (id.empty()) return {};
  std::string folder = options_.folder;
  if (folder.empty()) {
    auto found = instance_folder(id);
    if (!found) {
      // Without a private place for the lock this copy simply runs on its own.
      err_line("single instance: " + found.error());
      return {};
    }
    folder = *found;
  }
  const InstancePaths paths = instance_paths(folder, id);

  auto lock = try_lock_instance(paths.lock);
  if (!lock) {
    err_line("single instance: " + lock.error());
    return {};
  }
  if (*lock < 0) {
    std::string bytes = encode_handover(options_.directory(), options_.arguments());
    HandoverResult sent = send_handover(paths.socket, bytes, options_.answer_time);
    if (sent.outcome == HandoverResult::Handled) {
      options_.exit(0);
      return error("handed over to the running copy");
    }
    // A copy that is there but stopped or hung: neither hand over nor start a
    // second shell beside it.
    if (sent.outcome == HandoverResult::TimedOut) return error(no_answer_text(sent.peer_pid, options_.answer_time));
    return {};  // the lock is held but nobody answers: run as a full copy
  }

  platform_.reset(new Platform());
  platform_->lock_fd = *lock;
  App* owner = &app;
  auto stopping = platform_->stopping;
  auto listener = InstanceListener::start(paths.socket, [this, owner, stopping](const std::string& bytes) {
    Handover h = decode_handover(bytes);
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    bool posted = owner->loop().post([this, owner, h, done] {
      if (on_second_instance_) on_second_instance_(*owner, h.args, h.directory);
      done->set_value();
    });
    if (!posted) return false;
    // The loop may not run yet (start-up) or stop before it gets there.
    while (finished.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
      if (*stopping) return false;
    try {
      finished.get();
    } catch (const std::future_error&) {
      return false;
    }
    return true;
  });
  if (!listener) {
    err_line("single instance: " + listener.error());
    return {};
  }
  platform_->listener = std::move(*listener);
  return {};
}

}  // namespace ws
