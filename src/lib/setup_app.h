// The setup hook: runs once on the main thread when the event loop is ready.
// It opens window "main", builds the tray, starts vantel-backend and the
// background tasks that watch it and look for updates.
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
};

// The GTK desktop, the real folder and backend, the supervisor on the app's runtime.
SetupEnvironment default_setup_environment();

ws::Status setup_app_with(ws::App& app, const SetupEnvironment& env);
ws::Status setup_app(ws::App& app);

}  // namespace vantel
