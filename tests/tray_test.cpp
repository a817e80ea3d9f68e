/*
 * Feeds made-up icon events, menu ids and run-loop events to the tray handlers and judges them by
 * what they leave behind. The fake window appends a line such as main.show to a log shared with
 * the fixture, so a test sees both which calls came and in what order. Quitting is watched through
 * the run callback instead, and once through the exit code of a child process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_desktop.h"
#include "fake_event_loop.h"
#include "lib/shell_state.h"
#include "lib/tray_handlers.h"

using namespace vantel;
using testing::ElementsAre;
using testing_support::FakeWindow;
using E = ws::TrayIconEvent;

namespace {

struct TrayHandlers : testing::Test {
  std::vector<std::string> log;
  std::unique_ptr<ws::App> app;
  std::shared_ptr<FakeWindow> main;

  void SetUp() override {
    ws::AppBuilder b;
    b.manage<BackendChild>().manage<ForceQuit>();
    app = std::move(*b.build(ws::AppContext{}, std::make_unique<testing_support::FakeEventLoop>()));
    main = std::make_shared<FakeWindow>("main", &log);
    app->windows().add(main);
  }
};

E event(E::Kind kind, E::Button button = E::Button::Left, E::ButtonState state = E::ButtonState::Up) {
  E e;
  e.kind = kind;
  e.button = button;
  e.state = state;
  return e;
}

}  // namespace

TEST_F(TrayHandlers, OnlyALeftClickOnReleaseBringsMainToTheFront) {
  struct Case {
    const char* name;
    E e;
    bool brings;
  };
  // The first row is the accepted combination, and each other row changes one field of it, so a
  // failing row points at the field that was ignored.
  const Case cases[] = {
      {"left up", event(E::Kind::Click), true},
      {"left down", event(E::Kind::Click, E::Button::Left, E::ButtonState::Down), false},
      {"right up", event(E::Kind::Click, E::Button::Right), false},
      {"middle up", event(E::Kind::Click, E::Button::Middle), false},
      {"double click", event(E::Kind::DoubleClick), false},
      {"enter", event(E::Kind::Enter), false},
      {"move", event(E::Kind::Move), false},
      {"leave", event(E::Kind::Leave), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    on_tray_icon_event(*app, c.e);
    if (c.brings) EXPECT_THAT(log, ElementsAre("main.show", "main.unminimize", "main.set_focus"));
    else EXPECT_TRUE(log.empty());
  }
}

TEST_F(TrayHandlers, ShowRunsEveryStepEvenWhenEachFails) {
  main->fail_every_step = true;
  on_tray_menu_event(*app, {"show"});
  EXPECT_THAT(log, ElementsAre("main.show", "main.unminimize", "main.set_focus"));
}

TEST_F(TrayHandlers, OtherIdsAndAMissingMainDoNothing) {
  // Ids are compared exactly: a capital letter or a trailing blank already makes a different id.
  for (const char* id : {"Show", "show ", "", "other"}) on_tray_menu_event(*app, {id});
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(app->state<ForceQuit>().value);

  app->windows().remove("main");
  on_tray_menu_event(*app, {"show"});
  bring_main_to_front(*app);
  EXPECT_TRUE(log.empty());
}

TEST_F(TrayHandlers, QuitSetsForceQuitBeforeAskingToExitWithZero) {
  std::vector<std::string> seen;
  // The quit is sent from the ready callback, so the exit request and the final exit come back
  // through this same callback.
  app->run([&](ws::App& a, ws::RunEvent& ev) {
    if (std::holds_alternative<ws::ReadyEvent>(ev)) on_tray_menu_event(a, {"quit"});
    if (auto* req = std::get_if<ws::ExitRequestedEvent>(&ev)) {
      auto& force = a.state<ForceQuit>();
      std::lock_guard lock(force.mutex);
      // A request without a code would read as -1, which keeps it apart from a real zero.
      seen.push_back(std::string("exit requested, force quit ") + (force.value ? "set" : "clear") + ", code " +
                     std::to_string(req->code.value_or(-1)));
    }
    if (auto* exit = std::get_if<ws::ExitEvent>(&ev)) seen.push_back("exit " + std::to_string(exit->code));
  });
  EXPECT_THAT(seen, ElementsAre("exit requested, force quit set, code 0", "exit 0"));
}

TEST_F(TrayHandlers, QuitEndsTheProcessWithZeroWhenTheLoopTakesNoMoreRequests) {
  // This style starts the test binary anew for the child and runs the test again up to the
  // EXPECT_EXIT, so the child has its own app with a loop already quit.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  app->loop().quit();  // the loop no longer takes work
  EXPECT_EXIT(on_tray_menu_event(*app, {"quit"}), testing::ExitedWithCode(0), "");
}
