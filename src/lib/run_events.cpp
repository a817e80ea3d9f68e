/*
 * Decides what closing, quitting and a second launch do to the running shell. Until ForceQuit is
 * set, closing window "main" hides it and exit requests are prevented; once it is set, both go
 * ahead. The exit event then kills the backend.
 */
#include "run_events.h"

#include <memory>

#include "shell_state.h"
#include "tray_handlers.h"
#include "windowshell/deep_link_facility.h"

namespace vantel {
namespace {

bool force_quit(ws::App& app) {
  auto& flag = app.state<ForceQuit>();
  std::lock_guard lock(flag.mutex);
  return flag.value;
}

}  // namespace

void on_run_event(ws::App& app, ws::RunEvent& event) {
  if (auto* exit = std::get_if<ws::ExitEvent>(&event)) {
    (void)exit;
    auto& backend = app.state<BackendChild>();
    std::lock_guard lock(backend.mutex);
    // Emptying the slot means that a repeated exit event finds no child to kill.
    std::shared_ptr<ws::CommandChild> child = std::move(backend.child);
    backend.child.reset();
    // Ends the backend with whatever it started. The backend may have ended
    // already; that is no reason to stop the exit.
    if (child) (void)child->kill();
    return;
  }
  if (auto* request = std::get_if<ws::ExitRequestedEvent>(&event)) {
    if (!force_quit(app)) request->prevent();
    return;
  }
  if (auto* close = std::get_if<ws::CloseRequestedEvent>(&event)) {
    if (close->window != ws::kMainWindowLabel || force_quit(app)) return;
    close->prevent();
    if (auto main = app.windows().get(ws::kMainWindowLabel)) (void)main->hide();
    return;
  }
}

void on_second_instance(ws::App& app, const std::vector<std::string>& args, const std::string&) {
  // Links in the new arguments are handled before the window comes forward; without the facility,
  // only the window step runs.
  if (auto* links = app.facility<ws::DeepLinkFacility>()) links->handle_command_line(app, args);
  bring_main_to_front(app);
}

}  // namespace vantel
