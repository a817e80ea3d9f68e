// Checking the signature of a 100 MB update package, beside the minisign tool
// checking the same package and signature.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "windowshell/base64.h"
#include "windowshell/minisign.h"
#include "windowshell/updater.h"

namespace {

namespace fs = std::filesystem;

struct Package {
  fs::path dir;
  std::vector<std::uint8_t> bytes;
  std::string pub_setting, sig_prehashed, sig_legacy;

  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void run(const std::string& cmd) {
    if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + cmd);
  }

  Package() {
    std::string tmpl = (fs::temp_directory_path() / "vantel-update-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    dir = tmpl;
    bytes.resize(100u << 20);
    std::mt19937_64 gen(42);
    for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      auto v = gen();
      std::memcpy(bytes.data() + i, &v, 8);
    }
    std::ofstream(dir / "package.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::string d = dir.string();
    run("minisign -G -f -W -p " + d + "/k.pub -s " + d + "/k.key");
    run("minisign -S -s " + d + "/k.key -m " + d + "/package.bin -x " + d + "/prehashed.minisig");
    run("minisign -S -l -s " + d + "/k.key -m " + d + "/package.bin -x " + d + "/legacy.minisig");
    pub_setting = ws::encode_base64(slurp(dir / "k.pub"));
    sig_prehashed = ws::encode_base64(slurp(dir / "prehashed.minisig"));
    sig_legacy = ws::encode_base64(slurp(dir / "legacy.minisig"));
  }
  ~Package() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Package& package() {
  static Package p;
  return p;
}

void BM_Verify100MB_Prehashed(benchmark::State& state) {
  auto& p = package();
  for (auto _ : state)
    if (!ws::verify_update_signature(p.bytes, p.sig_prehashed, p.pub_setting)) state.SkipWithError("did not verify");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.bytes.size()));
}

void BM_Verify100MB_Legacy(benchmark::State& state) {
  auto& p = package();
  for (auto _ : state)
    if (!ws::verify_update_signature(p.bytes, p.sig_legacy, p.pub_setting)) state.SkipWithError("did not verify");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.bytes.size()));
}

// The tool reads the file from disk (warm in the page cache after the first run).
void BM_MinisignTool100MB_Prehashed(benchmark::State& state) {
  auto& p = package();
  const std::string d = p.dir.string();
  const std::string cmd =
      "minisign -V -q -p " + d + "/k.pub -m " + d + "/package.bin -x " + d + "/prehashed.minisig >/dev/null 2>&1";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("minisign -V failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.bytes.size()));
}

}  // namespace

BENCHMARK(BM_Verify100MB_Prehashed)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MinisignTool100MB_Prehashed)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Verify100MB_Legacy)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
