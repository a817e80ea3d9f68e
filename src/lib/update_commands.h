// The UI's commands `check_update` and `install_update`.
#pragma once
#include <asio/awaitable.hpp>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "windowshell/app.h"
#include "windowshell/updater.h"

namespace vantel {

// What the update tasks use of the application, so tests can put their own in.
struct UpdateEnv {
  // A new facility instance from the settings: once per command, once per cycle.
  std::function<ws::Result<std::unique_ptr<ws::UpdateSource>>()> make_updater;
  std::function<void(const std::string& event, const nlohmann::json& payload)> emit;
  std::function<void(const std::string& line)> out_line;  // standard output
  std::function<void(const std::string& line)> err_line;  // standard error
  // Stops the backend child and starts the program file again; returns only on failure.
  std::function<ws::Status()> restart;
  std::string current_version;
};

// Wired to `app`: its updater settings and version, its events, the real console.
UpdateEnv update_env(ws::App& app);

// The commands' bodies. check_update answers the new version text or null.
ws::Result<nlohmann::json> run_check_update(const UpdateEnv& env);
// Returns only on failure (after success the program restarts).
ws::Status run_install_update(const UpdateEnv& env);

// The tasks the dispatcher starts: they answer the invocation when they end.
asio::awaitable<void> check_update(ws::App& app, ws::Invocation inv);
asio::awaitable<void> install_update(ws::App& app, ws::Invocation inv);

}  // namespace vantel
