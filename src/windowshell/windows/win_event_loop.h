// The event loop on the Win32 message loop of the thread that made it.
#pragma once
#include <memory>

#include "../event_loop.h"

namespace ws {

Result<std::unique_ptr<EventLoop>> create_win_event_loop();

}  // namespace ws
