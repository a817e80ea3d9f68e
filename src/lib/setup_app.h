// The setup hook: runs once on the main thread when the event loop is ready.
// It opens window "main", builds the tray, starts vantel-backend and the
// background tasks that watch it and look for updates. The window comes
// first and the rest waits until it is on screen, so that until then nothing
// the bare window would not do takes the main thread.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "backend_launch.h"
#include "windowshell/app.h"
#include "windowshell/desktop.h"
#include "windowshell/platform.h"

namespace vantel {

using EnvLookup = ws::platform::EnvLookup;

// The per-user data folder: the platform's application-data folder joined
// with the application identifier. Never created here.
ws::Result<std::filesystem::path> resolve_data_dir(const EnvLookup& getenv = ::getenv);

ws::WindowOptions main_window_options();
std::vector<ws::MenuItem> tray_menu_items();

// What setup_app works with; tests put doubles in.
struct SetupEnvironment {
  ws::Desktop* desktop = nullptr;
  std::function<ws::Result<std::filesystem::path>()> data_dir;
  BackendLocator locate_backend;
  std::function<void(ws::App&, std::string data_dir, ws::ChildEventStream events)> start_supervisor;
  std::function<void(ws::App&)> start_update_check;
  // Runs the steps after window "main" (icon, tray, backend, tasks); at once when empty.
  std::function<void(ws::App&, ws::Window& main, std::function<void()> rest)> after_window;
};

// The GTK desktop, the real folder and backend, the supervisor on the app's runtime.
SetupEnvironment default_setup_environment();

// A failure of a step after the window that `after_window` ran later ends
// the program as the hook's own error does.
ws::Status setup_app_with(ws::App& app, const SetupEnvironment& env);
ws::Status setup_app(ws::App& app);

}  // namespace vantel
