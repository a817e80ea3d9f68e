// Routes the UI's own commands (names without "plugin:") to their handlers.
#pragma once
#include <asio/awaitable.hpp>
#include <functional>

#include "windowshell/app.h"

namespace vantel {

using CommandTask = std::function<asio::awaitable<void>(ws::App&, ws::Invocation)>;

struct CommandRoutes {
  CommandTask check_update;
  CommandTask install_update;
};

// The program's own handlers.
CommandRoutes default_command_routes();

// Exact, case-sensitive names; a match starts its task on the app's runtime
// and is taken at once. False for every other name.
bool dispatch_command_with(const CommandRoutes& routes, ws::App& app, ws::Invocation& inv);

// True when the call was taken; the window shell rejects the others.
bool dispatch_command(ws::App& app, ws::Invocation& inv);

}  // namespace vantel
