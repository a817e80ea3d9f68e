#include "child_process.h"

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#include <emmintrin.h>
#endif

namespace ws {
namespace detail {

namespace {

constexpr int kSpins = 2000;

inline void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
  _mm_pause();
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

}  // namespace ws
