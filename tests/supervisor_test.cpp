#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "child_programs.h"
#include "fake_event_loop.h"
#include "lib/shell_state.h"
#include "lib/supervisor.h"
#include "recording_doubles.h"
#include "windowshell/child_process_facility.h"

using namespace vantel;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing_support::RecordingConsole;
using testing_support::RecordingSleeper;
using testing_support::ScratchDir;

namespace {

struct Status {
  std::string phase;
  unsigned attempts;
  std::vector<std::string> logs;
  bool operator==(const Status&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Status& s) {
  os << s.phase << " " << s.attempts << " [";
  for (auto& l : s.logs) os << testing::PrintToString(l) << ",";
  return os << "]";
}

// Runs the supervisor of a real backend script until it gives up, with the
// waits recorded instead of taken.
class SupervisorRun {
 public:
  ScratchDir dir;
  std::filesystem::path program;
  RecordingConsole console;
  RecordingSleeper sleeper;
  std::vector<Status> statuses;
  std::vector<int> statuses_max_attempts;
  std::unique_ptr<ws::App> app;
  int first_pid = 0;
  bool timed_out = false;

  explicit SupervisorRun(const std::string& body) : program(dir.script("vantel-backend", body)) {
    ws::AppBuilder b;
    b.facility(std::make_unique<ws::ChildProcessFacility>());
    b.manage<BackendChild>().manage<ForceQuit>();
    auto built = b.build(ws::AppContext{}, std::make_unique<testing_support::FakeEventLoop>());
    if (!built) throw std::runtime_error(built.error());
    app = std::move(*built);
    app->add_event_sink([this](const std::string& event, const nlohmann::json& p) {
      if (event != "sidecar-status") return;
      statuses.push_back({p.at("phase"), p.at("attempts"), p.at("logs").get<std::vector<std::string>>()});
      statuses_max_attempts.push_back(p.at("maxAttempts"));
    });
  }

  // `after_first_start` runs once the first backend is up, before it is watched.
  void run(std::function<void()> after_first_start = {}) {
    auto first = start_backend(*app, program, "/data/dir");
    ASSERT_TRUE(first) << first.error();
    first_pid = first->child->pid();
    {
      auto& slot = app->state<BackendChild>();
      std::lock_guard lock(slot.mutex);
      slot.child = first->child;
    }
    if (after_first_start) after_first_start();
    SupervisorOptions options;
    options.sleeper = &sleeper;
    options.console = &console;
    options.locate = [this]() -> ws::Result<std::filesystem::path> { return program; };
    ws::App& a = *app;
    asio::co_spawn(a.runtime(), supervise_backend(a, "/data/dir", std::move(first->events), options),
                   [&a](std::exception_ptr) { a.request_exit(0); });
    // A supervisor that never gives up would hold the test for ever.
    std::atomic<bool> finished{false};
    std::thread watchdog([&] {
      for (int i = 0; i < 600 && !finished; ++i) std::this_thread::sleep_for(50ms);
      if (!finished) {
        timed_out = true;
        a.request_exit(0);
      }
    });
    a.run([](ws::App&, ws::RunEvent&) {});
    finished = true;
    watchdog.join();
    ASSERT_FALSE(timed_out) << "the supervisor did not give up within 30 s";
  }

  int current_pid() {
    auto& slot = app->state<BackendChild>();
    std::lock_guard lock(slot.mutex);
    return slot.child ? slot.child->pid() : 0;
  }
};

const std::string kCrash1 = "[sidecar] crashed, attempt 1/3 \u2014 restarting in 1s\n";
const std::string kCrash2 = "[sidecar] crashed, attempt 2/3 \u2014 restarting in 2s\n";
const std::string kGiveUp = "[sidecar] all 3 restart attempts exhausted, giving up\n";

}  // namespace

TEST(Supervisor, CopiesOutputWithThePrefixAndTheLinesOwnTerminators) {
  SupervisorRun run("printf 'ready\\r\\n'; printf 'carriage\\r'; printf 'no newline'");
  run.run();
  // A last line without a terminator gets a line break, so the next copy
  // starts a line of its own.
  const std::string one = "[backend] ready\r\n[backend] carriage\r[backend] no newline\n";
  EXPECT_EQ(run.console.out_text(), one + one + one);
}

// Pieces of a line longer than 1 MiB come out as console lines of their own,
// each with the prefix and a line break, and put together they are the line;
// the shell's own next line is never glued to the last of them.
TEST(Supervisor, ALineLongerThanAMebibyteComesOutAsWholeConsoleLines) {
  constexpr std::size_t kLine = 3 << 20;
  struct Case {
    const char* what;
    bool error_output;
    bool terminated;  // ends with a line feed
  };
  const Case cases[] = {
      {"output with a line break", false, true},
      {"output without one", false, false},
      {"error output with a line break", true, true},
      {"error output without one", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SupervisorRun run(std::string("[ -e \"$0.ran\" ] && exit 0; touch \"$0.ran\"\n") + "{ head -c " +
                      std::to_string(kLine) + " /dev/zero | tr '\\0' z" + (c.terminated ? "; echo" : "") + "; } " +
                      (c.error_output ? ">&2" : ""));
    run.run();
    std::string text = c.error_output ? run.console.err_text() : run.console.out_text();
    const std::string terminated = "[sidecar] terminated: code: 0, signal: none\n";
    if (c.error_output) {
      const auto at = text.find(terminated);
      ASSERT_NE(at, std::string::npos);
      EXPECT_TRUE(at > 0 && text[at - 1] == '\n') << "the termination line is glued to the backend's";
      text.resize(at);
    }
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
      const auto end = text.find('\n', start);
      ASSERT_NE(end, std::string::npos) << "the console text does not end with a line break";
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    // Three pieces of 1 MiB; the line feed after them comes as a piece of its own.
    ASSERT_EQ(lines.size(), c.terminated ? 4u : 3u);
    if (c.terminated) EXPECT_EQ(lines.back(), "[backend] ");
    std::string joined;
    for (const auto& l : lines) {
      ASSERT_EQ(l.rfind("[backend] ", 0), 0u);
      EXPECT_LE(l.size() - 10, std::size_t(1) << 20);
      joined += l.substr(10);
    }
    EXPECT_EQ(joined, std::string(kLine, 'z'));
    if (!c.error_output) EXPECT_EQ(run.console.err_writes().front(), terminated);
  }
}

// Byte for byte, however many lines come at once: each with the prefix, and a
// long last line without a break as it was written, with one added.
TEST(Supervisor, CopiesAMillionLinesAndALongLastLineByteForByte) {
  SupervisorRun run(
      "[ -e \"$0.ran\" ] && exit 0; touch \"$0.ran\"\n"
      "seq 1000000; head -c 65536 /dev/zero | tr '\\0' y");
  run.run();
  std::string expected;
  expected.reserve(18 * 1000 * 1000);
  for (int i = 1; i <= 1000000; ++i) expected += "[backend] " + std::to_string(i) + "\n";
  expected += "[backend] " + std::string(64 * 1024, 'y') + "\n";
  const std::string out = run.console.out_text();
  EXPECT_EQ(out.size(), expected.size());
  EXPECT_TRUE(out == expected) << "first difference at byte "
                               << std::mismatch(out.begin(), out.end(), expected.begin(), expected.end()).first -
                                      out.begin();
}

// Lines go out while the backend is quiet, not when more of them come or it ends.
TEST(Supervisor, ALineReachesTheConsoleWhileTheBackendIsStillRunning) {
  SupervisorRun run("echo 'quiet now'; while [ ! -e \"$0.seen\" ]; do sleep 0.02; done");
  bool seen = false;
  std::thread watcher([&] {
    for (int i = 0; i < 500 && !seen; ++i) {
      seen = run.console.out_text().find("[backend] quiet now\n") != std::string::npos;
      if (!seen) std::this_thread::sleep_for(20ms);
    }
    std::ofstream(run.program.string() + ".seen");
  });
  run.run();
  watcher.join();
  EXPECT_TRUE(seen) << "the line waited in the relay";
}

TEST(Supervisor, RestartsTwiceAfterOneAndTwoSecondsThenGivesUp) {
  SupervisorRun run("echo \"DATA_DIR=$DATA_DIR PORT=$PORT HTTPS_PORT=$HTTPS_PORT\"; exit 7");
  run.run();

  EXPECT_THAT(run.sleeper.waits(), ElementsAre(1000ms, 2000ms));
  const std::string terminated = "[sidecar] terminated: code: 7, signal: none\n";
  EXPECT_THAT(run.console.err_writes(),
              ElementsAre(terminated, kCrash1, terminated, kCrash2, terminated, kGiveUp));
  EXPECT_THAT(run.statuses, ElementsAre(Status{"restarting", 1, {}}, Status{"running", 1, {}},
                                        Status{"restarting", 2, {}}, Status{"running", 2, {}},
                                        Status{"failed", 3, {}}));
  EXPECT_THAT(run.statuses_max_attempts, testing::Each(3));

  // Every start, restarts included, gets the same command.
  const std::string env_line = "[backend] DATA_DIR=/data/dir PORT=5000 HTTPS_PORT=5443\n";
  EXPECT_EQ(run.console.out_text(), env_line + env_line + env_line);
  // The last restart's child is the one kept, though it has ended.
  EXPECT_NE(run.current_pid(), 0);
  EXPECT_NE(run.current_pid(), run.first_pid);
}

TEST(Supervisor, AProgramGoneAfterTheFirstStartFailsBothRestartsAndReportsTheLast20ErrorLines) {
  SupervisorRun run(
      "touch \"$0.started\"; sleep 0.2\n"
      "i=1; while [ $i -le 25 ]; do echo \"error $i\" >&2; i=$((i+1)); done; echo out");
  run.run([&] {
    // Removed once the shell running it has it open.
    while (!std::filesystem::exists(run.program.string() + ".started")) std::this_thread::sleep_for(5ms);
    std::filesystem::remove(run.program);
  });

  std::vector<std::string> last20;
  for (int i = 6; i <= 25; ++i) last20.push_back("error " + std::to_string(i) + "\n");
  EXPECT_THAT(run.statuses, ElementsAre(Status{"restarting", 1, {}}, Status{"restarting", 2, {}},
                                        Status{"failed", 3, last20}));
  EXPECT_THAT(run.sleeper.waits(), ElementsAre(1000ms, 2000ms));

  auto writes = run.console.err_writes();
  ASSERT_GE(writes.size(), 6u);
  std::vector<std::string> tail(writes.end() - 6, writes.end());
  EXPECT_EQ(tail[0], "[sidecar] terminated: code: 0, signal: none\n");
  EXPECT_EQ(tail[1], kCrash1);
  EXPECT_THAT(tail[2], testing::StartsWith("[sidecar] restart spawn failed: "));
  EXPECT_THAT(tail[2], HasSubstr("No such file or directory"));
  EXPECT_EQ(tail[3], kCrash2);
  EXPECT_THAT(tail[4], testing::StartsWith("[sidecar] restart spawn failed: "));
  EXPECT_EQ(tail[5], kGiveUp);
  EXPECT_EQ(run.current_pid(), run.first_pid);
  // All 25 lines still reached the console.
  EXPECT_THAT(run.console.err_text(), HasSubstr("[backend] error 1\n[backend] error 2\n"));
}

// Each backend leaves a process behind that holds its pipes: its end is still
// seen, its last lines come first, and what it left is ended before the
// restart and when the supervisor gives up.
TEST(Supervisor, ABackendThatLeavesAProcessBehindIsSeenToEndAndItsGroupIsEnded) {
  SupervisorRun run(
      // A restart first looks whether the process the last run left has gone
      // (allowing it a second to die of its kill).
      "alive() { s=$(cut -d' ' -f3 /proc/$1/stat 2>/dev/null); [ -n \"$s\" ] && [ \"$s\" != Z ]; }\n"
      "prev=$(tail -n 1 \"$0.left\" 2>/dev/null)\n"
      "if [ -n \"$prev\" ]; then\n"
      "  i=0; while [ $i -lt 20 ] && alive $prev; do sleep 0.05; i=$((i+1)); done\n"
      "  alive $prev && echo \"process $prev of the last run still runs\" >&2\n"
      "fi\n"
      "sleep 300 & echo $! >> \"$0.left\"\n"
      "echo 'last words' >&2; exit 1");
  run.run();
  const std::string terminated = "[sidecar] terminated: code: 1, signal: none\n";
  EXPECT_THAT(run.console.err_writes(),
              ElementsAre("[backend] last words\n", terminated, kCrash1, "[backend] last words\n", terminated, kCrash2,
                          "[backend] last words\n", terminated, kGiveUp));
  EXPECT_EQ(run.statuses.back(), (Status{"failed", 3, {"last words\n"}}));

  std::istringstream left(testing_support::file_text(run.program.string() + ".left"));
  std::vector<int> pids{std::istream_iterator<int>(left), std::istream_iterator<int>()};
  ASSERT_EQ(pids.size(), 3u);
  for (int pid : pids) EXPECT_TRUE(testing_support::ends_within(pid, 5s)) << "process " << pid << " still runs";
}

TEST(Supervisor, ASuccessfulRestartEmptiesTheKeptLinesAndOutputIsNeverKept) {
  SupervisorRun run(
      "dir=$(dirname \"$0\"); n=$(cat \"$dir/runs\" 2>/dev/null || echo 0); n=$((n+1)); echo $n > \"$dir/runs\"\n"
      "echo \"run $n error a\" >&2; echo \"run $n output\"; echo \"run $n error b\" >&2");
  run.run();
  ASSERT_EQ(run.statuses.size(), 5u);
  EXPECT_EQ(run.statuses.back(), (Status{"failed", 3, {"run 3 error a\n", "run 3 error b\n"}}));
}

TEST(Supervisor, ABackendThatWritesNothingFailsWithEmptyLogs) {
  SupervisorRun run("exit 0");
  run.run();
  ASSERT_FALSE(run.statuses.empty());
  EXPECT_EQ(run.statuses.back(), (Status{"failed", 3, {}}));
}

TEST(Supervisor, InvalidUtf8BecomesTheReplacementCharacter) {
  SupervisorRun run("printf 'bad \\377 byte\\n' >&2; printf 'cut \\342\\202\\n'; kill -9 $$");
  run.run();
  EXPECT_THAT(run.console.err_text(), HasSubstr("[backend] bad \uFFFD byte\n"));
  EXPECT_THAT(run.console.out_text(), HasSubstr("[backend] cut \uFFFD\n"));
  EXPECT_EQ(run.statuses.back(), (Status{"failed", 3, {"bad \uFFFD byte\n"}}));
  EXPECT_THAT(run.console.err_text(), HasSubstr("[sidecar] terminated: code: none, signal: 9\n"));
}
