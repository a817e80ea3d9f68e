#include "child_process_facility.h"

#include <signal.h>

namespace ws {

Status ChildProcessFacility::initialize(App&) {
  // Child output is copied to the shell's own console, which may be a closed
  // pipe; such writes must fail quietly instead of ending the shell.
  signal(SIGPIPE, SIG_IGN);
  return {};
}

}  // namespace ws
