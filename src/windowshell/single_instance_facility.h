// Keeps one running copy of the program; a second start hands its arguments
// to the first. The policy is here; the lock and the hand-over channel are
// the platform's (platform::claim_instance).
#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "facility.h"
#include "instance_role.h"

namespace ws {

class SingleInstanceFacility : public Facility {
 public:
  // Called on the main thread with a later start's arguments and working folder.
  using Callback = std::function<void(App&, const std::vector<std::string>& args, const std::string& cwd)>;

  struct Options {
    std::string folder;  // Linux: where the lock and the socket live; empty: the user's runtime folder
    std::function<std::vector<std::string>()> arguments;  // this start's command line
    std::function<std::string()> directory;               // this start's working folder
    std::function<void(int)> exit;                        // ends a start that handed over
    // How long a later start waits for the running copy to take its
    // arguments; past it, the build fails with a text that says so.
    std::chrono::milliseconds answer_time{5000};
  };

  explicit SingleInstanceFacility(Callback on_second_instance);
  SingleInstanceFacility(Callback on_second_instance, Options options);
  ~SingleInstanceFacility() override;

  std::string name() const override { return "single-instance"; }
  // First copy: takes the role and listens. Later copy: hands over, waits
  // until the first has taken it and ends with exit code 0; when nobody
  // takes hand-overs it goes on as a full copy of its own; when the first
  // copy does not answer within `answer_time`, the build fails, and the
  // first copy will not act on it.
  Status initialize(App& app) override;

  // Whether this copy holds the single-instance role and takes hand-overs.
  bool is_primary() const;

  // The failure of a later start whose running copy did not answer.
  static std::string no_answer_text(int running_pid, std::chrono::milliseconds waited);

 private:
  // Runs the callback for `handover` on the main thread once the later start
  // has heard that it was taken.
  void deliver(App& app, Handover handover, HandoverAnswer answer);

  Callback on_second_instance_;
  Options options_;
  // Set once the facility goes: a hand-over still queued on the loop is dropped.
  std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
  std::unique_ptr<InstanceRole> role_;
  bool takes_handovers_ = false;
};

}  // namespace ws
