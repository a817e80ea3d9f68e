// The event loop on GTK's main loop.
#pragma once
#include <memory>

#include "../event_loop.h"

namespace ws {

// GTK's loop; the display is opened by open_window_system().
Result<std::unique_ptr<EventLoop>> create_gtk_event_loop();

}  // namespace ws
