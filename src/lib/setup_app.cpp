#include "setup_app.h"

namespace vantel {

// Window, tray and backend are not set up yet: the program only runs its loop.
ws::Status setup_app(ws::App&) { return {}; }

}  // namespace vantel
