/*
 * Checks how command names are routed to asynchronous tasks and what a caller gets back. The
 * fixture's tasks wait on a latch, so a test can see that dispatching returns before any work is
 * done. Each Call carries an invocation whose responder fulfils a promise, which brings the answer
 * from the runtime's thread back to the test. The last test uses the program's own handler in
 * place of the fixture's tasks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <latch>

#include "fake_event_loop.h"
#include "lib/dispatch_command.h"

namespace {

struct Answer {
  bool ok;
  nlohmann::json payload;
};

struct Call {
  std::promise<Answer> promise;
  // Taken from the promise above, so the two members must stay in this order.
  std::future<Answer> future = promise.get_future();
  ws::Invocation inv;
  explicit Call(std::string command) {
    inv.command = std::move(command);
    inv.args = {{"ignored", true}};
    inv.window = "main";
    // The responder writes into this object, so a Call must neither move nor go away before its
    // answer. A promise takes one value only, so a second answer would throw.
    inv.responder = std::make_shared<ws::Responder>(
        [this](bool ok, const nlohmann::json& payload) { promise.set_value({ok, payload}); });
  }
  Answer wait() {
    EXPECT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    return future.get();
  }
};

class Dispatch : public testing::Test {
 protected:
  std::latch release{1};
  std::mutex mutex;
  std::vector<std::string> ran;
  // Fixed while the fixture is built on the test's thread; tasks compare their own thread with it.
  std::thread::id caller = std::this_thread::get_id();

  vantel::CommandTask task(std::string tag) {
    return [this, tag](ws::App&, ws::Invocation inv) -> asio::awaitable<void> {
      // Holds the task until the test opens the latch.
      release.wait();
      {
        std::lock_guard lock(mutex);
        // Recorded before the answer is sent, so a test that has waited for an answer also finds
        // the tag.
        ran.push_back(tag);
      }
      EXPECT_NE(std::this_thread::get_id(), caller);
      inv.responder->resolve(tag + " answered " + inv.command);
      co_return;
    };
  }

  // Positional: the check task first, then install. Declared before app, whose handler refers to
  // it.
  vantel::CommandRoutes routes{task("check"), task("install")};
  std::unique_ptr<ws::App> app = [this] {
    ws::AppBuilder b;
    b.command_handler([this](ws::App& a, ws::Invocation& inv) { return vantel::dispatch_command_with(routes, a, inv); });
    return std::move(*b.build(ws::AppContext{}, std::make_unique<testing_support::FakeEventLoop>()));
  }();

  void TearDown() override {
    release.count_down();
    app.reset();  // joins the runtime before the routes go
  }
};

}  // namespace

TEST_F(Dispatch, TheTwoNamesStartTasksAndAreTakenAtOnce) {
  Call check("check_update"), install("install_update"), again("check_update");
  EXPECT_TRUE(vantel::dispatch_command_with(routes, *app, check.inv));
  EXPECT_TRUE(vantel::dispatch_command_with(routes, *app, install.inv));
  EXPECT_TRUE(vantel::dispatch_command_with(routes, *app, again.inv));
  // Taken while the tasks are still held back.
  EXPECT_TRUE(ran.empty());
  release.count_down();
  EXPECT_EQ(check.wait().payload, "check answered check_update");
  EXPECT_EQ(install.wait().payload, "install answered install_update");
  EXPECT_EQ(again.wait().payload, "check answered check_update");
  // The order is left open because the tasks may overtake one another.
  EXPECT_THAT(ran, testing::UnorderedElementsAre("check", "check", "install"));
}

TEST_F(Dispatch, OtherNamesAreNotFound) {
  // Opened first, so a task started by mistake would run and show up in ran instead of hanging.
  release.count_down();
  // Near misses in case, spaces and line ends, and a task's tag, which is not a command name:
  // matching has to be exact.
  for (const char* name : {"Check_update", "check_update ", " install_update", "INSTALL_UPDATE", "check", "",
                           "install_update\n", "plugin:updater|check"}) {
    Call call(name);
    app->invoke(call.inv);
    auto answer = call.wait();
    EXPECT_FALSE(answer.ok) << name;
    EXPECT_EQ(answer.payload, std::string("Command ") + name + " not found");
  }
  EXPECT_TRUE(ran.empty());
}

TEST(DispatchDefaults, TheProgramsOwnHandlersAnswer) {
  ws::AppBuilder b;
  b.command_handler(vantel::dispatch_command);
  ws::AppContext ctx;
  ctx.version = *ws::parse_semver("2.8.3");
  // With no endpoints configured both commands stop at the same error, which shows that the real
  // handlers answered without needing a network.
  ctx.plugins = {{"updater", {{"endpoints", nlohmann::json::array()}, {"pubkey", ""}}}};
  auto app = std::move(*b.build(std::move(ctx), std::make_unique<testing_support::FakeEventLoop>()));
  for (const char* name : {"check_update", "install_update"}) {
    Call call(name);
    app->invoke(call.inv);
    auto answer = call.wait();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.payload, "Updater does not have any endpoints set.") << name;
  }
}
