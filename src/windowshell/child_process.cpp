/*
 * Carries a child's output from blocking pipe reads to a coroutine that takes one event at a time.
 * `pump_lines` cuts each read into a batch of lines and sends it through an `EventChannel`, where
 * the sender sleeps while an earlier batch is still untaken. `ChildEventStream::next` hands out
 * the lines of its batch without locking and returns the used storage with its next request. The
 * stream ends only after each producer has called `producer_done`.
 */
#include "child_process.h"

#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/execution/outstanding_work.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>
#include <asio/use_awaitable.hpp>

#include "child_output.h"
#include "platform.h"

namespace ws {

Result<SpawnedChild> spawn_child(const Command& command) {
  // An "=" inside a name would shift the border between name and value: "A=B" set to "c" reads as
  // A with the value "B=c".
  for (const auto& [name, value] : command.env)
    if (name.empty() || name.find('=') != std::string::npos || name.find('\0') != std::string::npos)
      return error("invalid environment variable name: " + name);
  return platform::start_child(command);
}

namespace detail {

// The caller holds `mutex_`. The slot is looked at before the producer count, so a batch left by
// the last producer still comes out ahead of the end.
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
  // A waiter is stored only while the slot is empty, so handing the batch straight to it skips
  // nothing. It is cleared under the lock so that it runs once, and called after unlocking because
  // it may come back into the channel.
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
  // With a batch in the slot or nobody waiting, nothing is lost: `take_locked` produces the end on
  // a later take.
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
  // Wakes senders asleep on a full slot; they see `abandoned_` and return false.
  space_.notify_all();
}

// One take at a time: a second one while the first still waits would replace its `waiter_`.
void EventChannel::take(EventBatch spent, std::function<void(EventBatch)> deliver) {
  std::unique_lock lock(mutex_);
  keep_spare_locked(std::move(spent));
  if (auto b = take_locked()) {
    lock.unlock();
    space_.notify_all();
    deliver(std::move(*b));
    return;
  }
  waiter_ = std::move(deliver);
}

EventBatch LineSplitter::take_lines(bool error_output, EventBatch reuse) {
  EventBatch batch = std::move(reuse);
  batch.error_output = error_output;
  batch.event.reset();
  batch.bytes.clear();
  batch.ends.clear();
  cut_lines([&](std::size_t end) {
    batch.ends.push_back(end);
    return true;
  });
  if (batch.ends.empty()) return batch;
  // What is held is mostly whole lines: the batch takes the buffer and the
  // short rest is copied out of it.
  const std::size_t used = batch.ends.back();
  // For "a\nbc", `ends` is {2}: the batch keeps "a\n", `pending_` becomes "bc", and `scanned_`
  // drops from 4 to 2, so "bc" is not searched again.
  std::swap(batch.bytes, pending_);
  pending_.assign(batch.bytes.begin() + static_cast<std::ptrdiff_t>(used), batch.bytes.end());
  batch.bytes.resize(used);
  scanned_ -= std::min(scanned_, used);
  return batch;
}

std::string LineSplitter::take_rest() {
  scanned_ = 0;
  std::string rest(pending_.begin(), pending_.end());
  pending_.clear();
  return rest;
}

void LineSplitter::drop_front(std::size_t n) {
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
  // `scanned_` is an offset into `pending_`, so it moves down with the bytes, stopping at 0.
  scanned_ -= std::min(scanned_, n);
}

void pump_lines(const PipeRead& read, EventChannel& channel, bool error_output) {
  LineSplitter lines;
  EventBatch spare;  // storage the consumer is done with
  while (true) {
    Result<std::size_t> n = read(lines.room(kReadBytes), kReadBytes);
    // `room` lengthened the buffer by the full read size; this trims it to what arrived, and to
    // nothing after a failure.
    lines.add(n ? *n : 0);
    if (!n && !channel.send(ChildError{"reading from the child failed: " + n.error()})) break;
    if (!n || *n == 0) {
      // The unterminated rest goes out after a failure too, behind the error event.
      if (std::string rest = lines.take_rest(); !rest.empty()) {
        EventBatch last;
        last.error_output = error_output;
        last.ends.push_back(rest.size());
        last.bytes.assign(rest.begin(), rest.end());
        channel.send(std::move(last));
      }
      break;
    }
    EventBatch batch = lines.take_lines(error_output, std::move(spare));
    // No line was completed, so the storage is kept for the next round; otherwise `send` may
    // refill `spare`.
    if (batch.empty()) spare = std::move(batch);
    else if (!channel.send(std::move(batch), &spare)) break;
  }
  // Each way out of the loop leads here; without this call the consumer would never see the end.
  channel.producer_done();
}

namespace {

// The next batch of `channel` for a coroutine: it waits without holding a
// thread, and the executor it runs on stays up meanwhile.
template <class Token>
auto async_take(EventChannel& channel, EventBatch spent, Token&& token) {
  return asio::async_initiate<Token, void(EventBatch)>(
      [&channel, spent = std::move(spent)](auto handler) mutable {
        using H = decltype(handler);
        // `std::function` needs a copyable callable, and the handler may be move-only, so it is
        // shared.
        auto shared = std::make_shared<H>(std::move(handler));
        // Counted as outstanding work, so the executor's loop stays up while it waits.
        auto ex = asio::prefer(asio::get_associated_executor(*shared), asio::execution::outstanding_work.tracked);
        channel.take(std::move(spent), [shared, ex](EventBatch b) {
          // The channel may deliver on a reader's thread; posting resumes the coroutine on its own
          // executor.
          asio::post(ex, [shared, b = std::move(b)]() mutable { (*shared)(std::move(b)); });
        });
      },
      token);
}

}  // namespace

}  // namespace detail

ChildEventStream::ChildEventStream(std::shared_ptr<detail::EventChannel> channel)
    : channel_(std::move(channel)), held_(std::make_unique<detail::EventBatch>()) {}

// A moved-from stream has a null channel, so its destructor abandons nothing.
ChildEventStream::ChildEventStream(ChildEventStream&&) noexcept = default;

ChildEventStream& ChildEventStream::operator=(ChildEventStream&& other) noexcept {
  if (this != &other) {
    // Lets go of the old channel first, so that its readers stop waiting for this stream.
    release();
    channel_ = std::move(other.channel_);
    held_ = std::move(other.held_);
    next_line_ = other.next_line_;
  }
  return *this;
}

ChildEventStream::~ChildEventStream() { release(); }

void ChildEventStream::release() {
  if (channel_) channel_->abandon();
}

bool ChildEventStream::holds_more() const { return held_ && (held_->event || next_line_ < held_->ends.size()); }

asio::awaitable<ChildEvent> ChildEventStream::next() {
  if (!holds_more()) {
    *held_ = co_await detail::async_take(*channel_, std::move(*held_), asio::use_awaitable);
    next_line_ = 0;
  }
  // The next event of the batch held; no lock, as the batch is this stream's own.
  detail::EventBatch& held = *held_;
  // Taking the event out empties the batch, so the next call asks the channel again.
  if (held.event) co_return *std::exchange(held.event, std::nullopt);
  // With `ends` {2, 5}, the second line starts at 2 and has 3 bytes.
  const std::size_t start = next_line_ == 0 ? 0 : held.ends[next_line_ - 1];
  std::string bytes(held.bytes.data() + start, held.ends[next_line_] - start);
  ++next_line_;
  if (held.error_output) co_return ErrorOutputLine{std::move(bytes)};
  co_return OutputLine{std::move(bytes)};
}

}  // namespace ws
