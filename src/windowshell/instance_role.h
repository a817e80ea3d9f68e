// The single-instance role as a platform holds it: the first start of the
// program holds it for the life of the process and takes the command lines
// of later starts; a later start finds the running copy and hands its own
// over. The policy around it is SingleInstanceFacility's; the lock and the
// channel are the platform's (platform::claim_instance).
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ws {

// A later start's command line, as it reaches the running copy.
struct Handover {
  std::string directory;
  std::vector<std::string> args;  // program name first
};

struct HandoverResult {
  enum Outcome {
    Handled,   // the running copy has taken it and acts on it
    NoAnswer,  // nobody takes hand-overs there, or the copy turned it down
    TimedOut,  // a copy is there but did not answer in time (stopped or hung): it will not act on it
  } outcome;
  int peer_pid = 0;  // the running copy's process, when known
};

// Tells the later start that its hand-over was taken; false when that cannot
// reach it any more (it gave up waiting, or ended). Called once, right before
// the running copy acts, and a hand-over whose answer fails is dropped: a
// later start that reported failure never takes effect after all.
using HandoverAnswer = std::function<bool()>;

// Takes a hand-over on whatever thread the platform receives it on. It may
// keep `answer` and call it later, on another thread.
using HandoverSink = std::function<void(Handover, HandoverAnswer answer)>;

// The role, held while this lives; hand-overs reach the sink until then.
class InstanceRole {
 public:
  virtual ~InstanceRole() = default;
};

// The copy that holds the role, as a later start sees it.
class RunningCopy {
 public:
  virtual ~RunningCopy() = default;
  // Hands `handover` over and waits up to `answer_time`, all steps together,
  // for the running copy to take it.
  virtual HandoverResult hand_over(const Handover& handover, std::chrono::milliseconds answer_time) = 0;
};

// What one start found: the role is its own (and it takes hand-overs when
// `takes_handovers`), or another copy holds it, or neither can be told.
struct InstanceClaim {
  std::unique_ptr<InstanceRole> role;
  bool takes_handovers = false;
  std::unique_ptr<RunningCopy> running;
  // For the console: why this start goes on without the role, or holds it
  // without taking hand-overs.
  std::string note;
};

}  // namespace ws
