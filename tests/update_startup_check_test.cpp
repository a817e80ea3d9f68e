/*
 * Runs the startup update check in virtual time and compares its complete log of waits, checks,
 * output lines and events. StartupRun hands the task a Timeline as its clock and builds
 * ScriptedSource objects that take one prepared result per check. When the script is used up, the
 * next check throws StopRun, which leaves the coroutine and lets the event loop run dry. A task
 * that finishes by itself is told apart by the `ended` flag. The last test uses the real runtime
 * instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <deque>

#include "fake_event_loop.h"
#include "lib/startup_update_check.h"

using testing::ElementsAre;
using CheckResult = ws::Result<std::optional<ws::AvailableUpdate>>;

namespace {

// Not derived from std::exception, so a handler for that type does not swallow it on its way out
// of the task.
struct StopRun {};

// Virtual time: each wait moves the clock on at once. A run stops at the
// first check beyond its script.
class Timeline : public ws::Sleeper {
 public:
  std::vector<std::string> log;
  long long now_s = 0;
  // Bounds the number of waits, so that a task which only waits and never checks still stops.
  int waits_left = 100;

  asio::awaitable<void> sleep(std::chrono::milliseconds d) override {
    // Tested before it is lowered: with 2 left, two waits pass and the third throws.
    if (waits_left-- == 0) throw StopRun{};
    // The clock keeps whole seconds; a wait of 2500 ms would count as 2.
    now_s += d.count() / 1000;
    log.push_back("wait " + std::to_string(d.count() / 1000) + "s");
    // Makes this function a coroutine; it completes without suspending, so no real time passes.
    co_return;
  }
  void note(const std::string& what) { log.push_back(std::to_string(now_s) + "s " + what); }
};

// Holds plain pointers to the clock and the script, both owned by the StartupRun. A source built
// later therefore goes on in the script where the previous one stopped.
class ScriptedSource : public ws::UpdateSource {
 public:
  ScriptedSource(Timeline* t, std::deque<CheckResult>* script) : timeline_(t), script_(script) {}
  CheckResult check() override {
    // Noted before the script is looked at, so the check that ends a run still appears as the last
    // log entry.
    timeline_->note("check");
    if (script_->empty()) throw StopRun{};
    auto r = std::move(script_->front());
    script_->pop_front();
    return r;
  }
  ws::Status download_and_install(const ws::AvailableUpdate&) override { return ws::error("not used"); }

 private:
  Timeline* timeline_;
  std::deque<CheckResult>* script_;
};

// A successful check that found nothing: an empty optional, not an error.
CheckResult none() { return std::optional<ws::AvailableUpdate>{}; }
CheckResult found(const char* version) {
  return std::optional<ws::AvailableUpdate>{ws::AvailableUpdate{version, std::nullopt, "https://h/p", "s", {}}};
}
CheckResult failed(const char* text) { return ws::error(text); }

// One run of the task. Fill in the script and the switches first, then call go() once; the log,
// `events` and `ended` tell what happened.
struct StartupRun {
  std::shared_ptr<Timeline> timeline = std::make_shared<Timeline>();
  std::deque<CheckResult> script;
  std::deque<ws::Status> builds;  // facility builds; empty: succeed
  bool emit_throws = false;
  int events = 0;
  // Stays false when StopRun broke the task off.
  bool ended = false;  // the task ended by itself

  // Runs the task until it ends or is stopped. The returned log belongs to the timeline, so it is
  // valid only while this object lives.
  std::vector<std::string>& go(int waits) {
    timeline->waits_left = waits;
    vantel::UpdateEnv env;
    env.make_updater = [this]() -> ws::Result<std::unique_ptr<ws::UpdateSource>> {
      // Each build takes one prepared status, and only a failed one becomes an error. Once the
      // list is used up, builds succeed.
      if (!builds.empty()) {
        auto b = builds.front();
        builds.pop_front();
        if (!b) return ws::error(b.error());
      }
      return std::unique_ptr<ws::UpdateSource>(new ScriptedSource(timeline.get(), &script));
    };
    env.emit = [this](const std::string& name, const nlohmann::json& payload) {
      timeline->note("emit " + name + " " + payload.dump());
      ++events;
      // Thrown after logging and counting, so a failing emit still leaves its trace.
      if (emit_throws) throw std::runtime_error("no window");
    };
    env.out_line = [this](const std::string& l) { timeline->note("out " + l); };
    env.err_line = [this](const std::string& l) { timeline->note("err " + l); };
    env.current_version = "2.8.3";
    asio::io_context io;
    // The handler gets a null pointer when the task returned normally. StopRun is swallowed here;
    // another exception is rethrown, leaves io.run() and fails the test.
    asio::co_spawn(io, vantel::startup_update_check(env, timeline), [this](std::exception_ptr e) {
      if (!e) {
        ended = true;
        return;
      }
      try {
        std::rethrow_exception(e);
      } catch (const StopRun&) {
      }
    });
    io.run();
    return timeline->log;
  }
};

const char* kRefused = "error sending request for url (https://vantel.app/latest.json)";

}  // namespace

// The first cycle starts after 3 s and waits 2 s and then 4 s between its three attempts, which
// puts the last one at 3 + 2 + 4 = 9 s. After 300 s more the next cycle begins at 309 s and counts
// its attempts from 1 again.
TEST(StartupUpdateCheck, AWholeCycleOfFailuresThenTheNextCycle) {
  StartupRun run;
  // Four different texts, so the summary line shows that it repeats the third error and not an
  // earlier one. The fifth check finds the script empty and stops the run.
  run.script = {failed("e1"), failed("e2"), failed(kRefused), failed("e4")};
  EXPECT_THAT(run.go(100),
              ElementsAre("wait 3s", "3s check", "3s err [updater] Check failed (attempt 1/3): e1", "wait 2s",
                          "5s check", "5s err [updater] Check failed (attempt 2/3): e2", "wait 4s", "9s check",
                          std::string("9s err [updater] Check failed (attempt 3/3): ") + kRefused,
                          std::string("9s err [updater] All 3 update check attempts failed. Last error: ") + kRefused,
                          "wait 300s", "309s check", "309s err [updater] Check failed (attempt 1/3): e4", "wait 2s", "311s check"));
  EXPECT_FALSE(run.ended);
}

TEST(StartupUpdateCheck, NoUpdateWaitsForTheNextCycle) {
  StartupRun run;
  run.script = {none(), none()};
  EXPECT_THAT(run.go(100), ElementsAre("wait 3s", "3s check", "3s out [updater] No update available (current: 2.8.3)",
                                     "wait 300s", "303s check",
                                     "303s out [updater] No update available (current: 2.8.3)", "wait 300s",
                                     "603s check"));
}

// A successful answer ends the cycle even with attempts left: after 5 s comes the long wait, so
// the next check is at 305 s.
TEST(StartupUpdateCheck, AFailureThenNoUpdateEndsTheCycleWithoutTheSummary) {
  StartupRun run;
  run.script = {failed("e1"), none(), none()};
  EXPECT_THAT(run.go(100), ElementsAre("wait 3s", "3s check", "3s err [updater] Check failed (attempt 1/3): e1",
                                     "wait 2s", "5s check", "5s out [updater] No update available (current: 2.8.3)",
                                     "wait 300s", "305s check",
                                     "305s out [updater] No update available (current: 2.8.3)", "wait 300s",
                                     "605s check"));
}

TEST(StartupUpdateCheck, AnUpdateIsAnnouncedOnceAndTheTaskEnds) {
  // A failing emit changes nothing: the log is the same and the task ends as well.
  for (bool emit_throws : {false, true}) {
    StartupRun run;
    run.emit_throws = emit_throws;
    // The second update is never fetched; a task that went on checking would announce it and fail
    // the comparison.
    run.script = {failed("e1"), found("2.9.0"), found("2.9.0")};
    EXPECT_THAT(run.go(100),
                ElementsAre("wait 3s", "3s check", "3s err [updater] Check failed (attempt 1/3): e1", "wait 2s",
                            "5s check", "5s out [updater] Update available: v2.9.0 (current: 2.8.3)",
                            R"(5s emit update-available {"notes":"","version":"2.9.0"})"));
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.events, 1);
  }
}

// A failed build is not retried after 2 s like a failed check; it costs the whole cycle, so the
// next try is at 303 s. The build after that finds the list empty and succeeds.
TEST(StartupUpdateCheck, AFacilityThatCannotBeBuiltIsRetriedEveryCycle) {
  StartupRun run;
  run.builds = {ws::error("Updater does not have any endpoints set."), ws::Status{}};
  run.script = {none()};
  EXPECT_THAT(run.go(100),
              ElementsAre("wait 3s", "3s err [updater] Failed to initialize updater: Updater does not have any endpoints set.",
                          "wait 300s", "303s check", "303s out [updater] No update available (current: 2.8.3)",
                          "wait 300s", "603s check"));
}

// Has no expectation after the start: it passes if tearing down the app with the task still
// waiting neither hangs nor crashes.
TEST(StartupUpdateCheck, TheTaskStartedOnTheRuntimeGoesAwayWithTheApp) {
  ws::AppBuilder b;
  ws::AppContext ctx;
  ctx.version = *ws::parse_semver("2.8.3");
  ctx.plugins = {{"updater", {{"endpoints", {"https://127.0.0.1:1/latest.json"}}, {"pubkey", ""}}}};
  auto app = std::move(*b.build(std::move(ctx), std::make_unique<testing_support::FakeEventLoop>()));
  vantel::start_startup_update_check(*app);
  app.reset();  // still in its first 3 s wait: ends with the runtime, no check runs
}
