// Routes the UI's own commands (names without "plugin:") to their handlers.
#pragma once
#include "windowshell/app.h"

namespace vantel {

// True when the call was taken; the window shell rejects the others.
bool dispatch_command(ws::App& app, ws::Invocation& inv);

}  // namespace vantel
