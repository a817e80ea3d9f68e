/*
 * Feeds run events and second-start arguments into the shell's handlers and checks three traces:
 * whether the event ended up prevented, which window calls were made, and how often the backend
 * child was killed. Shell builds a ws::App over a fake event loop, and its fake windows append
 * their calls to one shared log. Some tests call the handler directly with a hand-made event.
 * Others run the loop and forward each event, so requests, posted tasks and the final exit follow
 * one another as the app delivers them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "child_programs.h"
#include "fake_event_loop.h"
#include "lib/run_events.h"
#include "lib/shell_state.h"
#include "windowshell/deep_link_facility.h"

using testing_support::FakeEventLoop;

namespace {

// Writes "name.call" to a log it doesn't own, so the log must outlive the window. set_icon
// succeeds without a log entry.
struct FakeWindow : ws::Window {
  std::string name;
  std::vector<std::string>* log;
  bool fail = false;
  FakeWindow(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
  std::string label() const override { return name; }
  ws::Status step(const std::string& what) {
    // Logged before the failure check, so a call that returns an error still shows up in the log.
    log->push_back(name + "." + what);
    if (fail) return ws::error("window gone");
    return {};
  }
  ws::Status show() override { return step("show"); }
  ws::Status hide() override { return step("hide"); }
  ws::Status unminimize() override { return step("unminimize"); }
  ws::Status set_focus() override { return step("focus"); }
  ws::Status set_icon(const ws::Image&) override { return {}; }
  bool is_visible() const override { return true; }
  ws::WindowInfo info() const override { return {}; }
  ws::Status toggle_maximize() override { return step("toggle_maximize"); }
};

struct FakeChild : ws::CommandChild {
  int* kills;
  bool fail;
  FakeChild(int* k, bool f) : kills(k), fail(f) {}
  ws::Status kill() override {
    // Counts attempts, not successes: a kill that returns an error still adds one.
    ++*kills;
    if (fail) return ws::error("no such process");
    return {};
  }
  int pid() const override { return 4242; }
};

// The windows keep a pointer to log. It is declared before app so that it is destroyed after it,
// and moving a Shell would leave the windows pointing at the old object.
struct Shell {
  std::vector<std::string> log;
  std::unique_ptr<ws::App> app;

  explicit Shell(std::vector<std::string> args = {"vantel"}) {
    ws::AppBuilder b;
    b.facility(std::make_unique<ws::DeepLinkFacility>([args] { return args; }));
    b.manage<vantel::BackendChild>().manage<vantel::ForceQuit>();
    ws::AppContext ctx;
    ctx.plugins = {{"deep-link", {{"desktop", {{"schemes", {"vantel"}}}}}}};
    auto built = b.build(ctx, std::make_unique<FakeEventLoop>());
    EXPECT_TRUE(built) << built.error();
    app = std::move(*built);
    app->windows().add(std::make_shared<FakeWindow>("main", &log));
    app->windows().add(std::make_shared<FakeWindow>("other", &log));
  }
  void force_quit() { app->state<vantel::ForceQuit>().value = true; }
};

}  // namespace

TEST(RunEvents, ExitRequestsAndClosesFollowForceQuit) {
  struct Case {
    const char* name;
    bool force_quit;
    ws::RunEvent event;
    bool prevented;
    std::vector<std::string> window_calls;
  };
  // Only the exact label "main" is held back, and only while ForceQuit is false: "main" gives
  // prevented and one "main.hide", while "Main" and "other" close normally with an empty log.
  const std::vector<Case> cases = {
      {"exit request without quit", false, ws::ExitRequestedEvent{0}, true, {}},
      {"exit request with any code", false, ws::ExitRequestedEvent{std::nullopt}, true, {}},
      {"exit request after quit", true, ws::ExitRequestedEvent{0}, false, {}},
      {"close of main hides it", false, ws::CloseRequestedEvent{"main"}, true, {"main.hide"}},
      {"close of main after quit", true, ws::CloseRequestedEvent{"main"}, false, {}},
      {"close of another window", false, ws::CloseRequestedEvent{"other"}, false, {}},
      {"label compared exactly", false, ws::CloseRequestedEvent{"Main"}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Shell shell;
    if (c.force_quit) shell.force_quit();
    ws::RunEvent ev = c.event;
    vantel::on_run_event(*shell.app, ev);
    // Works for whichever event the variant holds: types without a prevented field count as not
    // prevented.
    bool prevented = std::visit(
        [](auto& e) {
          if constexpr (requires { e.prevented; }) return e.prevented;
          return false;
        },
        ev);
    EXPECT_EQ(prevented, c.prevented);
    EXPECT_EQ(shell.log, c.window_calls);
  }
}

TEST(RunEvents, CloseStaysPreventedWhenHidingFailsOrMainIsGone) {
  Shell shell;
  shell.app->windows().add([&] {
    auto w = std::make_shared<FakeWindow>("main", &shell.log);
    w->fail = true;
    return w;
  }());
  ws::RunEvent ev = ws::CloseRequestedEvent{"main"};
  vantel::on_run_event(*shell.app, ev);
  EXPECT_TRUE(std::get<ws::CloseRequestedEvent>(ev).prevented);

  // With no window left to hide, the close request must still come back prevented.
  shell.app->windows().remove("main");
  ws::RunEvent again = ws::CloseRequestedEvent{"main"};
  vantel::on_run_event(*shell.app, again);
  EXPECT_TRUE(std::get<ws::CloseRequestedEvent>(again).prevented);
}

TEST(RunEvents, ExitTakesTheBackendOutAndKillsItOnce) {
  for (bool kill_fails : {false, true}) {
    SCOPED_TRACE(kill_fails ? "kill fails" : "kill works");
    Shell shell;
    int kills = 0;
    shell.app->state<vantel::BackendChild>().child = std::make_shared<FakeChild>(&kills, kill_fails);
    ws::RunEvent ev = ws::ExitEvent{0};
    vantel::on_run_event(*shell.app, ev);
    EXPECT_EQ(kills, 1);
    // The slot is emptied even when kill() fails, which is why the second exit event below leaves
    // the count at 1.
    EXPECT_EQ(shell.app->state<vantel::BackendChild>().child, nullptr);
    // A second exit finds nothing left to kill.
    vantel::on_run_event(*shell.app, ev);
    EXPECT_EQ(kills, 1);
  }
}

TEST(RunEvents, ExitEndsTheRealBackendWithWhatItStarted) {
  testing_support::ScratchDir dir;
  const auto pid_file = dir.path() / "started";
  // "sh" fills $0, so the pid file is $1. The shell starts one sleep in the background, writes its
  // pid, then turns into a second sleep through exec, which keeps the pid that spawn_child
  // reported.
  auto spawned = ws::spawn_child(
      ws::Command{"/bin/sh", {"-c", "sleep 300 & echo $! > \"$1\"; exec sleep 300", "sh", pid_file.string()}, {}});
  ASSERT_TRUE(spawned) << spawned.error();
  // Polls for up to 250 * 20 ms = 5 s. If the file is still empty then, stoi throws and the test
  // fails.
  for (int i = 0; i < 250 && testing_support::file_text(pid_file).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const int started = std::stoi(testing_support::file_text(pid_file));
  const int backend = spawned->child->pid();

  Shell shell;
  shell.app->state<vantel::BackendChild>().child = spawned->child;
  ws::RunEvent ev = ws::ExitEvent{0};
  vantel::on_run_event(*shell.app, ev);
  // Both sleeps would last 300 s by themselves, so ending within 5 s shows that the exit event
  // ended them.
  EXPECT_TRUE(testing_support::ends_within(backend, std::chrono::seconds(5)));
  EXPECT_TRUE(testing_support::ends_within(started, std::chrono::seconds(5))) << "what the backend started still runs";
}

TEST(RunEvents, QuitThroughTheLoopKillsTheBackendAndEndsWithZero) {
  Shell shell;
  int kills = 0;
  shell.app->state<vantel::BackendChild>().child = std::make_shared<FakeChild>(&kills, false);
  int requests = 0;
  int code = shell.app->run([&](ws::App& app, ws::RunEvent& ev) {
    if (std::holds_alternative<ws::ReadyEvent>(ev)) {
      app.request_exit(1);  // prevented: ForceQuit is false
      // ForceQuit changes in a posted task, so the first request is judged while it is still
      // false. The second request then passes and ends the loop with code 0 instead of 1.
      app.loop().post([&app] {
        app.state<vantel::ForceQuit>().value = true;
        app.request_exit(0);
      });
    }
    // Counted before the handler runs, so the prevented request is included in the expected 2.
    if (std::holds_alternative<ws::ExitRequestedEvent>(ev)) ++requests;
    vantel::on_run_event(app, ev);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(requests, 2);
  EXPECT_EQ(kills, 1);
}

TEST(RunEvents, SecondStartPassesTheLinkOnAndBringsMainToFront) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> events;
  };
  // A link is passed on only when it is the sole argument after the program name and has the
  // configured scheme. The payload is a JSON array holding that one string. Main comes to the
  // front in every case, link or not.
  const std::vector<Case> cases = {
      {"link", {"vantel", "vantel://install?bundle=abc"}, {R"(["vantel://install?bundle=abc"])"}},
      {"no arguments", {"vantel"}, {}},
      {"link and one more", {"vantel", "vantel://install?bundle=abc", "--x"}, {}},
      {"https address", {"vantel", "https://example.com/"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Shell shell;
    std::vector<std::string> events;
    shell.app->add_event_sink([&](const std::string& name, const nlohmann::json& payload) {
      EXPECT_EQ(name, "deep-link://new-url");
      events.push_back(payload.dump());
    });
    shell.app->run([&](ws::App& app, ws::RunEvent& ev) {
      if (std::holds_alternative<ws::ReadyEvent>(ev)) {
        vantel::on_second_instance(app, c.args, "/somewhere");
        app.loop().post([&app] {
          app.state<vantel::ForceQuit>().value = true;
          app.request_exit(0);
        });
      }
      vantel::on_run_event(app, ev);
    });
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(shell.log, (std::vector<std::string>{"main.show", "main.unminimize", "main.focus"}));
  }
}
