#include "setup_app.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "app_icon.h"
#include "config/app_configuration.h"
#include "shell_state.h"
#include "startup_update_check.h"
#include "supervisor.h"
#include "tray_handlers.h"
#include "windowshell/platform.h"
#include "windowshell/console.h"
#include "windowshell/process_exit.h"
#include "windowshell/utf8.h"

namespace vantel {

ws::Result<std::filesystem::path> resolve_data_dir(const EnvLookup& getenv) {
  WS_TRY_ASSIGN(const std::filesystem::path base, ws::platform::user_data_folder(getenv));
  return base / config::kIdentifier;
}

ws::WindowOptions main_window_options() {
  ws::WindowOptions options;
  options.label = ws::kMainWindowLabel;
  options.title = "Vantel";
  options.url = "index.html";
  options.width = 1280;
  options.height = 800;
  options.min_width = 800;
  options.min_height = 600;
  return options;
}

std::vector<ws::MenuItem> tray_menu_items() {
  return {ws::MenuItem::item("show", "Show Vantel"), ws::MenuItem::divider(), ws::MenuItem::item("quit", "Quit")};
}

SetupEnvironment default_setup_environment() {
  SetupEnvironment env;
  env.desktop = &ws::platform::desktop();
  env.data_dir = [] { return resolve_data_dir(); };
  env.locate_backend = locate_backend;
  env.start_supervisor = [](ws::App& app, std::string data_dir, ws::ChildEventStream events) {
    asio::co_spawn(app.runtime(), supervise_backend(app, std::move(data_dir), std::move(events)), asio::detached);
  };
  env.start_update_check = start_startup_update_check;
  // Once window main is on screen: nothing holds the main thread before it
  // maps, and the backend, which takes longer to listen than the page takes
  // to show, starts while the page loads, so that the UI's first connect
  // finds it rather than waiting out the link's back-off.
  env.after_window = [](ws::App&, ws::Window& main, std::function<void()> rest) {
    main.after_mapped(std::move(rest));
  };
  return env;
}

namespace {

// The steps after window "main": its icon, the tray, the backend and the tasks.
ws::Status finish_setup(ws::App& app, const SetupEnvironment& env, const std::filesystem::path& data_dir,
                        ws::Window& window) {
  WS_TRY(window.set_icon(app_icon()));
  WS_TRY_ASSIGN(auto menu, env.desktop->create_menu(tray_menu_items()));
  WS_TRY(env.desktop->create_tray(
      app, ws::TrayOptions{"vantel-main", app_icon(), "Vantel", std::move(menu), on_tray_menu_event, on_tray_icon_event}));

  const std::string data_dir_text = ws::utf8_lossy(data_dir.string());
  auto program = env.locate_backend();
  if (!program)
    ws::fail("The backend program vantel-backend was not found beside the shell. "
             "Developers: `make build` builds it into build/bin next to vantel. Error: " +
             program.error());
  auto backend = start_backend(app, *program, data_dir_text);
  if (!backend) ws::fail("Failed to spawn backend sidecar: " + backend.error());

  {
    auto& slot = app.state<BackendChild>();
    std::lock_guard lock(slot.mutex);
    slot.child = backend->child;
  }

  env.start_supervisor(app, data_dir_text, std::move(backend->events));
  if (env.start_update_check) env.start_update_check(app);
  return {};
}

}  // namespace

ws::Status setup_app_with(ws::App& app, const SetupEnvironment& env) {
  auto data_dir = env.data_dir();
  if (!data_dir) ws::fail("Failed to resolve app data directory: " + data_dir.error());
  ws::out_line("Vantel data directory: " + data_dir->string());

  WS_TRY_ASSIGN(auto window, env.desktop->create_window(app, main_window_options()));
  if (!env.after_window) return finish_setup(app, env, *data_dir, *window);
  env.after_window(app, *window, [&app, env, dir = *data_dir, window] {
    // The same end as the hook's own error.
    if (auto st = finish_setup(app, env, dir, *window); !st) ws::fail("Failed to setup app: " + st.error());
  });
  return {};
}

ws::Status setup_app(ws::App& app) { return setup_app_with(app, default_setup_environment()); }

}  // namespace vantel
