// Request round trips through the backend: a request that only reads against one that
// writes the records file, with a small and a large set of records. Prints figures only.
//   node bench/backend_requests_bench.mjs   (VANTEL_BACKEND_LAUNCHER picks the program)

import fs from "node:fs";
import path from "node:path";
import { connectClient, makeDataDir, startBackend } from "./backend_program.mjs";

async function start(dataDir) {
  const backend = await startBackend({ dataDir });
  const socket = await connectClient(backend.url);
  return { backend, socket };
}

async function measure(label, count, send) {
  const times = [];
  const begin = process.hrtime.bigint();
  for (let i = 0; i < count; i++) {
    const t0 = process.hrtime.bigint();
    await send(i);
    times.push(Number(process.hrtime.bigint() - t0) / 1000);
  }
  const total = Number(process.hrtime.bigint() - begin) / 1e9;
  times.sort((a, b) => a - b);
  const pct = (p) => times[Math.min(times.length - 1, Math.floor((p / 100) * times.length))].toFixed(0);
  console.log(`${label.padEnd(44)} ${String(Math.round(count / total)).padStart(7)} req/s   p50 ${pct(50).padStart(6)} us   p99 ${pct(99).padStart(6)} us`);
}

for (const buttons of [10, 1000]) {
  const dataDir = makeDataDir();
  const { backend, socket } = await start(dataDir);
  const ask = (event, payload) => socket.emitWithAck(event, payload);
  const { profile } = await ask("profile:create", { name: "Bench" });
  const { page } = await ask("page:create", { profileId: profile.id, name: "Main" });
  const ids = [];
  for (let i = 0; i < buttons; i++) {
    const { button } = await ask("button:create", { profileId: profile.id, name: `Button ${i}`, color: "#3366CC", action: "key_binding", actionConfig: { keyCombo: "" } });
    ids.push(button.id);
    if (i < 100) await ask("page:addButton", { pageId: page.id, button, position: { x: i % 10, y: 0 }, size: { width: 10, height: 10 } });
  }
  const fileSize = fs.statSync(path.join(dataDir, "vantel-records.json")).size;
  console.log(`== ${buttons} library buttons, records file ${(fileSize / 1024).toFixed(0)} KiB`);
  await measure("system:info (reads nothing, writes nothing)", 2000, () => ask("system:info", {}));
  await measure("button:list (reads)", 500, () => ask("button:list", { profileId: profile.id }));
  await measure("button:update (writes the records file)", 300, (i) => ask("button:update", { buttonId: ids[i % ids.length], label: `L${i}` }));
  socket.close();
  await backend.stop();
}

// Many button images uploaded at once: the backend's peak memory against the goal, with the
// peak of the same backend before any upload as the floor.
{
  const UPLOADS = Number(process.env.BENCH_UPLOADS ?? 50);
  const GOAL_MIB = 512;
  const dataDir = makeDataDir();
  const backend = await startBackend({ dataDir });
  const peak = () => Number(/VmHWM:\s+(\d+)/.exec(fs.readFileSync(`/proc/${backend.child.pid}/status`, "utf8"))?.[1] ?? 0) / 1024;
  // A valid PNG head, then padding to 10 MiB: an image of the largest size an upload takes.
  const head = Buffer.from("89504e470d0a1a0a0000000d4948445200000001000000010806000000", "hex");
  const image = Buffer.concat([head, Buffer.alloc(10 * 1024 * 1024 - head.length, 7)]);
  const body = JSON.stringify({ data: `data:image/png;base64,${image.toString("base64")}`, mimeType: "image/png", category: "buttons" });
  const idle = peak();
  const begin = process.hrtime.bigint();
  const answers = await Promise.all(
    Array.from({ length: UPLOADS }, () =>
      fetch(`${backend.url}/assets/upload`, { method: "POST", headers: { "Content-Type": "application/json" }, body }).then(async (res) => ({ status: res.status, body: await res.json() })),
    ),
  );
  const seconds = Number(process.hrtime.bigint() - begin) / 1e9;
  const stored = answers.filter((a) => a.status === 200).length;
  const refused = [...new Set(answers.filter((a) => a.status !== 200).map((a) => `${a.status} ${a.body.error}`))];
  console.log(
    `== ${UPLOADS} button images of 10 MiB uploaded at once: ${seconds.toFixed(1)} s, ${stored} stored${refused.length ? `, refused: ${refused.join("; ")}` : ""}\n` +
      `peak memory ${peak().toFixed(0).padStart(5)} MiB   goal at most ${GOAL_MIB} MiB   floor (the idle backend) ${idle.toFixed(0)} MiB`,
  );
  await backend.stop("SIGKILL");
  fs.rmSync(dataDir, { recursive: true, force: true });
}
process.exit(0);
