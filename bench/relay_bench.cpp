// The backend relay (child pipes, the one-event stream, UTF-8 checking and the
// prefixed console copy) on a child that writes 100 MB of lines, beside
// `sed 's/^/[backend] /'` on the same input. Both write to /dev/null. Then
// one child that writes 300 MB without a line break: the figure to watch is
// the memory the relay needed for it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <filesystem>
#include <fstream>
#include <string>

#include "lib/supervisor.h"
#include "windowshell/child_process.h"
#include "windowshell/linux/fd_console.h"

namespace {

constexpr std::size_t kInputBytes = 100 * 1000 * 1000;

// 100 MB of log-like lines, written once per run.
const std::string& input_file() {
  static const std::string path = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vantel-relay-XXXXXX").string();
    int fd = mkstemp(tmpl.data());
    close(fd);
    std::ofstream out(tmpl, std::ios::binary);
    std::size_t written = 0;
    for (std::size_t i = 0; written < kInputBytes; ++i) {
      std::string line = "2026-12-16T08:00:00.000Z info http: GET /api/devices 200 in " + std::to_string(i % 97) +
                         " ms request=" + std::to_string(i) + "\n";
      if (written + line.size() > kInputBytes) line = std::string(kInputBytes - written - 1, 'x') + "\n";
      out << line;
      written += line.size();
    }
    return tmpl;
  }();
  return path;
}

// A field of /proc/self/status, in KiB.
long status_kib(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

// Relays every event of one run of `command` to `console`; the number of output lines.
std::size_t relay_run(const ws::Command& command, ws::Console& console, benchmark::State& state) {
  std::size_t lines = 0;
  auto child = ws::spawn_child(command);
  if (!child) {
    state.SkipWithError(child.error().c_str());
    return 0;
  }
  vantel::BackendRelay relay(console);
  asio::io_context io;
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        while (true) {
          ws::ChildEvent ev = co_await child->events.next();
          if (auto* l = std::get_if<ws::OutputLine>(&ev)) {
            relay.output_line(l->bytes);
            ++lines;
          } else if (auto* l = std::get_if<ws::ErrorOutputLine>(&ev)) {
            relay.error_line(l->bytes);
          } else if (std::holds_alternative<ws::EndOfStream>(ev)) {
            co_return;
          }
        }
      },
      asio::detached);
  io.run();
  return lines;
}

void Relay(benchmark::State& state) {
  const std::string& file = input_file();
  int devnull = open("/dev/null", O_WRONLY);
  ws::FdConsole console(devnull, devnull);
  std::size_t lines = 0;
  for (auto _ : state) lines += relay_run(ws::Command{"cat", {file}, {}}, console, state);
  close(devnull);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kInputBytes));
  state.counters["lines"] = static_cast<double>(lines) / static_cast<double>(state.iterations());
}

// 300 MB without a line break arrive as pieces of at most 1 MiB; the peak
// memory of the process grows by a few of them, not by the output.
void RelayUnbrokenOutput(benchmark::State& state) {
  constexpr std::size_t kBytes = 300 * 1000 * 1000;
  int devnull = open("/dev/null", O_WRONLY);
  ws::FdConsole console(devnull, devnull);
  // The peak starts again from what the process holds now.
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = status_kib("VmRSS");
  std::size_t pieces = 0;
  for (auto _ : state)
    pieces += relay_run(
        ws::Command{"/bin/sh", {"-c", "head -c " + std::to_string(kBytes) + " /dev/zero | tr '\\0' x"}, {}}, console,
        state);
  close(devnull);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
  state.counters["pieces"] = static_cast<double>(pieces) / static_cast<double>(state.iterations());
  state.counters["peak_growth_MiB"] = static_cast<double>(status_kib("VmHWM") - before) / 1024.0;
}

void Sed(benchmark::State& state) {
  const std::string command = "sed 's/^/[backend] /' '" + input_file() + "' > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("sed failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kInputBytes));
}

}  // namespace

BENCHMARK(Relay)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Sed)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RelayUnbrokenOutput)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(input_file());
}
