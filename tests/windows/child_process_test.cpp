/*
 * Starts real child processes and checks the events they produce: output lines, error lines, the
 * termination and the end of the stream. probe() describes a helper program whose behaviour is
 * selected by an environment variable, spawn_child starts it, and sort() splits the collected
 * events by kind for the expectations. The tests also cover relaying to a console, killing,
 * failures at the start, and a child that leaves another process behind.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/supervisor.h"
#include "recording_doubles.h"
#include "windows_support.h"

using namespace windows_support;
using testing::ElementsAre;

namespace {

struct Seen {
  std::vector<std::string> out, err;
  // A list rather than one value, so that a termination reported twice is noticed.
  std::vector<ws::Terminated> ends;
  bool stream_ended = false;
};

// Keeps the order within each kind but loses the order between kinds; a test about the latter has
// to look at the events themselves.
Seen sort(const std::vector<ws::ChildEvent>& events) {
  Seen s;
  for (const auto& e : events) {
    if (auto* l = std::get_if<ws::OutputLine>(&e)) s.out.push_back(l->bytes);
    if (auto* l = std::get_if<ws::ErrorOutputLine>(&e)) s.err.push_back(l->bytes);
    if (auto* t = std::get_if<ws::Terminated>(&e)) s.ends.push_back(*t);
    if (std::holds_alternative<ws::EndOfStream>(e)) s.stream_ended = true;
  }
  return s;
}

ws::Command probe(const std::string& mode, std::vector<std::pair<std::string, std::string>> env = {}) {
  env.insert(env.begin(), {"VANTEL_PROBE", mode});
  return ws::Command{probe_path(), {}, std::move(env)};
}

}  // namespace

TEST(WindowsChildProcess, LinesKeepTheirCrLfAndTheEndComesLast) {
  // Set in the test's own environment, which the child inherits; the command below gives the same
  // name in lower case.
  SetEnvironmentVariableW(L"VANTEL_PROBE_VALUE", L"inherited");
  auto child = ws::spawn_child(probe("lines", {{"vantel_probe_value", "given"}}));
  ASSERT_TRUE(child.ok()) << child.error();
  EXPECT_GT(child->child->pid(), 0);
  // Only the event stream is moved out; the handle for the process stays in `child`.
  auto events = collect(std::move(child->events));
  Seen s = sort(events);
  // A variable of the command replaces the inherited one, whatever its case.
  EXPECT_THAT(s.out, ElementsAre("ready\r\n", "value=given\r\n", "last without end"));
  EXPECT_THAT(s.err, ElementsAre("oops\r\n"));
  ASSERT_EQ(s.ends.size(), 1u);
  EXPECT_EQ(s.ends[0].code, 7);
  EXPECT_EQ(s.ends[0].signal, std::nullopt);
  // Guards the index size() - 2 below, which would wrap around for a shorter list.
  ASSERT_GE(events.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<ws::Terminated>(events[events.size() - 2]));
  EXPECT_TRUE(std::holds_alternative<ws::EndOfStream>(events.back()));
}

TEST(WindowsChildProcess, BackendLinesAreRelayedToTheConsoleAsTheyCame) {
  auto child = ws::spawn_child(probe("lines", {{"VANTEL_PROBE_VALUE", "x"}}));
  ASSERT_TRUE(child.ok()) << child.error();
  testing_support::RecordingConsole console;
  vantel::BackendRelay relay(console);
  for (const auto& e : collect(std::move(child->events))) {
    if (auto* l = std::get_if<ws::OutputLine>(&e)) relay.output_line(l->bytes);
    if (auto* l = std::get_if<ws::ErrorOutputLine>(&e)) relay.error_line(l->bytes);
    if (auto* t = std::get_if<ws::Terminated>(&e)) relay.terminated(*t);
  }
  // The last line, without its own terminator, gets a line break.
  EXPECT_EQ(console.out_text(), "[backend] ready\r\n[backend] value=x\r\n[backend] last without end\n");
  // The termination is written to the error side, after the child's own error output.
  EXPECT_EQ(console.err_text(), "[backend] oops\r\n[sidecar] terminated: code: 7, signal: none\n");
  // Only the error line is kept, with its line ending; ordinary output is relayed and not stored.
  EXPECT_THAT(relay.kept_lines(), ElementsAre("oops\r\n"));
}

TEST(WindowsChildProcess, KillEndsTheChildOnce) {
  auto child = ws::spawn_child(probe("wait"));
  ASSERT_TRUE(child.ok()) << child.error();
  // Killed once it runs; the rest of its events follow.
  std::vector<ws::ChildEvent> events;
  ws::Status killed;
  asio::io_context io;
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        // Waiting for the first event makes sure the child is running before it is killed;
        // otherwise its "waiting" line might never come.
        events.push_back(co_await child->events.next());
        killed = child->child->kill();
        while (!std::holds_alternative<ws::EndOfStream>(events.back())) events.push_back(co_await child->events.next());
      },
      asio::detached);
  // Returns when the coroutine is done, so the locals it captured by reference are still alive
  // throughout.
  io.run();
  ASSERT_TRUE(killed.ok()) << killed.error();
  Seen s = sort(events);
  EXPECT_THAT(s.out, ElementsAre("waiting\r\n"));
  ASSERT_EQ(s.ends.size(), 1u);
  // A killed child reports exit code 1 and, as the next check shows, its stream still ends
  // properly.
  EXPECT_EQ(s.ends[0].code, 1);
  EXPECT_TRUE(s.stream_ended);
  // Killing a child that has ended is reported as an error.
  EXPECT_EQ(child->child->kill().error(), "the process has already ended");
}

TEST(WindowsChildProcess, MissingProgramAndBadNamesFailAtOnce) {
  auto missing = ws::spawn_child(ws::Command{"C:\\no\\such\\vantel-backend.exe", {}, {}});
  EXPECT_FALSE(missing.ok());
  // An equals sign separates name and value in an environment block, so a name holding one is
  // refused before anything starts.
  auto bad = ws::spawn_child(ws::Command{probe_path(), {}, {{"A=B", "x"}}});
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "invalid environment variable name: A=B");
}

// The child ends while a process it started still holds its output pipes:
// its end is seen at once, after everything the pipes held then, and a kill
// ends what it left.
TEST(WindowsChildProcess, AChildThatLeavesAProcessHoldingItsPipesStillEnds) {
  auto child = ws::spawn_child(probe("leave"));
  ASSERT_TRUE(child.ok()) << child.error();
  // The time limit turns a child whose end is never reported into a failed test instead of a hang.
  auto events = collect_within(std::move(child->events), std::chrono::seconds(30));
  ASSERT_TRUE(events) << "the child's end was never reported";
  Seen s = sort(*events);
  ASSERT_FALSE(s.out.empty());
  ASSERT_EQ(s.out.front().rfind("left ", 0), 0u) << s.out.front();
  // The first line is "left " and a process id. Skipping 5 characters leaves the digits, and stoul
  // stops at the line ending.
  const DWORD left = static_cast<DWORD>(std::stoul(s.out.front().substr(5)));
  std::vector<std::string> lines, expected;
  // The "waiting" line may appear anywhere among the others or not at all, so it is filtered out
  // before the order of the 200 lines is compared.
  for (std::size_t i = 1; i < s.out.size(); ++i)
    if (s.out[i] != "waiting\r\n") lines.push_back(s.out[i]);
  for (int i = 0; i < 200; ++i) expected.push_back("line " + std::to_string(i) + "\r\n");
  EXPECT_EQ(lines, expected);
  EXPECT_THAT(s.err, ElementsAre("bye\r\n"));
  ASSERT_EQ(s.ends.size(), 1u);
  EXPECT_EQ(s.ends[0].code, 4);
  EXPECT_TRUE(s.stream_ended);

  // Opened before the kill: the handle keeps the process object alive, so its end can be observed
  // and the id cannot pass to another process meanwhile.
  ws::win32::Handle process(OpenProcess(SYNCHRONIZE, FALSE, left));
  ASSERT_TRUE(process) << "the process the child left is not there";
  // A timeout of 0 only asks for the state; WAIT_TIMEOUT means the process is still running.
  EXPECT_EQ(WaitForSingleObject(process.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  // The call reports that the child itself is gone, yet it still ends the process left behind, as
  // the next wait proves.
  EXPECT_EQ(child->child->kill().error(), "the process has already ended");
  EXPECT_EQ(WaitForSingleObject(process.get(), 5000), static_cast<DWORD>(WAIT_OBJECT_0)) << "it outlived the kill";
}
