/*
 * Turns tray menu picks and icon clicks into actions on the main window or the whole app.
 */
#include "tray_handlers.h"

#include "shell_state.h"
#include "windowshell/process_exit.h"

namespace vantel {

void on_tray_menu_event(ws::App& app, const ws::MenuEvent& event) {
  if (event.id == "show") {
    bring_main_to_front(app);
  } else if (event.id == "quit") {
    auto& force = app.state<ForceQuit>();
    {
      std::lock_guard lock(force.mutex);
      // Raised before the exit is requested, so a run-event handler that reads it finds it set.
      force.value = true;
    }
    // False means the loop takes no more requests, so the process is ended directly.
    if (!app.request_exit(0)) ws::exit_process(0);
  }
}

void on_tray_icon_event(ws::App& app, const ws::TrayIconEvent& event) {
  using E = ws::TrayIconEvent;
  if (event.kind == E::Kind::Click && event.button == E::Button::Left && event.state == E::ButtonState::Up)
    bring_main_to_front(app);
}

void bring_main_to_front(ws::App& app) {
  auto main = app.windows().get(ws::kMainWindowLabel);
  if (!main) return;
  (void)main->show();
  (void)main->unminimize();
  (void)main->set_focus();
}

}  // namespace vantel
