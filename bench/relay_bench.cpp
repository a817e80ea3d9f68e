// The backend relay (child pipes, the child's event stream, UTF-8 checking
// and the prefixed console copy) on a child that writes 100 MB of lines,
// beside `sed 's/^/[backend] /'` on the same input. Both write to /dev/null.
// Runs them in pairs, one after the other, and prints the medians of wall
// time and CPU time (this process's threads and its children, `cat` or
// `sed` included) with their ratios. Then one child that writes 300 MB
// without a line break: the figure to watch is the memory the relay needed
// for it.
// Then the same from outside, as a user meets it: the built program started
// on a virtual display of its own, its window starting as in any start, with
// a backend that writes 60 MB of lines as soon as it starts; its standard
// output read as fast as it comes, from the backend's start to the last
// line, beside sed writing the same file into the same reader, in
// interleaved pairs. It asserts nothing.
//
//   relay_bench [pairs] [program pairs]     (default 5 and 11, after one warm-up pair each;
//                                            0 pairs: the program's relay only)
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop_run.h"
#include "lib/supervisor.h"
#include "windowshell/child_process.h"
#include "windowshell/linux/fd_console.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kInputBytes = 100 * 1000 * 1000;

// `bytes` of log-like lines in a new file.
std::string write_lines(std::size_t bytes) {
  std::string tmpl = (fs::temp_directory_path() / "vantel-relay-XXXXXX").string();
  int fd = mkstemp(tmpl.data());
  close(fd);
  std::ofstream out(tmpl, std::ios::binary);
  std::size_t written = 0;
  for (std::size_t i = 0; written < bytes; ++i) {
    std::string line = "2026-12-16T08:00:00.000Z info http: GET /api/devices 200 in " + std::to_string(i % 97) +
                       " ms request=" + std::to_string(i) + "\n";
    if (written + line.size() > bytes) line = std::string(bytes - written - 1, 'x') + "\n";
    out << line;
    written += line.size();
  }
  return tmpl;
}

// 100 MB of them, written once per run.
std::string write_input() { return write_lines(kInputBytes); }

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

// ---- the relay of the real program, from outside ----

// 60 MB of the same lines, then the line the reader waits for.
constexpr std::size_t kProgramInputBytes = 60 * 1000 * 1000;
constexpr std::string_view kEndLine = "relay-end\n";
constexpr std::string_view kStartMark = "relay-start ";

std::string write_program_input() {
  std::string file = write_lines(kProgramInputBytes - kEndLine.size());
  std::ofstream(file, std::ios::binary | std::ios::app) << kEndLine;
  return file;
}

std::int64_t realtime_ns() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// Reads `output` as fast as it comes until "[backend] relay-end" has arrived:
// seconds from the writer's own start (the time it printed first) to the
// read that brought the last line; none when it never came.
std::optional<double> read_until_end(int output, double limit_s) {
  std::vector<char> buffer(1 << 20);
  std::string tail, head;
  std::optional<std::int64_t> started;
  const std::string end = "[backend] " + std::string(kEndLine);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_s);
  while (std::chrono::steady_clock::now() < give_up) {
    pollfd p{output, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    ssize_t n = read(output, buffer.data(), buffer.size());
    if (n <= 0) return std::nullopt;
    const std::int64_t now = realtime_ns();
    std::string_view got(buffer.data(), static_cast<std::size_t>(n));
    if (!started) {
      head.append(got.substr(0, 4096));
      if (auto at = head.find(kStartMark); at != std::string::npos && head.find('\n', at) != std::string::npos)
        started = std::strtoll(head.c_str() + at + kStartMark.size(), nullptr, 10);
    }
    // The end line may come split between two reads.
    tail.append(got.substr(got.size() > end.size() ? got.size() - end.size() : 0));
    if (tail.size() > 2 * end.size()) tail.erase(0, tail.size() - 2 * end.size());
    if (tail.find(end) != std::string::npos) {
      if (!started) return std::nullopt;
      return static_cast<double>(now - *started) / 1e9;
    }
  }
  return std::nullopt;
}

// The program on a display of its own, as it starts for a user, with a
// backend that writes the file as soon as it starts; then sed writing the
// same file into the same reader. Both writers print their start time first.
void program_relay(int pairs) {
  const std::string self = bench::self_path();
  const fs::path built = fs::path(self).parent_path().parent_path() / "bin";
  const fs::path shell = std::getenv("VANTEL_BENCH_SHELL") ? fs::path(std::getenv("VANTEL_BENCH_SHELL")) : built / "vantel";
  if (!fs::exists(shell)) {
    std::printf("relay_bench: %s is missing: the program's relay is not measured\n", shell.c_str());
    return;
  }
  pid_t xvfb = bench::start_display();
  if (xvfb < 0) {
    std::printf("relay_bench: Xvfb could not start: the program's relay is not measured\n");
    return;
  }
  char tmpl[] = "/tmp/vantel-relay-bench-XXXXXX";
  const fs::path scratch = mkdtemp(tmpl);
  const std::string input = write_program_input();
  const std::string stamp = "printf 'relay-start %s\\n' \"$(date +%s%N)\"; ";
  fs::create_directories(scratch / "bin");
  fs::copy_file(shell, scratch / "bin" / "vantel");
  std::ofstream(scratch / "bin" / "vantel-backend") << "#!/bin/sh\n" << stamp << "exec cat '" << input << "'\n";
  fs::permissions(scratch / "bin" / "vantel-backend", fs::perms::owner_all);
  const std::vector<std::string> sed = {"/bin/sh", "-c", stamp + "exec sed 's/^/[backend] /' '" + input + "'"};

  std::vector<double> shell_s, sed_s, ratio;
  int n = 0;
  for (int i = 0; i <= pairs; ++i) {
    bench::Started program = bench::start_program({(scratch / "bin" / "vantel").string()}, bench::run_env(scratch, n++));
    const std::optional<double> relayed = read_until_end(program.output, 60);
    bench::end_program(program);
    bench::Started plain = bench::start_program(sed, {});
    const std::optional<double> sedded = read_until_end(plain.output, 60);
    bench::end_program(plain);
    if (i == 0) continue;  // warm-up: the file in the page cache, the program's libraries too
    if (!relayed || !sedded) {
      std::printf("  pair %d: %s\n", i, !relayed ? "the program's last line never came" : "sed's last line never came");
      continue;
    }
    shell_s.push_back(*relayed);
    sed_s.push_back(*sedded);
    ratio.push_back(*sedded / *relayed);  // the program's throughput in sed's
    std::printf("  pair %d: program %.3f s, sed %.3f s\n", i, *relayed, *sedded);
  }
  fs::remove_all(scratch);
  fs::remove(input);
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);

  const double mb = static_cast<double>(kProgramInputBytes) / 1e6;
  std::printf("relay_bench: the program's relay while its window starts, medians of %zu pairs, 60 MB of lines\n",
              ratio.size());
  if (auto m = bench::median(shell_s)) std::printf("  program  %7.1f MB/s (from its backend's start to the last line)\n", mb / *m);
  if (auto m = bench::median(sed_s)) std::printf("  sed      %7.1f MB/s\n", mb / *m);
  if (auto m = bench::median(ratio)) std::printf("  throughput: program / sed %.2f (goal >= 1.0)\n", *m);
}

// The relay inside this process, apart from the program's start.
void in_process_relay(int pairs) {
  const std::string file = write_input();

  int devnull = open("/dev/null", O_WRONLY);
  ws::FdConsole console(devnull, devnull);

  std::vector<double> relay_wall, relay_cpu, sed_wall, sed_cpu, wall_ratio, cpu_ratio;
  for (int i = 0; i <= pairs; ++i) {
    Sample r = relay_once(file, console);
    Sample s = sed_once(file);
    if (!r.ok || !s.ok) {
      std::fprintf(stderr, "relay_bench: a run failed\n");
      return;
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
}

}  // namespace

int main(int argc, char** argv) {
  // The program's backend port and display are its own (see desktop_run.h).
  bench::reexec_in_network_namespace(bench::self_path(), argc, argv);
  const int pairs = argc > 1 ? std::max(0, std::atoi(argv[1])) : 5;
  const int program_pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;
  if (pairs > 0) in_process_relay(pairs);
  program_relay(program_pairs);
  return 0;
}
