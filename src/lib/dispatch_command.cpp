#include "dispatch_command.h"

namespace vantel {

// No command is offered yet, so every call is left to the "not found" answer.
bool dispatch_command(ws::App&, ws::Invocation&) { return false; }

}  // namespace vantel
