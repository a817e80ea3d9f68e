// The event loop on GTK's main loop.
#pragma once
#include <memory>

#include "../event_loop.h"

namespace ws {

// Fails when GTK cannot start, for instance with no display to open.
Result<std::unique_ptr<EventLoop>> create_gtk_event_loop();

}  // namespace ws
