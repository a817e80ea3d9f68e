/*
 * Answers the UI's two update commands. Each task builds an environment of callbacks bound to the
 * app, hands a blocking body to off_runtime and answers the invocation from the coroutine once the
 * result is back. Both bodies make their own updater and ask it for a release; checking announces
 * the find and returns its version, while installing downloads it and ends in a restart that kills
 * the backend child first. Errors travel back as results or exceptions and become rejections.
 */
#include "update_commands.h"


#include "config/app_configuration.h"
#include "shell_state.h"
#include "ui_names.h"
#include "update_blocking.h"
#include "windowshell/console.h"
#include "windowshell/platform.h"

namespace vantel {
namespace {

nlohmann::json announcement(const ws::AvailableUpdate& u) {
  return {{"version", u.version}, {"notes", u.notes.value_or("")}};
}

// Stops the backend the way quitting does, then starts the (replaced) program
// file. A program that cannot start leaves the backend running.
ws::Status restart_shell(ws::App& app, const std::string& program) {
  WS_TRY(ws::platform::check_startable(program));
  if (auto* backend = app.state().try_get<BackendChild>()) {
    std::shared_ptr<ws::CommandChild> child;
    {
      std::lock_guard lock(backend->mutex);
      // Moving the pointer out under the lock leaves the slot empty, so a second caller finds no
      // child to kill, and the kill itself runs with the mutex free.
      child = std::move(backend->child);
    }
    if (child) child->kill();
  }
  return ws::platform::restart(program, ws::platform::process_arguments());
}

}  // namespace

UpdateEnv update_env(ws::App& app) {
  UpdateEnv env;
  const auto& ctx = app.context();
  // A missing "updater" entry, or plugins that are no object, becomes an empty object; the test
  // comes first because indexing a const json by an absent key is not allowed.
  nlohmann::json plugin = ctx.plugins.is_object() && ctx.plugins.contains("updater") ? ctx.plugins["updater"]
                                                                                     : nlohmann::json::object();
  // Taken now: once the file is replaced, the running program may no longer have a path.
  std::string program = ws::platform::executable_path();
  ws::SemVer version = ctx.version;
  // Everything is captured by value, since the body calls this on the thread off_runtime starts,
  // away from this function's locals.
  env.make_updater = [plugin, version, program]() -> ws::Result<std::unique_ptr<ws::UpdateSource>> {
    auto settings = ws::updater_settings_from(plugin, version);
    settings.program_path = program;
    settings.user_agent = config::updater_user_agent(version);
    WS_TRY_ASSIGN(auto u, ws::Updater::build(std::move(settings)));
    return std::unique_ptr<ws::UpdateSource>(std::move(u));
  };
  // Holds a reference, so the app must outlive every copy of this environment.
  env.emit = [&app](const std::string& event, const nlohmann::json& payload) { app.emit(event, payload); };
  env.out_line = [](const std::string& line) { ws::out_line(line); };
  env.err_line = [](const std::string& line) { ws::err_line(line); };
  env.restart = [&app, program] { return restart_shell(app, program); };
  env.current_version = version.to_string();
  return env;
}

ws::Result<nlohmann::json> run_check_update(const UpdateEnv& env) {
  WS_TRY_ASSIGN(const auto updater, env.make_updater());
  WS_TRY_ASSIGN(const auto found, updater->check());
  if (!found) return nlohmann::json(nullptr);
  try {
    env.emit(kUpdateAvailableEvent, announcement(*found));
  } catch (...) {
    // a failure to announce does not fail the command
  }
  return nlohmann::json(found->version);
}

namespace {

ws::Status install_steps(const UpdateEnv& env) {
  WS_TRY_ASSIGN(const auto updater, env.make_updater());
  WS_TRY_ASSIGN(const auto found, updater->check());
  // Finding nothing is a failure here, whereas run_check_update answers null for it.
  if (!found) return ws::error("No update available \u2014 you may already be on the latest version");
  env.err_line("[updater] install_update: downloading v" + found->version);
  WS_TRY(updater->download_and_install(*found));
  env.err_line("[updater] install_update: download complete, restarting");
  return env.restart();
}

}  // namespace

ws::Status run_install_update(const UpdateEnv& env) {
  ws::Status done = install_steps(env);
  // The UI shows the text in its toast; the console keeps it too.
  if (!done) env.err_line("[updater] install_update failed: " + done.error());
  return done;
}

asio::awaitable<void> check_update(ws::App& app, ws::Invocation inv) {
  try {
    auto env = update_env(app);
    // Named, not a temporary in the co_await: GCC 12 destroys such temporaries twice.
    std::function<ws::Result<nlohmann::json>()> job = [env] { return run_check_update(env); };
    auto r = co_await off_runtime(std::move(job));
    if (r) inv.responder->resolve(*r);
    else inv.responder->reject(r.error());
  } catch (const std::exception& e) {
    inv.responder->reject(e.what());
  }
  co_return;
}

asio::awaitable<void> install_update(ws::App& app, ws::Invocation inv) {
  try {
    auto env = update_env(app);
    std::function<ws::Status()> job = [env] { return run_install_update(env); };
    auto s = co_await off_runtime(std::move(job));
    // This command never resolves: getting here means the old program is still running, so even a
    // success status is turned into a rejection.
    inv.responder->reject(s ? std::string("the application could not be restarted") : s.error());
  } catch (const std::exception& e) {
    inv.responder->reject(e.what());
  }
  co_return;
}

}  // namespace vantel
