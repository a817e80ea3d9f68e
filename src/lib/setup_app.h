// The setup hook: runs once on the main thread when the event loop is ready.
#pragma once
#include "windowshell/app.h"

namespace vantel {

ws::Status setup_app(ws::App& app);

}  // namespace vantel
