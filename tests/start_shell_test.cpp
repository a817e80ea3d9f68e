/*
 * Checks how the shell starts up and how a failed start ends. Most tests build an application
 * in-process from a minimal context and a fake event loop. Failures that come back as values are
 * compared by their error text, while fatal ones run in death tests, which expect exit code 101
 * and a message on standard error. One test launches the real program through a shell, to cover
 * the path the fakes replace.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fake_event_loop.h"
#include "lib/shell_state.h"
#include "lib/start_shell.h"
#include "windowshell/process_exit.h"

using namespace vantel;
using testing::ElementsAre;
using testing_support::FakeEventLoop;

namespace {

ws::AppContext minimal_context() {
  ws::AppContext ctx;
  ctx.product_name = "Vantel";
  return ctx;
}

ws::Result<std::unique_ptr<ws::EventLoop>> fake_loop() { return std::unique_ptr<ws::EventLoop>(new FakeEventLoop); }

// Its name and its error are kept distinct, so the test can see both in the final message:
// "broken: cannot initialise".
class FailingFacility : public ws::Facility {
 public:
  std::string name() const override { return "broken"; }
  ws::Status initialize(ws::App&) override { return ws::error("cannot initialise"); }
};

}  // namespace

TEST(StartShell, RegistersFacilitiesInStartOrder) {
  ws::AppBuilder builder = assemble_shell();
  EXPECT_THAT(builder.facility_names(),
              ElementsAre("single-instance", "dialog", "fs", "shell", "updater", "deep-link", "credentials"));
  EXPECT_TRUE(builder.has_command_handler());
  EXPECT_TRUE(builder.has_setup());
}

TEST(StartShell, SharedStateIsRegisteredBackendChildFirstAndStartsEmpty) {
  ws::AppBuilder builder = assemble_shell();
  // The keys are compared through typeid because the text name() returns differs between
  // compilers.
  EXPECT_THAT(builder.state().order(), ElementsAre(typeid(BackendChild).name(), typeid(ForceQuit).name()));

  auto app = builder.build(minimal_context(), std::make_unique<FakeEventLoop>());
  ASSERT_TRUE(app) << app.error();
  EXPECT_EQ((*app)->state<BackendChild>().child, nullptr);
  EXPECT_FALSE((*app)->state<ForceQuit>().value);
}

TEST(StartShell, BuildsTheContextOnAThreadWithAnEightMebibyteStack) {
  std::size_t stack = 0;
  bool other_thread = false;
  const auto caller = pthread_self();
  // The callback writes to locals by reference, so the checks below rely on the new thread being
  // done with them when the call returns.
  auto ctx = build_context_on_thread([&] {
    pthread_attr_t attr;
    // This GNU extension reads the attributes of the running thread, including its actual stack
    // size; the filled object has to be destroyed afterwards.
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    other_thread = !pthread_equal(pthread_self(), caller);
    return minimal_context();
  });
  ASSERT_TRUE(ctx) << ctx.error();
  EXPECT_EQ(ctx->product_name, "Vantel");
  EXPECT_TRUE(other_thread);
  EXPECT_GE(stack, kContextThreadStack);
}

TEST(StartShell, ContextThreadFailures) {
  // The explicit return type is needed because a lambda that only throws would deduce void. The
  // exception's own text, "bad", does not appear in the error.
  auto thrown = build_context_on_thread([]() -> ws::AppContext { throw std::runtime_error("bad"); });
  ASSERT_FALSE(thrown);
  EXPECT_EQ(thrown.error(), "the generated application context failed during creation");

  // A stack size the system refuses stands for a thread that cannot be created.
  auto refused = build_context_on_thread(minimal_context, 1);
  ASSERT_FALSE(refused);
  EXPECT_THAT(refused.error(), testing::StartsWith("unable to create thread with 8MiB stack: "));
}

using StartShellDeathTest = testing::Test;

TEST_F(StartShellDeathTest, FatalStartFailuresExitWith101) {
  // The threadsafe style runs the test binary afresh for each death test instead of only forking,
  // which matters when threads may be in play.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(start_shell_with([]() -> ws::AppContext { throw std::runtime_error("x"); }, fake_loop),
              testing::ExitedWithCode(101), "the generated application context failed during creation");
  // The context succeeds here, so the failure comes from the loop factory, and its "no display"
  // follows the prefix.
  EXPECT_EXIT(start_shell_with(minimal_context,
                               []() -> ws::Result<std::unique_ptr<ws::EventLoop>> { return ws::error("no display"); }),
              testing::ExitedWithCode(101), "error while building the application: no display");
}

TEST_F(StartShellDeathTest, FailingFacilityOrSetupHookExitsWith101) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A facility's failure comes back from build as a value, so the statement itself has to call
  // ws::fail to end the process.
  EXPECT_EXIT(
      {
        ws::AppBuilder b;
        b.facility(std::make_unique<FailingFacility>());
        auto app = b.build(minimal_context(), std::make_unique<FakeEventLoop>());
        if (!app) ws::fail("error while building the application: " + app.error());
      },
      testing::ExitedWithCode(101), "error while building the application: broken: cannot initialise");
  // No ws::fail call is needed for a failing setup hook: the application exits by itself.
  EXPECT_EXIT(
      {
        ws::AppBuilder b;
        b.setup([](ws::App&) -> ws::Status { return ws::error("no window"); });
        auto app = b.build(minimal_context(), std::make_unique<FakeEventLoop>());
        (*app)->run(nullptr);
      },
      testing::ExitedWithCode(101), "Failed to setup app: no window");
}

TEST(StartShell, AFirstCopyWithoutADisplayExitsWith101) {
  const char* bin = std::getenv("VANTEL_BIN");
  ASSERT_NE(bin, nullptr);
  // A runtime folder of its own: a copy already running elsewhere would take the hand-over.
  char tmpl[] = "/tmp/vantel-nodisplay-XXXXXX";
  // mkdtemp replaces the X characters in place, so the template has to be a writable array.
  const std::string run = mkdtemp(tmpl);
  // Both display variables are removed, and standard error is merged into standard output because
  // popen reads only the latter.
  std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR=") + run + " HOME=" + run + " " +
                    bin + "/vantel 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  std::array<char, 256> buf;
  while (fgets(buf.data(), buf.size(), p)) out += buf.data();
  // pclose returns a wait status rather than an exit code, hence WEXITSTATUS below.
  int status = pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 101) << out;
  EXPECT_THAT(out, testing::HasSubstr("error while building the application: cannot open display"));
  std::filesystem::remove_all(run);
}

TEST(StartShell, TheDisplayIsOpenedOnceEveryFacilityIsReady) {
  struct Loop : FakeEventLoop {
    std::vector<std::string>* log;
    // Left at its default this counts as success; the failing round assigns an error before the
    // loop is handed over.
    ws::Status result;
    ws::Status open_window_system() override {
      log->push_back("display");
      return result;
    }
  };
  struct Recording : ws::Facility {
    std::string label;
    std::vector<std::string>* log;
    std::string name() const override { return label; }
    ws::Status initialize(ws::App&) override {
      log->push_back(label);
      return {};
    }
  };
  for (bool opens : {true, false}) {
    // Declared before the builder, loop and application, which hold pointers to it, so it is
    // destroyed after them.
    std::vector<std::string> log;
    ws::AppBuilder b;
    for (const char* f : {"single-instance", "deep-link"}) {
      auto r = std::make_unique<Recording>();
      r->label = f;
      r->log = &log;
      b.facility(std::move(r));
    }
    auto loop = std::make_unique<Loop>();
    loop->log = &log;
    if (!opens) loop->result = ws::error("cannot open display: DISPLAY is not set");
    auto app = b.build(minimal_context(), std::move(loop));
    // The order is the same in both rounds: a display that fails to open is still tried last,
    // after both facilities.
    EXPECT_THAT(log, ElementsAre("single-instance", "deep-link", "display"));
    EXPECT_EQ(app.ok(), opens);
    if (!opens) EXPECT_EQ(app.error(), "cannot open display: DISPLAY is not set");
  }
}
