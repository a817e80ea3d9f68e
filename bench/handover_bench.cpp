// How long a later start waits for the running copy: one hand-over over the
// single-instance socket, from connecting to the answer that it was taken.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "windowshell/linux/instance_channel.h"

static void BM_Handover(benchmark::State& state) {
  char tmpl[] = "/tmp/vantel-handover-bench-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  auto paths = ws::instance_paths(dir, "com.vantel.bench");
  auto listener =
      ws::InstanceListener::start(paths.socket, [](std::string, ws::HandoverAnswer answer) { answer(); });
  if (!listener) {
    state.SkipWithError(listener.error().c_str());
    return;
  }
  const std::string bytes = ws::encode_handover_fields("/home/u", {"vantel", "vantel://install?bundle=abc"});
  for (auto _ : state) {
    auto r = ws::send_handover(paths.socket, bytes);
    if (r.outcome != ws::HandoverResult::Handled) state.SkipWithError("not handled");
  }
  listener->reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Handover)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
