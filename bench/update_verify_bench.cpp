// The update check's signature step on the updater's real path, beside the
// minisign tool checking the same file: a 100 MB package signed by minisign
// is downloaded from a local HTTPS host (the updater's tests' host), then
// checked; `minisign -V` checks the package file with the same signature.
// Runs them in interleaved pairs (which goes first alternates) and prints the
// median of the paired ratios of the check after the download to the tool.
// The legacy form, which signs the file itself and so reads it all back once
// it is there, is printed beside it. Asserts nothing.
//
//   update_verify_bench [pairs]     (default 5, after one warm-up pair)
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>

#include "tests/fixtures/update/update_host.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using update_support::UpdateHost;

constexpr std::size_t kPackageBytes = std::size_t(100) << 20;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// `minisign -V` over the file, timed from its start to its exit; nullopt when it fails.
std::optional<double> minisign_verify_ms(const std::string& pub, const std::string& file, const std::string& sig) {
  const char* argv[] = {"minisign", "-V", "-q", "-p", pub.c_str(), "-m", file.c_str(), "-x", sig.c_str(), nullptr};
  const auto t0 = Clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, "minisign", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return std::nullopt;
  int status = 0;
  waitpid(pid, &status, 0);
  const double ms = ms_since(t0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return ms;
}

struct UpdaterRun {
  double download_ms = 0;  // the download, the digest taken as it streams
  double check_ms = 0;     // what the check does once the package is there
};

std::optional<UpdaterRun> updater_run(ws::Updater& updater, const ws::AvailableUpdate& update) {
  UpdaterRun run;
  auto t0 = Clock::now();
  auto downloaded = updater.download(update);
  run.download_ms = ms_since(t0);
  if (!downloaded) {
    std::fprintf(stderr, "update_verify_bench: download failed: %s\n", downloaded.error().c_str());
    return std::nullopt;
  }
  t0 = Clock::now();
  auto verified = std::move(*downloaded).verify();
  run.check_ms = ms_since(t0);
  if (!verified) {
    std::fprintf(stderr, "update_verify_bench: check failed: %s\n", verified.error().c_str());
    return std::nullopt;
  }
  return run;
}

struct Series {
  const char* name;
  ws::AvailableUpdate update;
  std::string sig_file;
  std::vector<double> download, check, tool, ratio;
};

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  UpdateHost host;
  std::string bytes(kPackageBytes, '\0');
  std::mt19937_64 gen(42);
  for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    const auto v = gen();
    std::memcpy(bytes.data() + i, &v, 8);
  }
  // The manifest's package, with its prehashed signature (minisign's default).
  host.offer("2.9.0", bytes);
  const std::string package = host.dir / "package.bin";
  auto updater = host.updater();
  auto found = updater->check();
  if (!found || !*found) {
    std::fprintf(stderr, "update_verify_bench: the update check found no update: %s\n",
                 found ? "none offered" : found.error().c_str());
    return 1;
  }
  Series prehashed{"prehashed", **found, package + ".minisig", {}, {}, {}, {}};
  const std::string prehashed_sig = host.dir / "prehashed.minisig";
  std::filesystem::copy_file(prehashed.sig_file, prehashed_sig);
  prehashed.sig_file = prehashed_sig;
  Series legacy{"legacy", **found, package + ".minisig", {}, {}, {}, {}};
  legacy.update.signature = host.key.sign(package, /*legacy=*/true);

  for (Series* s : {&prehashed, &legacy}) {
    for (int i = 0; i <= pairs; ++i) {
      std::optional<double> tool;
      std::optional<UpdaterRun> run;
      if (i % 2 == 0) {
        tool = minisign_verify_ms(host.key.pub, package, s->sig_file);
        run = updater_run(*updater, s->update);
      } else {
        run = updater_run(*updater, s->update);
        tool = minisign_verify_ms(host.key.pub, package, s->sig_file);
      }
      if (!tool || !run) {
        std::fprintf(stderr, "update_verify_bench: a run of the %s form failed%s\n", s->name,
                     tool ? "" : " (minisign -V)");
        return 1;
      }
      if (i == 0) continue;  // warm-up: the files in the page cache
      s->download.push_back(run->download_ms);
      s->check.push_back(run->check_ms);
      s->tool.push_back(*tool);
      s->ratio.push_back(run->check_ms / *tool);
      std::printf("  %s pair %d: download %.0f ms, then the check %.3f ms; minisign -V %.1f ms\n", s->name, i,
                  run->download_ms, run->check_ms, *tool);
    }
  }

  std::printf("update_verify_bench: medians of %d pairs (after one warm-up pair), a 100 MB package from a local "
              "HTTPS host\n",
              pairs);
  for (const Series* s : {&prehashed, &legacy})
    std::printf("  %-9s download %6.0f ms   check after it %8.3f ms   minisign -V %6.1f ms\n", s->name,
                median(s->download), median(s->check), median(s->tool));
  std::printf("  median of the paired ratios, check / minisign -V, prehashed: %.4f (goal <= 0.5)\n",
              median(prehashed.ratio));
  std::printf("  median of the paired ratios, check / minisign -V, legacy:    %.4f (no goal: it reads the file back)\n",
              median(legacy.ratio));
  return 0;
}
