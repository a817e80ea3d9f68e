import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import type { Socket } from "socket.io-client";
import { BackendProcess, connectClient, makeDataDir, request, startBackend } from "./backend_process";

describe("the machine's state", () => {
  let backend: BackendProcess;
  let ui: Socket;
  before(async () => {
    backend = await startBackend({ dataDir: makeDataDir() });
    ui = await connectClient(backend.url, { origin: "app://localhost" });
  });
  after(async () => {
    ui.close();
    await backend.stop();
  });

  test("pushes the processor load and memory use every two seconds", async () => {
    const seen: Array<{ at: number; stats: any }> = [];
    ui.on("system:stats", (stats) => seen.push({ at: Date.now(), stats }));
    const end = Date.now() + 7000;
    while (seen.length < 2 && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
    assert.ok(seen.length >= 2, `${seen.length} pushes in 7 s`);
    for (const { stats } of seen) {
      assert.ok(stats.cpu.load >= 0 && stats.cpu.load <= 100, JSON.stringify(stats));
      assert.ok(stats.memory.usedPercent > 0 && stats.memory.usedPercent <= 100, JSON.stringify(stats));
      assert.deepEqual(stats.gpu, []);
    }
    const gap = seen[1].at - seen[0].at;
    assert.ok(gap > 1500 && gap < 3500, `${gap} ms between pushes`);
  });

  test("says that it cannot read the microphone", async () => {
    assert.deepEqual(await request(ui, "system:get-mic-state", {}), {
      success: false,
      error: "The microphone state is not available",
    });
  });
});
