/*
 * Runs real child programs, for the greater part short shell scripts, and checks what their event
 * streams deliver: lines of output and error output, then the termination, then the end of the
 * stream. A test typically starts a command with start(), drains the stream through collect() or
 * collect_within() and sorts the events with split(). The stream is moved out of the spawned
 * child, whose process handle stays in use for pid() and kill(). One test feeds the line splitter
 * directly, with a cap small enough to trace by hand. Several look into /proc, which ties them to
 * Linux.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "child_programs.h"
#include "windowshell/child_output.h"
#include "windowshell/child_process.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing_support::collect;
using testing_support::ScratchDir;

namespace {

// Events sorted by kind. Order is kept within a kind but lost between kinds, except for
// end_is_last, so a test of the order has to look at the events themselves.
struct Split {
  std::vector<std::string> out, err;
  std::vector<ws::Terminated> terminated;
  // At most 1 for events from collect(), which stops at the first end.
  size_t ends = 0;
  bool end_is_last = false;
};

Split split(const std::vector<ws::ChildEvent>& events) {
  Split s;
  for (const auto& e : events) {
    if (auto* l = std::get_if<ws::OutputLine>(&e)) s.out.push_back(l->bytes);
    if (auto* l = std::get_if<ws::ErrorOutputLine>(&e)) s.err.push_back(l->bytes);
    if (auto* t = std::get_if<ws::Terminated>(&e)) s.terminated.push_back(*t);
    if (std::holds_alternative<ws::EndOfStream>(e)) ++s.ends;
  }
  // The check for an empty list comes first because back() needs an element.
  s.end_is_last = !events.empty() && std::holds_alternative<ws::EndOfStream>(events.back());
  return s;
}

// Turns a failed start into an exception that carries the error text, so no test goes on with a
// child that does not exist.
ws::SpawnedChild start(const ws::Command& c) {
  auto spawned = ws::spawn_child(c);
  if (!spawned) throw std::runtime_error(spawned.error());
  return std::move(*spawned);
}

// The script is one argument of the shell and needs no quoting of its own; no variables are added.
ws::Command sh(const std::string& script) { return ws::Command{"/bin/sh", {"-c", script}, {}}; }

}  // namespace

TEST(ChildProcess, SplitsOutputIntoLinesThatKeepTheirTerminators) {
  struct Case {
    const char* printf_arg;
    std::vector<std::string> lines;
  };
  // The texts pass through C++ and then printf, which expands the rest: "50%%\\r100%%\\r" is
  // written as 50%, a carriage return, 100% and another one. Single quotes keep the shell from
  // touching them.
  const Case cases[] = {
      {"a\\nb\\n", {"a\n", "b\n"}},
      {"ready\\r\\n", {"ready\r\n"}},
      {"last line", {"last line"}},
      {"one\\ntail", {"one\n", "tail"}},
      // A carriage return ends a line only where no line feed was read with it.
      {"50%%\\r100%%\\r", {"50%\r", "100%\r"}},
      {"a\\rb\\n", {"a\rb\n"}},
      {"\\n\\n", {"\n", "\n"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printf_arg);
    auto child = start(sh(std::string("printf '") + c.printf_arg + "'"));
    Split s = split(collect(std::move(child.events)));
    EXPECT_THAT(s.out, ElementsAreArray(c.lines));
    EXPECT_TRUE(s.err.empty());
  }
}

TEST(ChildProcess, ErrorOutputTerminationAndEndArriveInTheirOrder) {
  // "partial" has no line break, so it is complete only when the pipe closes. The termination must
  // still come after it.
  auto child = start(sh("printf 'warn\\n' >&2; printf 'partial' >&2; exit 3"));
  auto events = collect(std::move(child.events));
  Split s = split(events);
  EXPECT_THAT(s.err, ElementsAre("warn\n", "partial"));
  ASSERT_EQ(s.terminated.size(), 1u);
  EXPECT_EQ(s.terminated[0].code, 3);
  // A child that exits by itself has a code and no signal; a killed one has it the other way
  // round.
  EXPECT_EQ(s.terminated[0].signal, std::nullopt);
  EXPECT_EQ(s.ends, 1u);
  EXPECT_TRUE(s.end_is_last);
  // With fewer than two events, the unsigned size() - 2 below would wrap round.
  ASSERT_GE(events.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<ws::Terminated>(events[events.size() - 2])) << "termination before a line";
}

TEST(ChildProcess, AddedVariablesReplaceInheritedOnesOfTheSameName) {
  setenv("PORT", "1", 1);
  setenv("VANTEL_TEST_KEPT", "kept", 1);
  // The count from grep must be 1: a second PORT entry beside the inherited one would give 2, even
  // if the shell happened to show the right value.
  ws::Command c = sh("echo \"$PORT $HTTPS_PORT $VANTEL_TEST_KEPT\"; env | grep -c '^PORT='");
  c.env = {{"PORT", "5000"}, {"HTTPS_PORT", "5443"}};
  auto child = start(c);
  Split s = split(collect(std::move(child.events)));
  // Later tests run in this same process, and their children would inherit the variables.
  unsetenv("PORT");
  unsetenv("VANTEL_TEST_KEPT");
  EXPECT_THAT(s.out, ElementsAre("5000 5443 kept\n", "1\n"));
}

TEST(ChildProcess, StartFailuresAreErrors) {
  // A failed start comes back from spawn_child itself, not as an event of a stream.
  auto missing = ws::spawn_child(ws::Command{"/nonexistent/vantel-backend", {}, {}});
  ASSERT_FALSE(missing);
  EXPECT_THAT(missing.error(), testing::HasSubstr("No such file or directory"));

  ScratchDir dir;
  auto not_executable = dir.path() / "plain";
  // A file made this way has no execute permission: it exists, but cannot be run.
  std::ofstream(not_executable) << "#!/bin/sh\n";
  auto refused = ws::spawn_child(ws::Command{not_executable.string(), {}, {}});
  ASSERT_FALSE(refused);
  EXPECT_THAT(refused.error(), testing::HasSubstr("Permission denied"));

  // An equals sign ends the name in an environment entry: "A=B" with the value "x" would read as A
  // with the value "B=x".
  auto bad_name = ws::spawn_child(ws::Command{"/bin/true", {}, {{"A=B", "x"}}});
  EXPECT_FALSE(bad_name);
}

TEST(ChildProcess, KillEndsTheChildAndAKillAfterTheEndIsAnError) {
  auto child = start(ws::Command{"/bin/sleep", {"30"}, {}});
  EXPECT_GT(child.child->pid(), 0);
  ASSERT_TRUE(child.child->kill());
  // Draining the stream first makes sure that the end has been reported before the second kill,
  // which must then fail.
  Split s = split(collect(std::move(child.events)));
  ASSERT_EQ(s.terminated.size(), 1u);
  EXPECT_EQ(s.terminated[0].code, std::nullopt);
  EXPECT_EQ(s.terminated[0].signal, SIGKILL);
  EXPECT_FALSE(child.child->kill());
}

TEST(ChildProcess, TheEndRepeatsOnEveryLaterWait) {
  auto child = start(sh("true"));
  auto stream = std::move(child.events);
  std::vector<ws::ChildEvent> events;
  asio::io_context io;
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        // Takes everything up to the first end, then asks three times more. A next() that had
        // nothing left to give would leave the list short or hang the test.
        while (!std::holds_alternative<ws::EndOfStream>(co_await stream.next())) {
        }
        for (int i = 0; i < 3; ++i) events.push_back(co_await stream.next());
      },
      asio::detached);
  // Runs the coroutine on this thread, so the locals it holds by reference are still there while
  // it works.
  io.run();
  ASSERT_EQ(events.size(), 3u);
  for (const auto& e : events) EXPECT_TRUE(std::holds_alternative<ws::EndOfStream>(e));
}

// The stream holds one event: a child whose events are not taken is held back
// by its full pipe, and nothing it wrote is lost once they are.
TEST(ChildProcess, AChildWhoseEventsAreNotTakenIsHeldBack) {
  // The lines come to about 589 KB, far more than the 64 KiB a Linux pipe holds by default, so the
  // script cannot finish unless someone reads.
  auto child = start(sh("i=0; while [ $i -lt 20000 ]; do echo \"line $i of the test output\"; i=$((i+1)); done"));
  // Time enough for an unhindered child to finish. On a slow machine the check proves less, but it
  // does not fail for that.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::ifstream stat("/proc/" + std::to_string(child.child->pid()) + "/stat");
  std::string pid, comm, state;
  // Reading by blanks works here because the command name, the second field, is "(sh)" and holds
  // none.
  stat >> pid >> comm >> state;
  EXPECT_NE(state, "Z") << "the child ran to its end although no event was taken";
  // An unreadable entry leaves the state empty, which would pass the check above.
  EXPECT_FALSE(state.empty());

  Split s = split(collect(std::move(child.events)));
  ASSERT_EQ(s.out.size(), 20000u);
  EXPECT_EQ(s.out.front(), "line 0 of the test output\n");
  EXPECT_EQ(s.out.back(), "line 19999 of the test output\n");
}

TEST(ChildProcess, DroppingTheStreamReleasesAWritingChild) {
  auto child = start(sh("while :; do echo spam; done"));
  { auto dropped = std::move(child.events); }
  // With nobody reading, the readers drop their events and close their pipes:
  // the child dies of a broken pipe instead of hanging for ever.
  for (int i = 0; i < 100; ++i) {
    // A missing entry and a zombie both count as ended. The 100 rounds of 50 ms give the child
    // about five seconds.
    std::ifstream stat("/proc/" + std::to_string(child.child->pid()) + "/stat");
    std::string pid, comm, state;
    if (!(stat >> pid >> comm >> state) || state == "Z") return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The script loops for ever, so it is ended before the failure is reported.
  child.child->kill();
  FAIL() << "the child still runs";
}

TEST(ChildProcess, LinesLongerThanTheCapComeInPiecesAndNothingIsLost) {
  struct Case {
    const char* what;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;  // the last one may be the rest at the close
  };
  // The cap is 8 bytes. After "abcdefg" one byte is free, but C3 A9 needs two, so the piece ends
  // at 7 and the sequence opens the next one. After "abcdef" the same two bytes fit exactly and
  // stay. Bytes that form no sequence are cut at 8 like plain text.
  const Case cases[] = {
      {"one long line", {"abcdefghij\n"}, {"abcdefgh", "ij\n"}},
      {"exactly the cap, no break", {"abcdefgh"}, {"abcdefgh"}},
      {"a line of the cap with its break", {"abcdefg\n"}, {"abcdefg\n"}},
      {"over several reads", {"abc", "defghijk", "l\n"}, {"abcdefgh", "ijkl\n"}},
      {"many pieces", {std::string(20, 'x') + "\n"}, {"xxxxxxxx", "xxxxxxxx", "xxxx\n"}},
      {"a two-byte sequence is not cut", {"abcdefg\xC3\xA9x\n"}, {"abcdefg", "\xC3\xA9x\n"}},
      {"a four-byte sequence is not cut", {"abcdef\xF0\x9F\x98\x80\n"}, {"abcdef", "\xF0\x9F\x98\x80\n"}},
      {"a sequence that fits stays", {"abcdef\xC3\xA9", "yz\n"}, {"abcdef\xC3\xA9", "yz\n"}},
      {"bytes that are no sequence", {std::string(10, '\x80')}, {std::string(8, '\x80'), std::string(2, '\x80')}},
      {"a carriage return still ends a line", {"abc\rdefghijklm"}, {"abc\r", "defghijk", "lm"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ws::detail::LineSplitter splitter(8);
    std::vector<std::string> lines;
    std::string all;
    for (const auto& chunk : c.chunks) {
      all += chunk;
      splitter.feed(chunk, [&](std::string l) {
        lines.push_back(std::move(l));
        return true;
      });
    }
    // The rest is what neither a break nor the cap has completed. An empty one is not counted as a
    // line.
    if (std::string rest = splitter.take_rest(); !rest.empty()) lines.push_back(rest);
    EXPECT_THAT(lines, ElementsAreArray(c.lines));
    std::string joined;
    for (const auto& l : lines) joined += l;
    // Wherever the cuts fall, the pieces put together must give the input back, with no byte lost
    // or doubled.
    EXPECT_EQ(joined, all);
  }
}

TEST(ChildProcess, OutputWithoutALineBreakArrivesInPiecesOfOneMebibyte) {
  // 3145728 is three times 1048576, so the x bytes fill three pieces exactly and "tail" starts the
  // fourth. With a larger cap it would be joined to the x bytes before it.
  auto child = start(sh("head -c 3145728 /dev/zero | tr '\\0' x; printf 'tail\\n'"));
  Split s = split(collect(std::move(child.events)));
  ASSERT_EQ(s.out.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.out[i], std::string(ws::detail::kMaxLineBytes, 'x')) << "piece " << i;
  EXPECT_EQ(s.out[3], "tail\n");
}

// The child ends while a process it started still holds its output pipes:
// its end is seen at once, after everything the pipes held then.
TEST(ChildProcess, AChildThatLeavesAProcessHoldingItsPipesStillEnds) {
  const char* kLines = "i=0; while [ $i -lt 2000 ]; do echo \"line $i\"; i=$((i+1)); done; echo bye >&2; exit 4";
  struct Case {
    const char* what;
    std::string left_running;
    bool outlives_its_pipes;  // one that writes on dies of the closed pipes
  };
  // The quiet process keeps the pipes open without writing, so waiting for them to close would
  // take 300 seconds. The writing one keeps filling them, so waiting until they run dry might not
  // end either. The child's own exit has to decide.
  const Case cases[] = {
      {"a quiet one", "sleep 300 &", true},
      {"one that keeps writing", "(while :; do echo spam; echo spam >&2; sleep 0.01; done) &", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const auto pid_file = dir.path() / "left";
    // After the script, "sh" becomes $0 and the file's path $1. The shell writes the process id of
    // its background job there.
    auto child = start(ws::Command{
        "/bin/sh", {"-c", c.left_running + " echo $! > \"$1\"; " + kLines, "sh", pid_file.string()}, {}});
    // The fault looked for here is a stream that does not end, so the wait has a limit.
    auto events = testing_support::collect_within(std::move(child.events), std::chrono::seconds(20));
    ASSERT_TRUE(events) << "the child's end was never reported";
    Split s = split(*events);
    // The left process may write between the child's own lines. Its "spam" is taken out, and all
    // 2000 lines must remain, in order.
    std::vector<std::string> lines, expected;
    for (const auto& l : s.out)
      if (l != "spam\n") lines.push_back(l);
    s.err.erase(std::remove(s.err.begin(), s.err.end(), "spam\n"), s.err.end());
    for (int i = 0; i < 2000; ++i) expected.push_back("line " + std::to_string(i) + "\n");
    EXPECT_THAT(lines, ElementsAreArray(expected));
    EXPECT_THAT(s.err, ElementsAre("bye\n"));
    ASSERT_EQ(s.terminated.size(), 1u);
    EXPECT_EQ(s.terminated[0].code, 4);
    EXPECT_TRUE(s.end_is_last);

    const int left = std::stoi(testing_support::file_text(pid_file));
    // The writing process may or may not have met the closed pipes by now, so only the quiet one
    // is checked.
    if (c.outlives_its_pipes)
      EXPECT_FALSE(testing_support::process_ended(left)) << "the end of the child alone ended its group";
    // The kill ends what the child left behind, and reports that the child itself had ended.
    auto killed = child.child->kill();
    ASSERT_FALSE(killed);
    EXPECT_EQ(killed.error(), "the process has already ended");
    EXPECT_TRUE(testing_support::ends_within(left, std::chrono::seconds(5))) << "process " << left << " still runs";
  }
}

TEST(ChildProcess, KillEndsTheChildWithWhatItStarted) {
  ScratchDir dir;
  const auto pid_file = dir.path() / "started";
  // The wait keeps the shell alive beside its sleep, so the kill meets both of them running.
  auto child = start(ws::Command{"/bin/sh", {"-c", "sleep 300 & echo $! > \"$1\"; wait", "sh", pid_file.string()}, {}});
  // Up to 250 rounds of 20 ms, about five seconds, for the process id to be written. If it does
  // not come, stoi throws on the empty text and the test fails.
  for (int i = 0; i < 250 && testing_support::file_text(pid_file).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const int started = std::stoi(testing_support::file_text(pid_file));
  ASSERT_TRUE(child.child->kill());
  auto events = testing_support::collect_within(std::move(child.events), std::chrono::seconds(20));
  ASSERT_TRUE(events);
  Split s = split(*events);
  ASSERT_EQ(s.terminated.size(), 1u);
  EXPECT_EQ(s.terminated[0].signal, SIGKILL);
  EXPECT_TRUE(testing_support::ends_within(started, std::chrono::seconds(5)));
}

// A chatty child: every line arrives whole and in order, however the reads
// cut them, and a long last line without a break comes after them in one piece.
TEST(ChildProcess, AMillionShortLinesAndALongLastLineArriveLineForLine) {
  // Both numbers are repeated in the script below and must change with it: 64 * 1024 is its 65536.
  constexpr std::size_t kLines = 1000000, kLastLine = 64 * 1024;
  auto child = start(sh("seq 1000000; seq 3 | sed 's/^/err /' >&2; head -c 65536 /dev/zero | tr '\\0' y"));
  std::size_t lines = 0;
  std::string first_wrong;
  std::vector<std::string> after, err;
  std::vector<std::string> order;  // kinds of the events after the last line
  asio::io_context io;
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        while (true) {
          ws::ChildEvent ev = co_await child.events.next();
          if (auto* l = std::get_if<ws::OutputLine>(&ev)) {
            if (lines < kLines) {
              // The count starts at 0, so the first line must be "1\n". Only the first mismatch is
              // kept, cut to 40 bytes, because one lost line would make every later one wrong as
              // well.
              if (first_wrong.empty() && l->bytes != std::to_string(lines + 1) + "\n")
                first_wrong = "line " + std::to_string(lines + 1) + ": " + l->bytes.substr(0, 40);
              ++lines;
            } else {
              after.push_back(l->bytes);
              order.push_back("line");
            }
          } else if (auto* l = std::get_if<ws::ErrorOutputLine>(&ev)) {
            // Left out of the order: two pipes give no fixed order between their lines.
            err.push_back(l->bytes);
          } else if (std::holds_alternative<ws::Terminated>(ev)) {
            order.push_back("terminated");
          } else if (std::holds_alternative<ws::EndOfStream>(ev)) {
            order.push_back("end");
            co_return;
          }
        }
      },
      asio::detached);
  io.run();
  EXPECT_EQ(lines, kLines);
  EXPECT_EQ(first_wrong, "");
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0], std::string(kLastLine, 'y'));
  EXPECT_THAT(err, ElementsAre("err 1\n", "err 2\n", "err 3\n"));
  EXPECT_THAT(order, ElementsAre("line", "terminated", "end"));
}
