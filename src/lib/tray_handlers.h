// The tray's menu items and icon clicks, and bringing window "main" back.
#pragma once
#include "windowshell/app.h"
#include "windowshell/tray.h"

namespace vantel {

// "show" brings "main" to the front; "quit" lets the exit through and asks for it.
void on_tray_menu_event(ws::App& app, const ws::MenuEvent& event);
// A left click, on release, brings "main" to the front; all else is ignored.
void on_tray_icon_event(ws::App& app, const ws::TrayIconEvent& event);
// Shows, un-minimises and focuses "main", each step's outcome ignored.
void bring_main_to_front(ws::App& app);

}  // namespace vantel
