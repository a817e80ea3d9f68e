#include <unistd.h>

#include <chrono>
#include <future>
#include <iostream>

#include "../app.h"
#include "../handover_text.h"
#include "../process_exit.h"
#include "../single_instance_facility.h"
#include "command_line.h"
#include "instance_channel.h"

namespace ws {

SingleInstanceFacility::SingleInstanceFacility(Callback cb) : SingleInstanceFacility(std::move(cb), Options{}) {}

SingleInstanceFacility::SingleInstanceFacility(Callback cb, Options options)
    : on_second_instance_(std::move(cb)), options_(std::move(options)) {
  if (!options_.arguments) options_.arguments = process_arguments;
  if (!options_.directory) options_.directory = current_directory;
  if (!options_.exit) options_.exit = [](int code) { exit_process(code); };
}

SingleInstanceFacility::~SingleInstanceFacility() {
  *stopping_ = true;
  listener_.reset();
  if (lock_fd_ >= 0) close(lock_fd_);
}

Status SingleInstanceFacility::initialize(App& app) {
  // Without an identifier there is nothing to name the lock after.
  const std::string& id = app.context().identifier;
  if (id.empty()) return {};
  std::string folder = options_.folder;
  if (folder.empty()) {
    auto found = instance_folder(id);
    if (!found) {
      // Without a private place for the lock this copy simply runs on its own.
      std::cerr << "single instance: " << found.error() << '\n';
      return {};
    }
    folder = *found;
  }
  const InstancePaths paths = instance_paths(folder, id);

  auto lock = try_lock_instance(paths.lock);
  if (!lock) {
    std::cerr << "single instance: " << lock.error() << '\n';
    return {};
  }
  if (*lock < 0) {
    std::string text = build_handover_text(options_.directory(), options_.arguments());
    if (send_handover(paths.socket, text) == HandoverResult::Handled) {
      options_.exit(0);
      return error("handed over to the running copy");
    }
    return {};  // the lock is held but nobody answers: run as a full copy
  }

  lock_fd_ = *lock;
  App* owner = &app;
  auto stopping = stopping_;
  auto listener = InstanceListener::start(paths.socket, [this, owner, stopping](const std::string& bytes) {
    Handover h = parse_handover_text(bytes.data(), bytes.size());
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
    std::cerr << "single instance: " << listener.error() << '\n';
    return {};
  }
  listener_ = std::move(*listener);
  return {};
}

}  // namespace ws
