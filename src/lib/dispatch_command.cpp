/*
 * Matches a command name against two routes and starts the matching handler as a coroutine on the
 * app's runtime, without waiting for it.
 */
#include "dispatch_command.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "ui_names.h"
#include "update_commands.h"

namespace vantel {

CommandRoutes default_command_routes() { return {check_update, install_update}; }

bool dispatch_command_with(const CommandRoutes& routes, ws::App& app, ws::Invocation& inv) {
  const CommandTask* task = nullptr;
  if (inv.command == kCheckUpdateCommand) task = &routes.check_update;
  else if (inv.command == kInstallUpdateCommand) task = &routes.install_update;
  // A route with an empty handler counts as no match, and the invocation is not moved from, so the
  // caller can still answer it.
  if (!task || !*task) return false;
  // The task owns the invocation from here and answers it when it ends.
  asio::co_spawn(app.runtime(), (*task)(app, std::move(inv)), asio::detached);
  return true;
}

bool dispatch_command(ws::App& app, ws::Invocation& inv) {
  static const CommandRoutes routes = default_command_routes();
  return dispatch_command_with(routes, app, inv);
}

}  // namespace vantel
