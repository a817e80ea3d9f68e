// Program start-up: the configuration on its own thread, the application
// assembled from its facilities and state, then the event loop.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>

#include "windowshell/app.h"

namespace vantel {

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

// Builds the context on a thread with `stack_size` bytes of stack and waits
// for it. An error holds the line to print before exiting with 101.
ws::Result<ws::AppContext> build_context_on_thread(std::function<ws::AppContext()> build,
                                                   std::size_t stack_size = kContextThreadStack);

// The facilities, shared state, command handler and setup hook, in order.
ws::AppBuilder assemble_shell();

using LoopFactory = std::function<ws::Result<std::unique_ptr<ws::EventLoop>>()>;

// Start-up with its two outside inputs given; never returns.
[[noreturn]] void start_shell_with(std::function<ws::AppContext()> build_context, LoopFactory make_loop);

// The program entry's one call.
[[noreturn]] void start_shell();

}  // namespace vantel
