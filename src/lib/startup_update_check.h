// The background task that looks for a newer release from start-up on.
#pragma once
#include <asio/awaitable.hpp>
#include <memory>

#include "update_commands.h"
#include "windowshell/app.h"
#include "windowshell/sleeper.h"

namespace vantel {

// Waits 3 s, then runs cycles of up to three checks (2 s and 4 s after
// failures) with 300 s between cycles, until one finds an update and announces it.
asio::awaitable<void> startup_update_check(UpdateEnv env, std::shared_ptr<ws::Sleeper> sleeper);

// Starts the task on the app's runtime with real timers; the setup step calls it.
void start_startup_update_check(ws::App& app);

}  // namespace vantel
