// Child programs started by the shell and the events of their output. How
// the output is read and split is the platforms' and child_output.h's.
#pragma once
#include <asio/awaitable.hpp>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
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
class EventChannel;
struct EventBatch;
}  // namespace detail

// The consumer's end of one child's events, in the order the child produced
// them. The child's readers wait until the consumer took what they read
// before, so a stream that is not read holds the child's output up.
class ChildEventStream {
 public:
  explicit ChildEventStream(std::shared_ptr<detail::EventChannel> channel);
  ChildEventStream(ChildEventStream&&) noexcept;
  ChildEventStream& operator=(ChildEventStream&& other) noexcept;
  ~ChildEventStream();

  asio::awaitable<ChildEvent> next();
  // Whether `next` has an event at hand: one it hands out without waiting.
  bool holds_more() const;

 private:
  void release();
  std::shared_ptr<detail::EventChannel> channel_;
  std::unique_ptr<detail::EventBatch> held_;  // the batch being handed out, this stream's own
  std::size_t next_line_ = 0;
};

struct SpawnedChild {
  std::shared_ptr<CommandChild> child;
  ChildEventStream events;
};

// Starts `command` with its standard input, output and error on pipes, on
// the platform's process interface; no console window of its own. Fails on
// an environment variable name that is empty or holds "=" or a NUL.
Result<SpawnedChild> spawn_child(const Command& command);

}  // namespace ws
