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

}  // namespace ws
