// Serving the main script bundle through the asset lookup, beside Brotli
// decoding of the same stored bytes alone (the floor). The ratio is the figure.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "config/app_configuration.h"
#include "config/embedded_assets.h"
#include "windowshell/assets.h"

using namespace vantel::config;

namespace {

// The table must not be empty, because the result of the search is dereferenced without a check.
const AssetEntry& largest_script() {
  AssetTable t = embedded_asset_table();
  return *std::max_element(t.entries.begin(), t.entries.end(), [](const AssetEntry& a, const AssetEntry& b) {
    auto js = [](const AssetEntry& e) { return std::string_view(e.key).ends_with(".js"); };
    // The flag compares before the size, so a 10 KB .js entry beats a 50 KB .css one; with no .js
    // at all, the largest entry wins.
    return std::pair(js(a), a.plain_size) < std::pair(js(b), b.plain_size);
  });
}

void ServeMainBundle(benchmark::State& state) {
  AssetTable t = embedded_asset_table();
  EmbeddedAssets assets(t.entries, {t.script_digests.begin(), t.script_digests.end()});
  const AssetEntry& e = largest_script();
  // Built before the loop, like the asset object, so the timing covers only the lookups.
  const std::string csp = content_security_policy();
  for (auto _ : state) benchmark::DoNotOptimize(ws::serve_asset(assets, e.key, csp));
  state.SetBytesProcessed(state.iterations() * e.plain_size);
  state.SetLabel(e.key);
}

void BrotliDecodeFloor(benchmark::State& state) {
  const AssetEntry& e = largest_script();
  for (auto _ : state) benchmark::DoNotOptimize(brotli_decode({e.data, e.size}, e.plain_size));
  // Counts decoded bytes, as ServeMainBundle does, so the two throughputs compare directly.
  state.SetBytesProcessed(state.iterations() * e.plain_size);
  state.SetLabel(e.key);
}

}  // namespace

BENCHMARK(ServeMainBundle)->Unit(benchmark::kMillisecond);
BENCHMARK(BrotliDecodeFloor)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
