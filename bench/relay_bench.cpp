// The backend relay (child pipes, the child's event stream, UTF-8 checking
// and the prefixed console copy) on a child that writes 100 MB of lines,
// beside `sed 's/^/[backend] /'` on the same input. Both write to /dev/null.
// Runs them in pairs, one after the other, and prints the medians of wall
// time and CPU time (this process's threads and its children, `cat` or
// `sed` included) with their ratios. Then one child that writes 300 MB
// without a line break: the figure to watch is the memory the relay needed
// for it. It asserts nothing.
//
//   relay_bench [pairs]     (default 5, after one warm-up pair)
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "lib/supervisor.h"
#include "windowshell/child_process.h"
#include "windowshell/linux/fd_console.h"

namespace {

constexpr std::size_t kInputBytes = 100 * 1000 * 1000;

// 100 MB of log-like lines, written once per run.
std::string write_input() {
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
}

struct Sample {
  double wall_s = 0, cpu_s = 0;
  bool ok = true;
};

double cpu_seconds() {
  auto seconds = [](const rusage& u) {
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  };
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  return seconds(self) + seconds(children);
}

template <class Run>
Sample timed(Run run) {
  Sample s;
  const double cpu0 = cpu_seconds();
  const auto t0 = std::chrono::steady_clock::now();
  run(s);
  s.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  s.cpu_s = cpu_seconds() - cpu0;
  return s;
}

// What the supervisor does with a stream, up to its end.
Sample relay_once(const std::string& file, ws::Console& console) {
  return timed([&](Sample& s) {
    auto child = ws::spawn_child(ws::Command{"cat", {file}, {}});
    if (!child) {
      std::fprintf(stderr, "relay_bench: %s\n", child.error().c_str());
      s.ok = false;
      return;
    }
    vantel::BackendRelay relay(console);
    asio::io_context io;
    asio::co_spawn(io, vantel::relay_until_end(relay, child->events), asio::detached);
    io.run();
    // `cat`'s time counts once it is reaped, by the last holder of its handle.
    child->child.reset();
    siginfo_t info{};
    for (int i = 0; i < 1000 && waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
}

// A field of /proc/self/status, in KiB.
long status_kib(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

// Counts the prefixed lines it is given, and drops them.
class CountingConsole : public ws::Console {
 public:
  void out(std::string_view text) override { count(text); }
  void err(std::string_view text) override { count(text); }
  std::size_t lines = 0;

 private:
  void count(std::string_view text) {
    for (auto at = text.find("[backend] "); at != std::string_view::npos; at = text.find("[backend] ", at + 1)) ++lines;
  }
};

// 300 MB without a line break arrive as pieces of at most 1 MiB; the peak
// memory of the process grows by a few of them, not by the output.
void unbroken_output() {
  constexpr std::size_t kBytes = 300 * 1000 * 1000;
  CountingConsole console;
  // The peak starts again from what the process holds now.
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = status_kib("VmRSS");
  auto child = ws::spawn_child(
      ws::Command{"/bin/sh", {"-c", "head -c " + std::to_string(kBytes) + " /dev/zero | tr '\\0' x"}, {}});
  if (!child) {
    std::fprintf(stderr, "relay_bench: %s\n", child.error().c_str());
    return;
  }
  vantel::BackendRelay relay(console);
  asio::io_context io;
  asio::co_spawn(io, vantel::relay_until_end(relay, child->events), asio::detached);
  io.run();
  std::printf("  300 MB without a line break: %zu pieces, peak memory grew by %.1f MiB\n", console.lines,
              static_cast<double>(status_kib("VmHWM") - before) / 1024.0);
}

Sample sed_once(const std::string& file) {
  const std::string command = "sed 's/^/[backend] /' '" + file + "' > /dev/null";
  return timed([&](Sample& s) { s.ok = std::system(command.c_str()) == 0; });
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string file = write_input();
  int devnull = open("/dev/null", O_WRONLY);
  ws::FdConsole console(devnull, devnull);

  std::vector<double> relay_wall, relay_cpu, sed_wall, sed_cpu, wall_ratio, cpu_ratio;
  for (int i = 0; i <= pairs; ++i) {
    Sample r = relay_once(file, console);
    Sample s = sed_once(file);
    if (!r.ok || !s.ok) {
      std::fprintf(stderr, "relay_bench: a run failed\n");
      return 1;
    }
    if (i == 0) continue;  // warm-up: the file in the page cache
    relay_wall.push_back(r.wall_s);
    relay_cpu.push_back(r.cpu_s);
    sed_wall.push_back(s.wall_s);
    sed_cpu.push_back(s.cpu_s);
    wall_ratio.push_back(s.wall_s / r.wall_s);  // throughput of the relay in sed's
    cpu_ratio.push_back(r.cpu_s / s.cpu_s);
    std::printf("  pair %d: relay %.3f s wall, %.3f s CPU; sed %.3f s wall, %.3f s CPU\n", i, r.wall_s, r.cpu_s,
                s.wall_s, s.cpu_s);
  }
  close(devnull);
  std::filesystem::remove(file);

  const double mb = static_cast<double>(kInputBytes) / 1e6;
  std::printf("relay_bench: medians of %d pairs (after one warm-up pair), 100 MB of lines\n", pairs);
  std::printf("  relay  %7.1f MB/s   CPU %.3f s\n", mb / median(relay_wall), median(relay_cpu));
  std::printf("  sed    %7.1f MB/s   CPU %.3f s\n", mb / median(sed_wall), median(sed_cpu));
  std::printf("  throughput: relay / sed %.2f (goal >= 0.8)\n", median(wall_ratio));
  std::printf("  CPU:        relay / sed %.2f (goal <= 2)\n", median(cpu_ratio));
  unbroken_output();
  return 0;
}
