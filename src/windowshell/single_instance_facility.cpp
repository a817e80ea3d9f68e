#include "single_instance_facility.h"

#include <future>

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
  WS_TRY_ASSIGN(InstanceClaim claim, platform::claim_instance(id, options_.folder, [this, &app](const Handover& h) {
                  return deliver(app, h);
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

bool SingleInstanceFacility::deliver(App& app, const Handover& h) {
  // A platform that takes hand-overs on the main thread itself (a window's
  // messages) gets them handled at once.
  if (app.loop().is_loop_thread()) {
    if (on_second_instance_) on_second_instance_(app, h.args, h.directory);
    return true;
  }
  auto done = std::make_shared<std::promise<void>>();
  auto finished = done->get_future();
  bool posted = app.loop().post([this, &app, h, done] {
    if (on_second_instance_) on_second_instance_(app, h.args, h.directory);
    done->set_value();
  });
  if (!posted) return false;
  // The loop may not run yet (start-up) or stop before it gets there.
  auto stopping = stopping_;
  while (finished.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
    if (*stopping) return false;
  try {
    finished.get();
  } catch (const std::future_error&) {
    return false;
  }
  return true;
}

}  // namespace ws
