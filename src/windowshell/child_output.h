// How a child's output becomes its events, for the platforms' child
// processes (linux/, windows/) and the stream of child_process.h: the line
// splitter, the channel that holds one batch of events at a time, and the
// pump that reads one pipe into it. Not part of the child-process interface.
#pragma once
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "child_process.h"
#include "result.h"
#include "utf8.h"

namespace ws::detail {

// Grows without zero-filling: a read fills what it adds.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) {}
  template <class U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using Bytes = std::vector<char, UninitializedAllocator<char>>;

// What one hand-over carries: the lines that one read of one pipe completed,
// back to back in `bytes` with the end of each in `ends`, or one other event
// (a read failure, the termination). Handing over a read at a time, not a
// line at a time, keeps a chatty child from paying a lock and a wake-up for
// every line.
struct EventBatch {
  bool error_output = false;  // lines of standard error, else of standard output
  Bytes bytes;
  std::vector<std::size_t> ends;
  std::optional<ChildEvent> event;

  static EventBatch of(ChildEvent e) {
    EventBatch b;
    b.event = std::move(e);
    return b;
  }
  bool empty() const { return !event && ends.empty(); }
};

// Holds one batch at a time: a producer sleeps until the consumer took the
// previous one. The stream ends once every producer has finished and the
// slot is empty.
class EventChannel {
 public:
  explicit EventChannel(int producers) : producers_(producers) {}

  // Sleeps while the slot is full; false once the consumer has gone. With
  // `spare`, hands back the storage of a batch the consumer is done with.
  bool send(EventBatch batch, EventBatch* spare = nullptr);
  bool send(ChildEvent event) { return send(EventBatch::of(std::move(event))); }
  void producer_done();
  // The consumer went away: producers drop what they have from now on.
  void abandon();

  // Hands the next batch to `deliver` once there is one, at once when there
  // is one now; at the end, a batch holding EndOfStream, on every later call
  // too. `spent` is the batch the consumer is done with: its storage goes
  // back to the producers. `deliver` may run on a producer's thread.
  void take(EventBatch spent, std::function<void(EventBatch)> deliver);

 private:
  std::optional<EventBatch> take_locked();
  void keep_spare_locked(EventBatch spent);

  std::mutex mutex_;
  std::vector<EventBatch> spares_;
  std::condition_variable space_;
  std::optional<EventBatch> slot_;
  std::function<void(EventBatch)> waiter_;
  int producers_;
  bool abandoned_ = false;
};

// The longest line handed on whole. A child that writes more without a line
// break gets its bytes in pieces of this size, so nothing is lost and what is
// held for one pipe stays bounded.
inline constexpr std::size_t kMaxLineBytes = 1 << 20;

// Splits the bytes of one pipe into lines as they arrive: a line feed ends a
// line; a carriage return ends one when no line feed is among the bytes read
// so far; what is left at the close is a last line. A line longer than
// `max_line` comes as pieces of at most that size, cut between UTF-8 sequences.
class LineSplitter {
 public:
  explicit LineSplitter(std::size_t max_line = kMaxLineBytes) : max_line_(std::max<std::size_t>(max_line, 4)) {}

  // Hands every complete line of `chunk` to `emit` (terminator included);
  // false once `emit` returned false.
  template <class Emit>
  bool feed(std::string_view chunk, Emit&& emit) {
    pending_.insert(pending_.end(), chunk.begin(), chunk.end());
    std::size_t start = 0;
    bool open = true;
    cut_lines([&](std::size_t end) {
      if (!emit(std::string(pending_.data() + start, end - start))) return open = false;
      start = end;
      return true;
    });
    drop_front(start);
    return open;
  }

  // Room for `size` more bytes at the end of what is held, for a read to fill;
  // `add(n)` then keeps the first `n` of them.
  char* room(std::size_t size) {
    filled_ = pending_.size();
    pending_.resize(filled_ + size);
    return pending_.data() + filled_;
  }
  void add(std::size_t n) { pending_.resize(filled_ + n); }

  // The lines completed so far, as one batch (empty when none is), in the
  // storage of `reuse`.
  EventBatch take_lines(bool error_output, EventBatch reuse = {});

  // The bytes after the last line; empty when the pipe ended on a terminator.
  std::string take_rest();

 private:
  // Calls `line(end)` with the end of each complete line in `pending_`, in
  // order, until it returns false; leaves `scanned_` past what was searched.
  template <class Line>
  void cut_lines(Line&& line) {
    std::size_t start = 0;
    bool no_lf = false;  // no line feed anywhere after `start`: look for carriage returns only
    while (start < pending_.size()) {
      std::string_view rest(pending_.data() + start, pending_.size() - start);
      std::size_t from = scanned_ > start ? scanned_ - start : 0;
      std::size_t end = no_lf ? std::string_view::npos : rest.find('\n', from);
      if (end == std::string_view::npos) {
        no_lf = true;
        end = rest.find('\r', from);
      }
      std::size_t length;
      if (end != std::string_view::npos && end < max_line_) {
        length = end + 1;
      } else if (rest.size() >= max_line_) {
        length = utf8_cut(rest, max_line_);
      } else {
        scanned_ = pending_.size();
        return;
      }
      start += length;
      scanned_ = std::max(scanned_, start);
      if (!line(start)) return;
    }
  }

  void drop_front(std::size_t n);

  std::size_t max_line_;
  Bytes pending_;
  std::size_t scanned_ = 0;  // bytes of `pending_` known to hold neither terminator
  std::size_t filled_ = 0;
};

// The bytes one read asks for: what a pipe holds by default.
inline constexpr std::size_t kReadBytes = 64 * 1024;

// Reads one pipe of a child into `channel` until its end, the lines of each
// read as one batch. `read(buffer, size)` gives the bytes read, 0 at the end
// of the pipe, or a failure's text; a failure ends the pipe too.
using PipeRead = std::function<Result<std::size_t>(char* buffer, std::size_t size)>;
void pump_lines(const PipeRead& read, EventChannel& channel, bool error_output);

}  // namespace ws::detail
