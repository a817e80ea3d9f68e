#include "child_process.h"

#include "platform.h"

namespace ws {

Result<SpawnedChild> spawn_child(const Command& command) {
  for (const auto& [name, value] : command.env)
    if (name.empty() || name.find('=') != std::string::npos || name.find('\0') != std::string::npos)
      return error("invalid environment variable name: " + name);
  return platform::start_child(command);
}

namespace detail {

std::optional<EventBatch> EventChannel::take_locked() {
  if (slot_) return std::exchange(slot_, std::nullopt);
  if (producers_ == 0) return EventBatch::of(EndOfStream{});
  return std::nullopt;
}

void EventChannel::keep_spare_locked(EventBatch spent) {
  // One for each reader; a batch with no storage is not worth keeping.
  if (spares_.size() < 2 && spent.bytes.capacity() > 0) spares_.push_back(std::move(spent));
}

bool EventChannel::send(EventBatch batch, EventBatch* spare) {
  std::unique_lock lock(mutex_);
  space_.wait(lock, [&] { return !slot_ || abandoned_; });
  if (abandoned_) return false;
  if (spare && !spares_.empty()) {
    *spare = std::move(spares_.back());
    spares_.pop_back();
  }
  if (waiter_) {
    auto waiter = std::exchange(waiter_, nullptr);
    lock.unlock();
    waiter(std::move(batch));
    return true;
  }
  slot_ = std::move(batch);
  return true;
}

void EventChannel::producer_done() {
  std::unique_lock lock(mutex_);
  --producers_;
  if (producers_ > 0 || slot_ || !waiter_) return;
  auto waiter = std::exchange(waiter_, nullptr);
  lock.unlock();
  waiter(EventBatch::of(EndOfStream{}));
}

void EventChannel::abandon() {
  {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    slot_.reset();
    spares_.clear();
    waiter_ = nullptr;
  }
  space_.notify_all();
}

}  // namespace detail

}  // namespace ws
