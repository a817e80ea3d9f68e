/*
 * Decides whether a page's call may run, then passes it on or rejects it through its responder. A
 * name without the "plugin:" prefix is judged by window and page address alone, the others by the
 * permission set.
 */
#include "ui_call.h"

#include "app.h"
#include "permissions.h"
#include "ui_commands.h"
#include "window.h"

namespace ws {

void handle_ui_call(App& app, UiCall call) {
  // Every path below may reject, so a call that came without a responder gets one.
  if (!call.inv.responder) call.inv.responder = std::make_shared<Responder>(nullptr);
  const std::string command = call.inv.command;
  const Caller caller{call.inv.window, call.page_url};

  if (command.rfind("plugin:", 0) != 0) {
    // The program's own commands are only for pages the shell served to "main".
    if (caller.window != kMainWindowLabel || !is_shell_page(caller.page_url))
      return call.inv.responder->reject(refusal_text(command));
    return app.invoke(std::move(call.inv));
  }

  if (!app.context().permissions) return call.inv.responder->reject(refusal_text(command));
  auto scopes = check_call(*app.context().permissions, command, caller);
  if (!scopes) return call.inv.responder->reject(scopes.error());

  // Looked up only after the permission check, so a caller without permission never gets the
  // left-out reason.
  const CommandDeclaration* declared = find_command(command);
  if (!declared || !declared->served())
    return call.inv.responder->reject("Command " + command + " is not available in this shell" +
                                      (declared ? ": " + declared->left_out_because : std::string()));
  declared->handler(app, call, *scopes);
}

}  // namespace ws
