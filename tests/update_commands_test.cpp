/*
 * Runs the check and install commands with a real updater against a local host, while events,
 * console lines and the restart are replaced by recorders in the fixture. The tests compare three
 * outlets: the value or error returned to the UI, the events, and the lines on the console. They
 * hold the two commands to different rules, since a check announces what it finds and stays quiet
 * on the console, whereas an install reports its progress and its failure there. The last test
 * goes through the app's command dispatch instead of the recorders.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures/update/update_host.h"
#include <functional>
#include <future>
#include <thread>

#include "fake_event_loop.h"
#include "lib/dispatch_command.h"
#include "lib/update_commands.h"

using namespace update_support;
using testing::ElementsAre;

namespace {

class UpdateCommands : public testing::Test {
 protected:
  UpdateHost host;
  std::vector<std::pair<std::string, nlohmann::json>> events;
  std::vector<std::string> out, err;
  int restarts = 0;
  // Returned by the recorded restart, so a test can let it fail without this process being
  // replaced.
  ws::Status restart_result;
  bool emit_throws = false;

  // The callbacks point back at the fixture, so a flag such as emit_throws takes effect when a
  // callback runs, even in an env made earlier. They must not be called after the fixture is gone.
  vantel::UpdateEnv env() {
    vantel::UpdateEnv e;
    e.make_updater = [this]() -> ws::Result<std::unique_ptr<ws::UpdateSource>> {
      return std::unique_ptr<ws::UpdateSource>(host.updater());
    };
    e.emit = [this](const std::string& name, const nlohmann::json& payload) {
      // Throws before recording, so a failed announcement leaves no entry in events.
      if (emit_throws) throw std::runtime_error("no window");
      events.emplace_back(name, payload);
    };
    e.out_line = [this](const std::string& l) { out.push_back(l); };
    e.err_line = [this](const std::string& l) { err.push_back(l); };
    e.restart = [this] {
      ++restarts;
      return restart_result;
    };
    e.current_version = "2.8.3";
    return e;
  }
};

const char* kNoUpdate = "No update available \u2014 you may already be on the latest version";

}  // namespace

TEST_F(UpdateCommands, NoUpdateAnswersNullAndInstallRefuses) {
  host.server.route("/latest.json", 204, "");
  auto r = vantel::run_check_update(env());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->is_null());
  EXPECT_TRUE(err.empty()) << "check_update writes nothing to the console";
  auto s = vantel::run_install_update(env());
  EXPECT_EQ(s.error(), kNoUpdate);
  // A refused install says so on the console too, with the UI's text.
  EXPECT_THAT(err, ElementsAre(std::string("[updater] install_update failed: ") + kNoUpdate));
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(restarts, 0);
}

TEST_F(UpdateCommands, EveryCheckThatFindsAnUpdateAnnouncesIt) {
  host.offer("v2.9.0", elf_package("x"));
  // The second round shows that the command does not remember what it has announced: the same
  // version gives a second event. The v of the offered v2.9.0 is dropped in both the answer and
  // the event.
  for (int i = 0; i < 2; ++i) {
    auto r = vantel::run_check_update(env());
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(*r, "2.9.0");
  }
  const nlohmann::json payload = {{"version", "2.9.0"}, {"notes", ""}};
  EXPECT_THAT(events, ElementsAre(std::pair<std::string, nlohmann::json>{"update-available", payload},
                                  std::pair<std::string, nlohmann::json>{"update-available", payload}));

  events.clear();
  // The last argument is JSON text, which is why the notes carry their own quotes.
  host.offer("2.9.0", elf_package("x"), nullptr, "\"Faster decks\"");
  emit_throws = true;
  auto r = vantel::run_check_update(env());
  ASSERT_TRUE(r.ok()) << "a failed announcement fails the command: " << r.error();
  emit_throws = false;
  // Its result does not matter here; the call shows that announcing works again once the callback
  // no longer throws.
  vantel::run_check_update(env());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].second["notes"], "Faster decks");
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(err.empty());
}

TEST_F(UpdateCommands, FailedDownloadLeavesTheProgramAsItWas) {
  host.offer("2.9.0", elf_package("x"));
  host.server.route("/pkg", 404, "");
  const auto before = host.app_folder();
  auto s = vantel::run_install_update(env());
  EXPECT_EQ(s.error(), "`Download request failed with status: 404 Not Found`");
  // The line about downloading comes before the request, so it is there even when the download
  // fails.
  EXPECT_THAT(err, ElementsAre("[updater] install_update: downloading v2.9.0",
                               "[updater] install_update failed: `Download request failed with status: 404 Not Found`"));
  EXPECT_EQ(host.app_folder(), before);
  EXPECT_EQ(restarts, 0);
  EXPECT_TRUE(events.empty());
}

TEST_F(UpdateCommands, InstallReplacesTheProgramThenRestarts) {
  host.offer("2.9.0", elf_package("next"));
  // A failing restart lets the command return, so its error can be compared like any other.
  restart_result = ws::error("could not restart /x: No such file or directory");
  auto s = vantel::run_install_update(env());
  EXPECT_EQ(s.error(), "could not restart /x: No such file or directory");
  EXPECT_THAT(err, ElementsAre("[updater] install_update: downloading v2.9.0",
                               "[updater] install_update: download complete, restarting",
                               "[updater] install_update failed: could not restart /x: No such file or directory"));
  EXPECT_EQ(restarts, 1);
  // The new program stays in place although the restart failed: the replacement is not undone.
  EXPECT_EQ(read_file(host.program), elf_package("next"));
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(out.empty());
}

TEST_F(UpdateCommands, UnreachableHostFailsBoth) {
  auto e = env();
  std::string dead = "https://127.0.0.1:" + std::to_string(closed_port()) + "/latest.json";
  // Replaces the factory alone; the recorders of env() stay in use. It reads dead and host by
  // reference when a command runs.
  e.make_updater = [&]() -> ws::Result<std::unique_ptr<ws::UpdateSource>> {
    auto s = host.settings();
    s.endpoints = {dead};
    return std::unique_ptr<ws::UpdateSource>(std::move(*ws::Updater::build(s)));
  };
  const std::string text = "error sending request for url (" + dead + ")";
  EXPECT_EQ(vantel::run_check_update(e).error(), text);
  EXPECT_TRUE(err.empty());
  EXPECT_EQ(vantel::run_install_update(e).error(), text);
  EXPECT_THAT(err, ElementsAre("[updater] install_update failed: " + text));
}

// Every way an install is refused or fails reaches the console as well as the UI.
TEST_F(UpdateCommands, EveryRefusedInstallWritesItsTextOnTheConsole) {
  MinisignKey other(host.dir, "other");
  struct Case {
    const char* what;
    std::function<void()> serve;
  };
  // The plain-http package already fails in the check and the others fail later, in the install,
  // so both stages have to reach the console.
  const Case cases[] = {
      {"a package signed by another key", [&] { host.offer("2.9.0", elf_package("x"), &other); }},
      {"a tampered package",
       [&] {
         host.offer("2.9.0", elf_package("x"));
         host.server.route_bytes("/pkg", 200, elf_package("y"));
       }},
      {"a plain-http package",
       [&] {
         host.server.route("/latest.json", 200,
                           nlohmann::json{{"version", "2.9.0"},
                                          {"url", "http://127.0.0.1:" + std::to_string(host.server.port()) + "/pkg"},
                                          {"signature", "s"}}
                               .dump());
       }},
      {"a package above the size limit",
       [&] {
         host.offer("2.9.0", elf_package("x"));
         // One byte above the limit, the smallest size that has to be refused.
         host.server.route_as("/pkg", {{"repeat", ws::kMaxPackageBytes + 1}});
       }},
  };
  const auto before = host.app_folder();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    err.clear();
    c.serve();
    auto s = vantel::run_install_update(env());
    ASSERT_FALSE(s.ok());
    ASSERT_FALSE(err.empty());
    // The last line is compared because a line about downloading may come before it. The text has
    // to match the returned error exactly.
    EXPECT_EQ(err.back(), "[updater] install_update failed: " + s.error());
    EXPECT_EQ(host.app_folder(), before);
    EXPECT_EQ(restarts, 0);
  }
}

TEST_F(UpdateCommands, FromTheUiCallToTheAnswerAndTheEvent) {
  // Notes given as null have to arrive in the event as an empty string.
  host.offer("2.9.0", elf_package("x"), nullptr, "null");
  ws::AppBuilder b;
  b.command_handler(vantel::dispatch_command);
  ws::AppContext ctx;
  ctx.version = *ws::parse_semver("2.8.3");
  ctx.plugins = {{"updater", {{"endpoints", {host.server.url("/latest.json")}}, {"pubkey", host.key.setting()}}}};
  auto app = std::move(*b.build(std::move(ctx), std::make_unique<testing_support::FakeEventLoop>()));
  // A promise takes one value, so this also relies on the check announcing its update once.
  std::promise<nlohmann::json> event;
  app->add_event_sink([&](const std::string& name, const nlohmann::json& payload) {
    if (name == "update-available") event.set_value(payload);
  });
  // The loop gets a thread of its own because this one blocks on the futures below.
  std::thread loop([&] { app->run([](ws::App&, ws::RunEvent&) {}); });

  std::promise<std::pair<bool, nlohmann::json>> answer;
  // The command takes no arguments, and an unknown one must not make it fail.
  app->invoke({"check_update", {{"anything", 1}}, "main",
               std::make_shared<ws::Responder>([&](bool ok, const nlohmann::json& p) { answer.set_value({ok, p}); })});
  auto a = answer.get_future();
  // The time limits turn a lost answer into a test failure instead of a hang.
  ASSERT_EQ(a.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(a.get(), (std::pair<bool, nlohmann::json>{true, "2.9.0"}));
  auto e = event.get_future();
  ASSERT_EQ(e.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(e.get(), (nlohmann::json{{"version", "2.9.0"}, {"notes", ""}}));

  // The loop has to be asked to end before the join, which would otherwise wait forever.
  app->request_exit(0);
  loop.join();
}
