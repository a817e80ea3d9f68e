#include "run_events.h"

#include <memory>

#include "shell_state.h"
#include "windowshell/deep_link_facility.h"

#if __has_include("tray_handlers.h")
#include "tray_handlers.h"
#define VANTEL_HAS_TRAY_HANDLERS 1
#endif

namespace vantel {
namespace {

bool force_quit(ws::App& app) {
  auto& flag = app.state<ForceQuit>();
  std::lock_guard lock(flag.mutex);
  return flag.value;
}

void bring_to_front(ws::App& app) {
#ifdef VANTEL_HAS_TRAY_HANDLERS
  bring_main_to_front(app);
#else
  auto main = app.windows().get("main");
  if (!main) return;
  // Each step is tried whatever the one before it gave.
  (void)main->show();
  (void)main->unminimize();
  (void)main->set_focus();
#endif
}

}  // namespace

void on_run_event(ws::App& app, ws::RunEvent& event) {
  if (auto* exit = std::get_if<ws::ExitEvent>(&event)) {
    (void)exit;
    auto& backend = app.state<BackendChild>();
    std::lock_guard lock(backend.mutex);
    std::shared_ptr<ws::CommandChild> child = std::move(backend.child);
    backend.child.reset();
    // The child may have ended already; that is no reason to stop the exit.
    if (child) (void)child->kill();
    return;
  }
  if (auto* request = std::get_if<ws::ExitRequestedEvent>(&event)) {
    if (!force_quit(app)) request->prevent();
    return;
  }
  if (auto* close = std::get_if<ws::CloseRequestedEvent>(&event)) {
    if (close->window != "main" || force_quit(app)) return;
    close->prevent();
    if (auto main = app.windows().get("main")) (void)main->hide();
    return;
  }
}

void on_second_instance(ws::App& app, const std::vector<std::string>& args, const std::string&) {
  if (auto* links = app.facility<ws::DeepLinkFacility>()) links->handle_command_line(app, args);
  bring_to_front(app);
}

}  // namespace vantel
