// What the benchmarks that start the real program share: a network namespace
// of their own (the program's backend takes a fixed port), a virtual display,
// fresh per-user folders for each run, and starting a program in a process
// group of its own with its standard output on a pipe.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

namespace fs = std::filesystem;

// Runs this program again inside a network namespace of its own, where only
// its loopback exists, unless it is in one already or the system allows none.
inline void reexec_in_network_namespace(const std::string& self, int argc, char** argv) {
  if (std::getenv("VANTEL_BENCH_NETNS") || std::system("unshare -rn true 2>/dev/null") != 0) return;
  setenv("VANTEL_BENCH_NETNS", "1", 1);
  std::vector<const char*> args = {"unshare", "-rn", "sh", "-c", "ip link set lo up && exec \"$0\" \"$@\"", self.c_str()};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execvp("unshare", const_cast<char* const*>(args.data()));
}

inline std::string self_path() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// A display of our own: Xvfb with a black root window, its number read back
// and set as DISPLAY. -1 when it cannot start.
inline pid_t start_display() {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-br",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return -1;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return pid;
}

// Fresh per-user folders for run `n`, so no run sees another's lock or data.
inline std::vector<std::string> run_env(const fs::path& scratch, int n) {
  fs::path home = scratch / ("run" + std::to_string(n));
  fs::create_directories(home / "data");
  fs::create_directories(home / "run");
  chmod((home / "run").c_str(), 0700);
  return {"HOME=" + home.string(), "XDG_DATA_HOME=" + (home / "data").string(),
          "XDG_RUNTIME_DIR=" + (home / "run").string(), "NO_AT_BRIDGE=1"};
}

struct Started {
  pid_t pid = -1;   // also its process group
  int output = -1;  // the read end of its standard output
};

// Starts `argv` in a process group of its own with `env` added to this
// process's environment, its standard output on a pipe and its standard
// error on /dev/null.
inline Started start_program(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  // Everything the child needs is made before fork: this process may have threads.
  std::vector<std::string> full_env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('=') + 1);
    if (std::none_of(env.begin(), env.end(), [&](const std::string& x) { return x.rfind(name, 0) == 0; }))
      full_env.push_back(entry);
  }
  full_env.insert(full_env.end(), env.begin(), env.end());
  std::vector<char*> envp, args;
  for (auto& e : full_env) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  int out[2];
  if (null < 0 || pipe2(out, O_CLOEXEC) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    dup2(out[1], STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  close(null);
  close(out[1]);
  return {pid, out[0]};
}

// Ends what `start_program` started: a SIGTERM first, which the shell passes
// on to its backend's group, then the whole group.
inline void end_program(Started& p) {
  if (p.pid > 0) {
    kill(p.pid, SIGTERM);
    for (int i = 0; i < 200 && waitpid(p.pid, nullptr, WNOHANG) == 0; ++i) usleep(5000);
    kill(-p.pid, SIGKILL);
    waitpid(p.pid, nullptr, 0);
  }
  if (p.output >= 0) close(p.output);
  p = {};
}

// The value below which a share `q` (0 to 1) of the figures lie.
inline std::optional<double> quantile(std::vector<double> v, double q) {
  if (v.empty()) return std::nullopt;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

inline std::optional<double> median(std::vector<double> v) { return quantile(std::move(v), 0.5); }

}  // namespace bench
