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
#include <atomic>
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

// Holds one event at a time: a producer waits until the consumer took the
// previous one. The stream ends once every producer has finished and the
// slot is empty.
class EventChannel {
 public:
  explicit EventChannel(int producers) : producers_(producers) {}

  // Blocks while the slot is full; false once the consumer has gone.
  bool send(ChildEvent event);
  void producer_done();
  // The consumer went away: producers drop what they have from now on.
  void abandon();

  std::optional<ChildEvent> try_take();
  // Whether a take could succeed now; read without the lock.
  bool ready() const { return ready_.load(std::memory_order_acquire); }
  // A short busy wait for `ready()`: a fast child and its reader hand lines
  // over without a sleep and wake-up for each.
  bool spin_until_ready() const;

  template <class Token>
  auto async_take(Token&& token) {
    return asio::async_initiate<Token, void(ChildEvent)>(
        [this](auto handler) {
          using H = decltype(handler);
          auto shared = std::make_shared<H>(std::move(handler));
          // Counted as outstanding work, so the executor's loop stays up while it waits.
          auto ex = asio::prefer(asio::get_associated_executor(*shared), asio::execution::outstanding_work.tracked);
          auto deliver = [shared, ex](ChildEvent ev) {
            asio::post(ex, [shared, ev = std::move(ev)]() mutable { (*shared)(std::move(ev)); });
          };
          std::unique_lock lock(mutex_);
          if (auto ev = take_locked()) {
            lock.unlock();
            space_.notify_all();
            deliver(std::move(*ev));
            return;
          }
          waiter_ = std::move(deliver);
        },
        token);
  }

 private:
  std::optional<ChildEvent> take_locked();
  void update_ready_locked() { ready_.store(slot_.has_value() || producers_ == 0, std::memory_order_release); }

  std::mutex mutex_;
  std::condition_variable space_;
  std::optional<ChildEvent> slot_;
  std::function<void(ChildEvent)> waiter_;
  int producers_;
  bool abandoned_ = false;
  std::atomic<bool> ready_{false};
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
    pending_.append(chunk);
    std::size_t start = 0;
    bool open = true;
    while (start < pending_.size()) {
      std::string_view rest(pending_.data() + start, pending_.size() - start);
      std::size_t from = scanned_ > start ? scanned_ - start : 0;
      std::size_t end = rest.find('\n', from);
      if (end == std::string_view::npos) end = rest.find('\r', from);
      std::size_t length;
      if (end != std::string_view::npos && end < max_line_) {
        length = end + 1;
      } else if (rest.size() >= max_line_) {
        length = piece_length(rest);
      } else {
        scanned_ = pending_.size();
        break;
      }
      if (!emit(std::string(rest.substr(0, length)))) {
        open = false;
        break;
      }
      start += length;
      scanned_ = std::max(scanned_, start);
    }
    pending_.erase(0, start);
    scanned_ -= std::min(scanned_, start);
    return open;
  }
  // The bytes after the last line; empty when the pipe ended on a terminator.
  std::string take_rest() {
    scanned_ = 0;
    return std::exchange(pending_, {});
  }

 private:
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
  std::string pending_;
  std::size_t scanned_ = 0;  // bytes of `pending_` known to hold neither terminator
};

// One output pipe of a child, read to its end into `channel` as lines made
// into events by `make_event`. `read(buffer, size)` returns the bytes read,
// 0 at the end of the pipe, or a failure's text; a failure ends the pipe too.
template <class Read, class MakeEvent>
void pump_lines(Read read, EventChannel& channel, MakeEvent make_event) {
  LineSplitter lines;
  auto emit = [&](std::string line) { return channel.send(make_event(std::move(line))); };
  std::vector<char> chunk(64 * 1024);
  while (true) {
    Result<std::size_t> n = read(chunk.data(), chunk.size());
    if (!n && !channel.send(ChildError{"reading from the child failed: " + n.error()})) break;
    if (!n || *n == 0) {
      if (std::string rest = lines.take_rest(); !rest.empty()) emit(std::move(rest));
      break;
    }
    if (!lines.feed(std::string_view(chunk.data(), *n), emit)) break;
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
    }
    return *this;
  }
  ~ChildEventStream() { release(); }

  asio::awaitable<ChildEvent> next() {
    if (channel_->spin_until_ready())
      if (auto ev = channel_->try_take()) co_return std::move(*ev);
    co_return co_await channel_->async_take(asio::use_awaitable);
  }

 private:
  void release() {
    if (channel_) channel_->abandon();
  }
  std::shared_ptr<detail::EventChannel> channel_;
};

struct SpawnedChild {
  std::shared_ptr<CommandChild> child;
  ChildEventStream events;
};

// Starts `command` with its standard input, output and error on pipes, on
// the platform's process interface; no console window of its own.
Result<SpawnedChild> spawn_child(const Command& command);

}  // namespace ws
