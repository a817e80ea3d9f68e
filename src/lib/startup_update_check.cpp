/*
 * Looks for a newer release in the background until one is found. Each cycle makes a fresh updater
 * and runs its blocking check away from the runtime, reporting through the functions in UpdateEnv.
 * Only a found update ends the task; an answer of "no update" leads to another cycle, as failures
 * do.
 */
#include "startup_update_check.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <chrono>

#include "ui_names.h"
#include "update_blocking.h"

namespace vantel {

using namespace std::chrono_literals;

asio::awaitable<void> startup_update_check(UpdateEnv env, std::shared_ptr<ws::Sleeper> sleeper) {
  const std::string current = env.current_version;
  co_await sleeper->sleep(3s);
  while (true) {
    auto updater = env.make_updater();
    if (!updater) {
      env.err_line("[updater] Failed to initialize updater: " + updater.error());
      co_await sleeper->sleep(300s);
      continue;
    }
    bool found = false;
    bool answered = false;
    std::string last_error;
    for (int attempt = 1; attempt <= 3; ++attempt) {
      // Borrowed from `updater`, which stays alive in the coroutine while the job runs.
      ws::UpdateSource* source = updater->get();
      // Named, not a temporary in the co_await: GCC 12 destroys such temporaries twice.
      std::function<ws::Result<std::optional<ws::AvailableUpdate>>()> job = [source] { return source->check(); };
      auto result = co_await off_runtime(std::move(job));
      // The result tells whether the check worked, the optional inside it whether there is an
      // update.
      if (result && *result) {
        const auto& u = **result;
        env.out_line("[updater] Update available: v" + u.version + " (current: " + current + ")");
        try {
          env.emit(kUpdateAvailableEvent, {{"version", u.version}, {"notes", u.notes.value_or("")}});
        } catch (...) {
          // not announced: the UI hears of it at the next start or from check_update
        }
        found = true;
        answered = true;
        break;
      }
      if (result) {
        env.out_line("[updater] No update available (current: " + current + ")");
        answered = true;
        break;
      }
      last_error = result.error();
      env.err_line("[updater] Check failed (attempt " + std::to_string(attempt) + "/3): " + last_error);
      // The shift doubles the wait: 1 << 1 gives 2 s, 1 << 2 gives 4 s. The third failure skips it
      // and goes on to the cycle's long wait.
      if (attempt < 3) co_await sleeper->sleep(std::chrono::seconds(1 << attempt));
    }
    if (!answered) env.err_line("[updater] All 3 update check attempts failed. Last error: " + last_error);
    if (found) co_return;
    // Releases the updater before the long wait instead of holding it for 300 s.
    updater->reset();
    co_await sleeper->sleep(300s);
  }
}

void start_startup_update_check(ws::App& app) {
  asio::co_spawn(app.runtime(), startup_update_check(update_env(app), std::make_shared<ws::TimerSleeper>()),
                 asio::detached);
}

}  // namespace vantel
