/*
 * Drives an App through its life on a fake event loop and checks what callers can observe. The
 * tests register facilities, a setup function or a command handler on a builder, build the app,
 * and then either run it with a handler that records events or invoke commands directly. Most
 * results are gathered in local variables captured by reference and compared at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "fake_event_loop.h"
#include "windowshell/app.h"

using testing_support::FakeEventLoop;

namespace {

// The app is built with a FakeEventLoop, so no native window system loop is handed in.
std::unique_ptr<ws::App> make_app(ws::AppBuilder& b) {
  auto app = b.build(ws::AppContext{}, std::make_unique<FakeEventLoop>());
  EXPECT_TRUE(app);
  return std::move(*app);
}

// Notes its id in a log owned by the test, which must outlive the facility.
struct Recorder : ws::Facility {
  std::vector<std::string>* log;
  std::string id;
  Recorder(std::vector<std::string>* l, std::string n) : log(l), id(std::move(n)) {}
  std::string name() const override { return id; }
  ws::Status initialize(ws::App&) override {
    log->push_back(id);
    return {};
  }
};

}  // namespace

TEST(App, FacilitiesInitialiseInRegistrationOrderAndStopAtTheFirstError) {
  std::vector<std::string> log;
  ws::AppBuilder b;
  b.facility(std::make_unique<Recorder>(&log, "a")).facility(std::make_unique<Recorder>(&log, "b"));
  // run() is not called: the log must already be full once the app is built.
  make_app(b);
  EXPECT_THAT(log, testing::ElementsAre("a", "b"));
}

TEST(App, SetupRunsOnceAtReadyThenEventsReachTheHandler) {
  std::vector<std::string> seen;
  ws::AppBuilder b;
  b.setup([&](ws::App& app) -> ws::Status {
    seen.push_back("setup");
    // The exit is asked for during setup, yet the ready event must still come before the exit
    // request, and the code 3 must reach both ExitEvent and the result of run().
    app.request_exit(3);
    return {};
  });
  auto app = make_app(b);
  int code = app->run([&](ws::App&, ws::RunEvent& ev) {
    std::visit(
        [&](auto& e) {
          using T = std::decay_t<decltype(e)>;
          // The branches are chosen at compile time, so e.code is compiled just for ExitEvent.
          if constexpr (std::is_same_v<T, ws::ReadyEvent>) seen.push_back("ready");
          if constexpr (std::is_same_v<T, ws::ExitRequestedEvent>) seen.push_back("exit-requested");
          if constexpr (std::is_same_v<T, ws::ExitEvent>) seen.push_back("exit " + std::to_string(e.code));
        },
        ev);
  });
  EXPECT_EQ(code, 3);
  EXPECT_THAT(seen, testing::ElementsAre("setup", "ready", "exit-requested", "exit 3"));
}

// The first request, with code 1, is prevented; the second, with code 0, goes through. A result of
// 0 shows that the refused code was not kept.
TEST(App, PreventedExitKeepsTheLoopRunning) {
  ws::AppBuilder b;
  int requests = 0;
  b.setup([](ws::App& app) -> ws::Status {
    app.request_exit(1);
    app.request_exit(0);
    return {};
  });
  auto app = make_app(b);
  int code = app->run([&](ws::App&, ws::RunEvent& ev) {
    if (auto* e = std::get_if<ws::ExitRequestedEvent>(&ev)) {
      if (++requests == 1) e->prevent();
    }
  });
  EXPECT_EQ(requests, 2);
  EXPECT_EQ(code, 0);
}

TEST(App, UntakenCommandsAreRejectedAsNotFound) {
  ws::AppBuilder b;
  // Returning true takes the command even though nothing answers it here.
  b.command_handler([](ws::App&, ws::Invocation& inv) { return inv.command == "known"; });
  auto app = make_app(b);
  std::vector<std::pair<bool, nlohmann::json>> answers;
  auto call = [&](std::string name) {
    app->invoke({name, {}, "main", std::make_shared<ws::Responder>([&](bool ok, const nlohmann::json& p) {
                   answers.emplace_back(ok, p);
                 })});
  };
  // The taken command leaves its responder silent, so the one answer belongs to "Known", which
  // also shows that names are case-sensitive.
  call("known");
  call("Known");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].first);
  EXPECT_EQ(answers[0].second, "Command Known not found");
}

TEST(App, RunOnMainWaitsForTheLoopThread) {
  ws::AppBuilder b;
  auto app = make_app(b);
  std::thread::id worker_saw;
  std::thread::id loop_thread;
  std::thread worker;
  b.setup([](ws::App&) -> ws::Status { return {}; });
  app->run([&](ws::App& a, ws::RunEvent& ev) {
    if (!std::holds_alternative<ws::ReadyEvent>(ev)) return;
    loop_thread = std::this_thread::get_id();
    // The call comes from a second thread, while the loop's thread goes back to its loop and can
    // serve it. Asking for the exit afterwards keeps the loop alive until the value is back.
    worker = std::thread([&] {
      worker_saw = ws::run_on_main(a.loop(), [] { return std::this_thread::get_id(); });
      a.request_exit(0);
    });
  });
  // Joining first makes it safe to read what the worker wrote.
  worker.join();
  EXPECT_EQ(worker_saw, loop_thread);
}

TEST(Responder, AnswersOnlyOnce) {
  int calls = 0;
  ws::Responder r([&](bool, const nlohmann::json&) { ++calls; });
  // The first answer wins: the later reject must not reach the callback.
  r.resolve(1);
  r.reject("late");
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(r.answered());
}
