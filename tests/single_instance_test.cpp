#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "fake_event_loop.h"
#include "windowshell/app.h"
#include "windowshell/linux/instance_channel.h"
#include "windowshell/single_instance_facility.h"

using testing_support::FakeEventLoop;
namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/vantel-si-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

ws::AppContext context() {
  ws::AppContext ctx;
  ctx.identifier = "com.vantel.test";
  return ctx;
}

struct Start {
  std::vector<std::string> args;
  int exit_code = -1;
  ws::SingleInstanceFacility::Options options(const std::string& folder) {
    ws::SingleInstanceFacility::Options o;
    o.folder = folder;
    o.arguments = [this] { return args; };
    o.directory = [] { return std::string("/work/here"); };
    o.exit = [this](int code) { exit_code = code; };
    return o;
  }
};

struct Received {
  std::vector<std::string> args;
  std::string cwd;
  bool on_loop_thread = false;
};

}  // namespace

TEST(SingleInstance, LaterStartHandsOverWaitsAndEndsWithZero) {
  TempDir dir;
  Received got;
  Start first{{"vantel"}};
  ws::AppBuilder a;
  a.facility(std::make_unique<ws::SingleInstanceFacility>(
      [&](ws::App& app, const std::vector<std::string>& args, const std::string& cwd) {
        got = {args, cwd, app.loop().is_loop_thread()};
      },
      first.options(dir.path)));
  auto primary = a.build(context(), std::make_unique<FakeEventLoop>());
  ASSERT_TRUE(primary) << primary.error();
  EXPECT_TRUE((*primary)->facility<ws::SingleInstanceFacility>()->is_primary());
  std::thread loop([&] { (*primary)->run(nullptr); });

  Start second{{"vantel", "vantel://install?bundle=abc"}};
  ws::AppBuilder b;
  b.facility(std::make_unique<ws::SingleInstanceFacility>(nullptr, second.options(dir.path)));
  auto copy = b.build(context(), std::make_unique<FakeEventLoop>());
  EXPECT_FALSE(copy);  // it ended inside the build, before anything else existed
  EXPECT_EQ(second.exit_code, 0);
  // Handled before the second start was let go.
  EXPECT_THAT(got.args, testing::ElementsAre("vantel", "vantel://install?bundle=abc"));
  EXPECT_EQ(got.cwd, "/work/here");
  EXPECT_TRUE(got.on_loop_thread);

  (*primary)->request_exit(0);
  loop.join();
  EXPECT_EQ(first.exit_code, -1);
}

TEST(SingleInstance, HeldLockWithNobodyAnsweringRunsAsAFullCopy) {
  TempDir dir;
  auto paths = ws::instance_paths(dir.path, "com.vantel.test");
  auto holder = ws::try_lock_instance(paths.lock);
  ASSERT_TRUE(holder);
  ASSERT_GE(*holder, 0);

  Start second{{"vantel", "vantel://install?bundle=abc"}};
  ws::AppBuilder b;
  b.facility(std::make_unique<ws::SingleInstanceFacility>(nullptr, second.options(dir.path)));
  auto copy = b.build(context(), std::make_unique<FakeEventLoop>());
  ASSERT_TRUE(copy) << copy.error();
  EXPECT_EQ(second.exit_code, -1);
  EXPECT_FALSE((*copy)->facility<ws::SingleInstanceFacility>()->is_primary());
  close(*holder);
}

TEST(SingleInstance, ACrashedFirstCopyNeverBlocksTheNextStart) {
  TempDir dir;
  auto paths = ws::instance_paths(dir.path, "com.vantel.test");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    auto fd = ws::try_lock_instance(paths.lock);
    auto listener = ws::InstanceListener::start(paths.socket, [](const std::string&) { return true; });
    char ok = (fd && *fd >= 0 && listener) ? '1' : '0';
    (void)!write(ready[1], &ok, 1);
    pause();
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(fs::exists(paths.socket));  // left behind by the crash

  Start next{{"vantel"}};
  ws::AppBuilder b;
  b.facility(std::make_unique<ws::SingleInstanceFacility>(nullptr, next.options(dir.path)));
  auto app = b.build(context(), std::make_unique<FakeEventLoop>());
  ASSERT_TRUE(app) << app.error();
  EXPECT_TRUE((*app)->facility<ws::SingleInstanceFacility>()->is_primary());
  EXPECT_EQ(next.exit_code, -1);
  close(ready[0]);
  close(ready[1]);
}

TEST(SingleInstance, LockFolderIsPrivate) {
  TempDir dir;
  const char* old = getenv("XDG_RUNTIME_DIR");
  std::string saved = old ? old : "";
  chmod(dir.path.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
  EXPECT_EQ(*ws::instance_folder("com.vantel.test"), dir.path.string());

  // A runtime folder others can enter is not used: the private fallback is.
  chmod(dir.path.c_str(), 0755);
  auto fallback = ws::instance_folder("com.vantel.test");
  ASSERT_TRUE(fallback) << fallback.error();
  EXPECT_EQ(*fallback, "/tmp/com.vantel.test-" + std::to_string(getuid()));
  struct stat st;
  ASSERT_EQ(lstat(fallback->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  rmdir(fallback->c_str());
  if (old) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
}

TEST(SingleInstance, EveryByteOfTheFolderAndTheArgumentsSurvivesTheHandOver) {
  TempDir dir;
  Received got;
  Start first{{"vantel"}};
  ws::AppBuilder a;
  a.facility(std::make_unique<ws::SingleInstanceFacility>(
      [&](ws::App&, const std::vector<std::string>& args, const std::string& cwd) { got = {args, cwd, true}; },
      first.options(dir.path)));
  auto primary = a.build(context(), std::make_unique<FakeEventLoop>());
  ASSERT_TRUE(primary) << primary.error();
  std::thread loop([&] { (*primary)->run(nullptr); });

  const std::vector<std::string> args = {"/opt/vantel|x/vantel", "vantel://install?bundle=a|b", "|", "",
                                         "not \xFF UTF-8", "two\nlines"};
  const std::string folder = "/home/me/with|bar \xFE";
  Start second{args};
  auto options = second.options(dir.path);
  options.directory = [&] { return folder; };
  ws::AppBuilder b;
  b.facility(std::make_unique<ws::SingleInstanceFacility>(nullptr, options));
  EXPECT_FALSE(b.build(context(), std::make_unique<FakeEventLoop>()));
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_EQ(got.args, args);
  EXPECT_EQ(got.cwd, folder);

  (*primary)->request_exit(0);
  loop.join();
}

TEST(SingleInstance, ALaterStartGivesUpOnAFirstCopyThatIsStoppedOrHung) {
  TempDir dir;
  const auto paths = ws::instance_paths(dir.path, "com.vantel.test");
  struct Case {
    const char* what;
    bool stopped;  // else: the copy takes the connection but its loop never handles it
  };
  for (const Case c : {Case{"stopped", true}, Case{"hung", false}}) {
    SCOPED_TRACE(c.what);
    pid_t holder = 0;
    std::unique_ptr<ws::App> hung;
    if (c.stopped) {
      int ready[2];
      ASSERT_EQ(pipe(ready), 0);
      holder = fork();
      if (holder == 0) {
        auto fd = ws::try_lock_instance(paths.lock);
        auto listener = ws::InstanceListener::start(paths.socket, [](const std::string&) { return true; });
        char ok = (fd && *fd >= 0 && listener) ? '1' : '0';
        (void)!write(ready[1], &ok, 1);
        pause();
        _exit(0);
      }
      char ok = 0;
      ASSERT_EQ(read(ready[0], &ok, 1), 1);
      ASSERT_EQ(ok, '1');
      close(ready[0]);
      close(ready[1]);
      kill(holder, SIGSTOP);
    } else {
      Start first{{"vantel"}};
      ws::AppBuilder a;
      a.facility(std::make_unique<ws::SingleInstanceFacility>([](ws::App&, const auto&, const auto&) {},
                                                              first.options(dir.path)));
      auto built = a.build(context(), std::make_unique<FakeEventLoop>());  // its loop never runs
      ASSERT_TRUE(built) << built.error();
      hung = std::move(*built);
    }

    Start second{{"vantel", "vantel://install?bundle=abc"}};
    auto options = second.options(dir.path);
    options.answer_time = std::chrono::milliseconds(1500);
    ws::AppBuilder b;
    b.facility(std::make_unique<ws::SingleInstanceFacility>(nullptr, options));
    const auto started = std::chrono::steady_clock::now();
    auto copy = b.build(context(), std::make_unique<FakeEventLoop>());
    const auto waited = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(copy);
    const std::string who = " (process " + std::to_string(c.stopped ? holder : getpid()) + ")";
    EXPECT_EQ(copy.error(), "single-instance: another copy of the program is running" + who + " but did not answer within 1500 ms");
    EXPECT_EQ(second.exit_code, -1) << "it must not end as if it had handed over";
    EXPECT_GE(waited, std::chrono::milliseconds(1400));
    EXPECT_LT(waited, std::chrono::seconds(15)) << "it waited far past its time";

    // More later starts at once than the stopped copy's socket queues: those
    // left outside the queue give up in time too.
    if (c.stopped) {
      const std::string bytes = ws::encode_handover_fields("/", {"vantel"});
      std::vector<std::thread> senders;
      std::atomic<int> timed_out{0};
      const auto crowd = std::chrono::steady_clock::now();
      for (int i = 0; i < 24; ++i)
        senders.emplace_back([&] {
          auto r = ws::send_handover(paths.socket, bytes, std::chrono::milliseconds(1500));
          if (r.outcome == ws::HandoverResult::TimedOut) ++timed_out;
        });
      for (auto& t : senders) t.join();
      EXPECT_EQ(timed_out, 24);
      EXPECT_LT(std::chrono::steady_clock::now() - crowd, std::chrono::seconds(15));
    }

    if (holder > 0) {
      kill(holder, SIGKILL);
      kill(holder, SIGCONT);
      waitpid(holder, nullptr, 0);
    }
  }
}
