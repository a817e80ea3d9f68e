/*
 * Starts several copies of the program against one temporary folder and checks which becomes the
 * primary, which hands its arguments over and exits, and which gives up. A later start sends its
 * arguments and working directory through a socket, and the first copy's loop must run for them to
 * be taken and answered. Most copies are ws::App objects in this process, with the exit call
 * replaced by a recorded code, while crashed and stopped copies are forked children. Lock and
 * socket paths come from the folder and the identifier, so both must match for two starts to meet.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <optional>
#include <thread>

#include "fake_event_loop.h"
#include "windowshell/app.h"
#include "windowshell/linux/instance_channel.h"
#include "windowshell/single_instance_facility.h"

using testing_support::FakeEventLoop;
namespace fs = std::filesystem;

namespace {

// Creates a folder of its own for each test, so locks and sockets from different tests never meet.
// The destructor removes it with whatever sockets and locks are left inside.
struct TempDir {
  fs::path path;
  TempDir() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/vantel-si-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

ws::AppContext context() {
  ws::AppContext ctx;
  // The tests that call instance_paths directly pass this same identifier; with another one they
  // would lock a different file.
  ctx.identifier = "com.vantel.test";
  return ctx;
}

// Stands for one launch of the program. exit_code stays -1 unless the facility asks to exit. The
// lambdas from options() capture this object's address, so it must neither move nor be destroyed
// while a facility can still call them.
struct Start {
  std::vector<std::string> args;
  int exit_code = -1;
  ws::SingleInstanceFacility::Options options(const std::string& folder) {
    ws::SingleInstanceFacility::Options o;
    o.folder = folder;
    o.arguments = [this] { return args; };
    o.directory = [] { return std::string("/work/here"); };
    // Records the code instead of ending the process, which is the test program itself.
    o.exit = [this](int code) { exit_code = code; };
    return o;
  }
};

struct Received {
  std::vector<std::string> args;
  std::string cwd;
  bool on_loop_thread = false;
};

// What the first copy's callback got, from its loop's thread. The later start
// is let go once its hand-over was taken, a moment before the callback runs.
class Deliveries {
 public:
  void add(Received r) {
    std::lock_guard lock(mutex_);
    got_.push_back(std::move(r));
    cv_.notify_all();
  }
  // The first `n`, or what came within a generous wait.
  std::vector<Received> wait_for(std::size_t n) {
    std::unique_lock lock(mutex_);
    // After 30 s this returns whatever has arrived, possibly less than n, so callers check the
    // size themselves.
    cv_.wait_for(lock, std::chrono::seconds(30), [&] { return got_.size() >= n; });
    return got_;
  }
  std::vector<Received> now() {
    std::lock_guard lock(mutex_);
    return got_;
  }
  ws::SingleInstanceFacility::Callback callback() {
    return [this](ws::App& app, const std::vector<std::string>& args, const std::string& cwd) {
      // Copies the arguments and notes at once whether this is the loop's thread, since that can't
      // be found out later.
      add({args, cwd, app.loop().is_loop_thread()});
    };
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Received> got_;
};

// One start of the program with the facility alone: a first copy with
// `callback`, or a later start (no callback).
ws::Result<std::unique_ptr<ws::App>> build_start(ws::SingleInstanceFacility::Callback callback,
                                                 ws::SingleInstanceFacility::Options options) {
  ws::AppBuilder b;
  b.facility(std::make_unique<ws::SingleInstanceFacility>(std::move(callback), std::move(options)));
  return b.build(context(), std::make_unique<FakeEventLoop>());
}

// A listener that takes every hand-over at once.
ws::InstanceListener::OnText answer_at_once() {
  return [](std::string, ws::HandoverAnswer answer) { answer(); };
}

}  // namespace

TEST(SingleInstance, LaterStartHandsOverWaitsAndEndsWithZero) {
  TempDir dir;
  Deliveries delivered;
  Start first{{"vantel"}};
  auto primary = build_start(delivered.callback(), first.options(dir.path));
  ASSERT_TRUE(primary) << primary.error();
  EXPECT_TRUE((*primary)->facility<ws::SingleInstanceFacility>()->is_primary());
  // The first copy answers only while its loop runs, so the loop gets its own thread and the build
  // below can block on the hand-over.
  std::thread loop([&] { (*primary)->run(nullptr); });

  Start second{{"vantel", "vantel://install?bundle=abc"}};
  auto copy = build_start(nullptr, second.options(dir.path));
  EXPECT_FALSE(copy);  // it ended inside the build, before anything else existed
  EXPECT_EQ(second.exit_code, 0);
  auto got = delivered.wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_THAT(got[0].args, testing::ElementsAre("vantel", "vantel://install?bundle=abc"));
  EXPECT_EQ(got[0].cwd, "/work/here");
  EXPECT_TRUE(got[0].on_loop_thread);

  (*primary)->request_exit(0);
  loop.join();
  EXPECT_EQ(first.exit_code, -1);
}

TEST(SingleInstance, HeldLockWithNobodyAnsweringRunsAsAFullCopy) {
  TempDir dir;
  auto paths = ws::instance_paths(dir.path, "com.vantel.test");
  // Takes the lock without starting a listener, so the second copy finds it held but has nobody to
  // talk to. A descriptor of 0 or more means the lock was obtained.
  auto holder = ws::try_lock_instance(paths.lock);
  ASSERT_TRUE(holder);
  ASSERT_GE(*holder, 0);

  Start second{{"vantel", "vantel://install?bundle=abc"}};
  ws::AppBuilder b;
  b.facility(std::make_unique<ws::SingleInstanceFacility>(nullptr, second.options(dir.path)));
  auto copy = b.build(context(), std::make_unique<FakeEventLoop>());
  ASSERT_TRUE(copy) << copy.error();
  // No exit was asked for: the copy goes on running, only not as the primary.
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
    auto listener = ws::InstanceListener::start(paths.socket, answer_at_once());
    // Reports '1' only once the lock is held and the listener is up. The parent blocks on the pipe
    // until then, so it can't kill the child too early.
    char ok = (fd && *fd >= 0 && listener) ? '1' : '0';
    (void)!write(ready[1], &ok, 1);
    pause();
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  // SIGKILL can't be caught, so no cleanup runs in the child and its socket file stays on disk.
  kill(child, SIGKILL);
  // Waits until the child is really gone, since a dying process could still hold the lock when the
  // next start tries it.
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
  // Copied because the setenv below may invalidate the pointer that getenv returned.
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
  // lstat doesn't follow links, so a symbolic link at this path would be judged by its own mode
  // and not by its target's.
  ASSERT_EQ(lstat(fallback->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  rmdir(fallback->c_str());
  if (old) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
}

TEST(SingleInstance, EveryByteOfTheFolderAndTheArgumentsSurvivesTheHandOver) {
  TempDir dir;
  Deliveries delivered;
  Start first{{"vantel"}};
  auto primary = build_start(delivered.callback(), first.options(dir.path));
  ASSERT_TRUE(primary) << primary.error();
  std::thread loop([&] { (*primary)->run(nullptr); });

  // The values contain '|', a newline, an empty string and a byte that is not valid UTF-8, so an
  // encoding that split on a separator or assumed text would change them.
  const std::vector<std::string> args = {"/opt/vantel|x/vantel", "vantel://install?bundle=a|b", "|", "",
                                         "not \xFF UTF-8", "two\nlines"};
  const std::string folder = "/home/me/with|bar \xFE";
  Start second{args};
  auto options = second.options(dir.path);
  options.directory = [&] { return folder; };
  EXPECT_FALSE(build_start(nullptr, options));
  EXPECT_EQ(second.exit_code, 0);
  auto got = delivered.wait_for(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].args, args);
  EXPECT_EQ(got[0].cwd, folder);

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
  // Both cases use the same lock and socket paths, so the stopped child has to be gone before the
  // hung copy can become the first.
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
        auto listener = ws::InstanceListener::start(paths.socket, answer_at_once());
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
      // A stopped process keeps its lock and its listening socket, and the kernel still queues
      // connections for it, so a sender can connect but gets no answer.
      kill(holder, SIGSTOP);
      // kill() returns before the copy has stopped: until it has, its listener
      // may still answer on another core.
      int stopped_status = 0;
      ASSERT_EQ(waitpid(holder, &stopped_status, WUNTRACED), holder);
      ASSERT_TRUE(WIFSTOPPED(stopped_status));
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
    // The error names the process that holds the instance. In the hung case the first copy lives
    // in this process, so that is the test's own pid.
    const std::string who = " (process " + std::to_string(c.stopped ? holder : getpid()) + ")";
    EXPECT_EQ(copy.error(), "single-instance: another copy of the program is running" + who + " but did not answer within 1500 ms");
    EXPECT_EQ(second.exit_code, -1) << "it must not end as if it had handed over";
    // Allows 100 ms less than the 1500 ms limit for timer differences, while still showing that
    // the start really waited.
    EXPECT_GE(waited, std::chrono::milliseconds(1400));
    EXPECT_LT(waited, std::chrono::seconds(15)) << "it waited far past its time";

    // More later starts at once than the stopped copy's socket queues: those
    // left outside the queue give up in time too.
    if (c.stopped) {
      const std::string bytes = ws::encode_handover_fields("/", {"vantel"});
      std::vector<std::thread> senders;
      std::atomic<int> timed_out{0};
      const auto crowd = std::chrono::steady_clock::now();
      // The senders wait side by side. One after another, 24 waits of 1.5 s would take 36 s, well
      // over the 15 s allowed below.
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
      // Reaps the child, so its lock and listener are gone before the next case starts a first
      // copy in the same folder.
      waitpid(holder, nullptr, 0);
    }
  }
}

// The answer is the running copy's last step before it acts: it reaches a
// sender that still waits, and fails once the sender has given up, so the two
// never disagree on whether the hand-over was taken.
TEST(SingleInstance, AnAnswerReachesOnlyASenderThatStillWaits) {
  TempDir dir;
  const auto paths = ws::instance_paths(dir.path, "com.vantel.test");
  // The listener's callback uses these three, so they are declared before it and destroyed after
  // it.
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<ws::HandoverAnswer> answers;
  auto listener = ws::InstanceListener::start(paths.socket, [&](std::string, ws::HandoverAnswer answer) {
    std::lock_guard lock(mutex);
    // Keeps the answer instead of calling it, which lets each case choose whether to answer before
    // or after the sender gives up.
    answers.push_back(std::move(answer));
    arrived.notify_all();
  });
  ASSERT_TRUE(listener) << listener.error();
  const std::string bytes = ws::encode_handover_fields("/", {"vantel", "vantel://install?bundle=abc"});

  struct Case {
    const char* what;
    bool answer_while_waiting;
    ws::HandoverResult::Outcome outcome;
    bool answer_delivered;
  };
  const Case cases[] = {
      {"answered while the sender waits", true, ws::HandoverResult::Handled, true},
      {"answered after the sender gave up", false, ws::HandoverResult::TimedOut, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard lock(mutex);
      // Drops the previous case's answer, so that front() below belongs to this case's sender.
      answers.clear();
    }
    // Stays empty if no hand-over arrives, which matches neither expected value and so fails the
    // final check.
    std::optional<bool> delivered;
    std::thread running_copy;
    if (c.answer_while_waiting)
      running_copy = std::thread([&] {
        std::unique_lock lock(mutex);
        if (arrived.wait_for(lock, std::chrono::seconds(20), [&] { return !answers.empty(); }))
          delivered = answers.front()();
      });
    // With 20 s to wait, the first case ends through the answer and not the clock. The 800 ms of
    // the second case run out because nobody answers until the sender has returned.
    const auto result = ws::send_handover(paths.socket, bytes, std::chrono::milliseconds(c.answer_while_waiting ? 20000 : 800));
    // Joined before delivered is read, because the other thread writes it.
    if (running_copy.joinable()) running_copy.join();
    EXPECT_EQ(result.outcome, c.outcome);
    if (!c.answer_while_waiting) {
      std::unique_lock lock(mutex);
      ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(20), [&] { return !answers.empty(); }));
      delivered = answers.front()();
    }
    EXPECT_EQ(delivered, c.answer_delivered);
  }
}

// A first copy whose loop does not run (stopped in a long task, or not yet
// running) leaves later starts unanswered: they give up and say so, and once
// the loop runs again none of them takes effect; the next one does.
TEST(SingleInstance, HandOversWhoseSendersGaveUpAreDroppedWhenTheLoopRunsAgain) {
  TempDir dir;
  Deliveries delivered;
  Start first{{"vantel"}};
  auto primary = build_start(delivered.callback(), first.options(dir.path));
  ASSERT_TRUE(primary) << primary.error();

  constexpr int kLater = 5;
  std::vector<Start> later;
  // The vector is filled completely before any options() call: those lambdas hold the address of
  // their Start, and a later push_back could move the elements.
  for (int i = 0; i < kLater; ++i) later.push_back(Start{{"vantel", "vantel://install?bundle=stale" + std::to_string(i)}});
  std::vector<std::string> errors(kLater);
  std::vector<std::thread> starts;
  for (int i = 0; i < kLater; ++i)
    starts.emplace_back([&, i] {
      auto options = later[i].options(dir.path);
      options.answer_time = std::chrono::milliseconds(1000);
      auto copy = build_start(nullptr, options);
      // Each thread writes only its own element, and the results are read after the joins, so no
      // lock is needed.
      errors[i] = copy ? "it ran as a copy of its own" : copy.error();
    });
  for (auto& t : starts) t.join();
  for (int i = 0; i < kLater; ++i) {
    // The limit of 1000 ms is reported as "1 s", whereas the 1500 ms used in an earlier test stays
    // in milliseconds.
    EXPECT_THAT(errors[i], testing::HasSubstr("but did not answer within 1 s")) << i;
    EXPECT_EQ(later[i].exit_code, -1) << i;
  }

  // The loop first runs here, after all five senders have given up, so it starts with their
  // hand-overs still pending.
  std::thread loop([&] { (*primary)->run(nullptr); });
  Start fresh{{"vantel", "vantel://install?bundle=fresh"}};
  EXPECT_FALSE(build_start(nullptr, fresh.options(dir.path)));
  EXPECT_EQ(fresh.exit_code, 0);
  // The loop takes hand-overs in the order they came: the stale ones before this.
  auto got = delivered.wait_for(1);
  ASSERT_FALSE(got.empty());
  EXPECT_THAT(got[0].args, testing::ElementsAre("vantel", "vantel://install?bundle=fresh"));
  // Leaves time for a stale hand-over to reach the callback after the fresh one, so the count of 1
  // isn't taken too early.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(delivered.now().size(), 1u) << "a later start that gave up took effect";

  (*primary)->request_exit(0);
  loop.join();
}
