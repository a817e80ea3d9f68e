// Marketplace images saved by many clients at once: how long the saves take, the backend's
// peak memory and what lands on disk. Prints figures only.
//   node bench/backend_drafts_bench.mjs   (VANTEL_BACKEND_LAUNCHER picks the program)

import fs from "node:fs";
import path from "node:path";
import { connectClient, makeDataDir, startBackend } from "./backend_program.mjs";

for (const [clients, previewMiB] of [[6, 2], [24, 2]]) {
  const dataDir = makeDataDir();
  const backend = await startBackend({ dataDir });
  const sockets = await Promise.all(Array.from({ length: clients }, () => connectClient(backend.url)));
  const ids = [];
  for (let i = 0; i < clients; i++) ids.push((await sockets[0].emitWithAck("profile:create", { name: `P${i}` })).profile.id);
  const image = `data:image/png;base64,${Buffer.alloc(previewMiB * 1024 * 1024, 7).toString("base64")}`;
  const draft = { thumbnailDataUrl: null, previewDataUrls: Array(5).fill(image) };

  const begin = process.hrtime.bigint();
  const acks = await Promise.all(ids.map((profileId, i) => sockets[i].timeout(300000).emitWithAck("marketplace:save-draft-assets", { profileId, ...draft })));
  const seconds = Number(process.hrtime.bigint() - begin) / 1e9;
  const peak = Number(/VmHWM:\s+(\d+)/.exec(fs.readFileSync(`/proc/${backend.child.pid}/status`, "utf8"))?.[1] ?? 0) / 1024;
  const drafts = path.join(dataDir, "drafts");
  const disk = fs.readdirSync(drafts).reduce((sum, f) => sum + fs.statSync(path.join(drafts, f)).size, 0) / 1024 / 1024;
  const saved = acks.filter((a) => a.success).length;
  console.log(
    `${clients} saves of 5 x ${previewMiB} MiB at once`.padEnd(34),
    `${seconds.toFixed(1).padStart(6)} s   ${saved} saved, ${clients - saved} refused   peak ${peak.toFixed(0)} MiB   on disk ${disk.toFixed(0)} MiB`,
  );
  sockets.forEach((s) => s.close());
  await backend.stop("SIGKILL");
  fs.rmSync(dataDir, { recursive: true, force: true });
}
process.exit(0);
