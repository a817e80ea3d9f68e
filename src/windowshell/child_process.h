// Child programs started by the shell and the events of their output.
#pragma once
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/execution/outstanding_work.hpp>
#include <asio/prefer.hpp>
#include <asio/awaitable.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "result.h"

namespace ws {

// The handle of a running child: it can kill the process and owns its pipes.
// Dropping the handle does not kill the process.
class CommandChild {
 public:
  virtual ~CommandChild() = default;
  // Ends the child and the processes it started (its process group, its job).
  // Once the child itself has ended, this still ends what it left running and
  // fails with "the process has already ended".
  virtual Status kill() = 0;
  // The process id the system gave the child.
  virtual int pid() const = 0;
};

struct Command {
  std::string program;  // a path, or a name looked up in PATH
  std::vector<std::string> args;
  // Added to the inherited environment in this order; each replaces an
  // inherited variable of the same name.
  std::vector<std::pair<std::string, std::string>> env;
};

// Lines are the raw bytes read, terminator included.
struct ErrorOutputLine {
  std::string bytes;
};
struct OutputLine {
  std::string bytes;
};
struct ChildError {
  std::string text;
};
struct Terminated {
  std::optional<int> code;
  std::optional<int> signal;
};
// The child has ended and both pipes are drained; repeats on every later wait.
struct EndOfStream {};

using ChildEvent = std::variant<ErrorOutputLine, OutputLine, ChildError, Terminated, EndOfStream>;

namespace detail {

// What one hand-over carries: the lines that one read of one pipe completed,
// back to back in `bytes` with the end of each in `ends`, or one other event
// (a read failure, the termination). Handing over a read at a time, not a
// line at a time, keeps a chatty child from paying a lock and a wake-up for
// every line.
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

  // Hands the next batch to `token` once there is one; at the end, a batch
  // holding EndOfStream, on every later call too. `spent` is the batch the
  // consumer is done with: its storage goes back to the producers.
  template <class Token>
  auto async_take(EventBatch spent, Token&& token) {
    return asio::async_initiate<Token, void(EventBatch)>(
        [this, spent = std::move(spent)](auto handler) mutable {
          using H = decltype(handler);
          auto shared = std::make_shared<H>(std::move(handler));
          // Counted as outstanding work, so the executor's loop stays up while it waits.
          auto ex = asio::prefer(asio::get_associated_executor(*shared), asio::execution::outstanding_work.tracked);
          auto deliver = [shared, ex](EventBatch b) {
            asio::post(ex, [shared, b = std::move(b)]() mutable { (*shared)(std::move(b)); });
          };
          std::unique_lock lock(mutex_);
          keep_spare_locked(std::move(spent));
          if (auto b = take_locked()) {
            lock.unlock();
            space_.notify_all();
            deliver(std::move(*b));
            return;
          }
          waiter_ = std::move(deliver);
        },
        token);
  }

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
  EventBatch take_lines(bool error_output, EventBatch reuse = {}) {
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
    std::swap(batch.bytes, pending_);
    pending_.assign(batch.bytes.begin() + static_cast<std::ptrdiff_t>(used), batch.bytes.end());
    batch.bytes.resize(used);
    scanned_ -= std::min(scanned_, used);
    return batch;
  }

  // The bytes after the last line; empty when the pipe ended on a terminator.
  std::string take_rest() {
    scanned_ = 0;
    std::string rest(pending_.begin(), pending_.end());
    pending_.clear();
    return rest;
  }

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
        length = piece_length(rest);
      } else {
        scanned_ = pending_.size();
        return;
      }
      start += length;
      scanned_ = std::max(scanned_, start);
      if (!line(start)) return;
    }
  }

  void drop_front(std::size_t n) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    scanned_ -= std::min(scanned_, n);
  }

  // Where to cut an over-long line: at `max_line_`, or just before a UTF-8
  // sequence that would not fit whole.
  std::size_t piece_length(std::string_view rest) const {
    const std::size_t cut = max_line_;
    for (std::size_t back = 1; back <= 3; ++back) {
      const auto c = static_cast<unsigned char>(rest[cut - back]);
      if ((c & 0xC0) == 0x80) continue;
      const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      return need > back ? cut - back : cut;
    }
    return cut;
  }

  std::size_t max_line_;
  Bytes pending_;
  std::size_t scanned_ = 0;  // bytes of `pending_` known to hold neither terminator
  std::size_t filled_ = 0;
};

// The bytes one read asks for: what a pipe holds by default.
inline constexpr std::size_t kReadBytes = 64 * 1024;

// One output pipe of a child, read to its end into `channel`, the lines of
// each read as one batch. `read(buffer, size)` returns the bytes read, 0 at
// the end of the pipe, or a failure's text; a failure ends the pipe too.
template <class Read>
void pump_lines(Read read, EventChannel& channel, bool error_output) {
  LineSplitter lines;
  EventBatch spare;  // storage the consumer is done with
  while (true) {
    Result<std::size_t> n = read(lines.room(kReadBytes), kReadBytes);
    lines.add(n ? *n : 0);
    if (!n && !channel.send(ChildError{"reading from the child failed: " + n.error()})) break;
    if (!n || *n == 0) {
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
    if (batch.empty()) spare = std::move(batch);
    else if (!channel.send(std::move(batch), &spare)) break;
  }
  channel.producer_done();
}

}  // namespace detail

// The consumer's end of one child's events, in the order the child produced them.
class ChildEventStream {
 public:
  explicit ChildEventStream(std::shared_ptr<detail::EventChannel> channel) : channel_(std::move(channel)) {}
  ChildEventStream(ChildEventStream&&) = default;
  ChildEventStream& operator=(ChildEventStream&& other) {
    if (this != &other) {
      release();
      channel_ = std::move(other.channel_);
      held_ = std::move(other.held_);
      next_line_ = other.next_line_;
    }
    return *this;
  }
  ~ChildEventStream() { release(); }

  asio::awaitable<ChildEvent> next() {
    if (!holds_more()) {
      held_ = co_await channel_->async_take(std::move(held_), asio::use_awaitable);
      next_line_ = 0;
    }
    co_return take_held();
  }

  // Whether `next` has an event at hand: one it hands out without waiting.
  bool holds_more() const { return held_.event || next_line_ < held_.ends.size(); }

 private:
  // The next event of the batch held; no lock, as the batch is this stream's own.
  ChildEvent take_held() {
    if (held_.event) return *std::exchange(held_.event, std::nullopt);
    const std::size_t start = next_line_ == 0 ? 0 : held_.ends[next_line_ - 1];
    std::string bytes(held_.bytes.data() + start, held_.ends[next_line_] - start);
    ++next_line_;
    if (held_.error_output) return ErrorOutputLine{std::move(bytes)};
    return OutputLine{std::move(bytes)};
  }

  void release() {
    if (channel_) channel_->abandon();
  }
  std::shared_ptr<detail::EventChannel> channel_;
  detail::EventBatch held_;
  std::size_t next_line_ = 0;
};

struct SpawnedChild {
  std::shared_ptr<CommandChild> child;
  ChildEventStream events;
};

// Starts `command` with its standard input, output and error on pipes, on
// the platform's process interface; no console window of its own.
Result<SpawnedChild> spawn_child(const Command& command);

}  // namespace ws
