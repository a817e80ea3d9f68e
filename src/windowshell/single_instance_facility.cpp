#include "single_instance_facility.h"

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

std::string SingleInstanceFacility::no_answer_text(int running_pid, std::chrono::milliseconds waited) {
  const auto ms = waited.count();
  std::string within = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
  std::string who = running_pid > 0 ? " (process " + std::to_string(running_pid) + ")" : "";
  return "another copy of the program is running" + who + " but did not answer within " + within;
}

}  // namespace ws
