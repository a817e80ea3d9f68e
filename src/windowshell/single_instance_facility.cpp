#include "single_instance_facility.h"

#include "app.h"
#include "console.h"
#include "platform.h"
#include "process_exit.h"

namespace ws {

SingleInstanceFacility::SingleInstanceFacility(Callback cb) : SingleInstanceFacility(std::move(cb), Options{}) {}

SingleInstanceFacility::SingleInstanceFacility(Callback cb, Options options)
    : on_second_instance_(std::move(cb)), options_(std::move(options)) {
  if (!options_.arguments) options_.arguments = platform::process_arguments;
  if (!options_.directory) options_.directory = platform::current_directory;
  if (!options_.exit) options_.exit = [](int code) { exit_process(code); };
}

SingleInstanceFacility::~SingleInstanceFacility() {
  *stopping_ = true;
  role_.reset();
}

bool SingleInstanceFacility::is_primary() const { return role_ && takes_handovers_; }

std::string SingleInstanceFacility::no_answer_text(int running_pid, std::chrono::milliseconds waited) {
  const auto ms = waited.count();
  std::string within = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
  std::string who = running_pid > 0 ? " (process " + std::to_string(running_pid) + ")" : "";
  return "another copy of the program is running" + who + " but did not answer within " + within;
}

Status SingleInstanceFacility::initialize(App& app) {
  // Without an identifier there is nothing to name the role after.
  const std::string& id = app.context().identifier;
  if (id.empty()) return {};
  WS_TRY_ASSIGN(InstanceClaim claim,
                platform::claim_instance(id, options_.folder, [this, &app](Handover h, HandoverAnswer answer) {
                  deliver(app, std::move(h), std::move(answer));
                }));
  if (!claim.note.empty()) err_line("single instance: " + claim.note);

  if (claim.running) {
    const Handover mine{options_.directory(), options_.arguments()};
    const HandoverResult sent = claim.running->hand_over(mine, options_.answer_time);
    claim.running.reset();
    if (sent.outcome == HandoverResult::Handled) {
      options_.exit(0);
      return error("handed over to the running copy");
    }
    // A copy that is there but stopped or hung: neither hand over nor start a
    // second shell beside it.
    if (sent.outcome == HandoverResult::TimedOut) return error(no_answer_text(sent.peer_pid, options_.answer_time));
    return {};  // the role is held but nobody takes hand-overs: run as a full copy
  }
  role_ = std::move(claim.role);
  takes_handovers_ = claim.takes_handovers;
  return {};
}

void SingleInstanceFacility::deliver(App& app, Handover h, HandoverAnswer answer) {
  auto act = [this, &app, h = std::move(h), answer = std::move(answer), stopping = stopping_] {
    if (*stopping) return;
    // The answer goes first, at the moment of acting: a later start that has
    // given up by now cannot be told, and its hand-over is dropped.
    if (!answer()) return;
    if (on_second_instance_) on_second_instance_(app, h.args, h.directory);
  };
  // A platform that takes hand-overs on the main thread itself (a window's
  // messages) gets them handled at once. A loop that no longer takes work
  // drops the task, and with it the connection: the later start is let go.
  if (app.loop().is_loop_thread()) act();
  else app.loop().post(std::move(act));
}

}  // namespace ws
