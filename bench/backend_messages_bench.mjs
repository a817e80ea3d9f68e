// Large Socket.IO messages at once: the backend's peak memory for four concurrent 180 MB
// "content:install-local" messages against the goal, with one such message alone and the
// idle backend beside it. Each figure comes from a backend of its own (the peak is a high-water mark).
//   node bench/backend_messages_bench.mjs   (VANTEL_BACKEND_LAUNCHER picks the program)
// BENCH_TRANSPORT=polling sends them over HTTP long-polling instead of WebSocket.

import fs from "node:fs";
import { connectClient, makeDataDir, startBackend } from "./backend_program.mjs";

const MESSAGES = Number(process.env.BENCH_MESSAGES ?? 4);
const MESSAGE_MB = 180;
const GOAL_MIB = 768;
const transport = process.env.BENCH_TRANSPORT === "polling" ? "polling" : "websocket";

// A PNG whose base64 text is MESSAGE_MB megabytes: the bulk of such a message.
const head = Buffer.from("89504e470d0a1a0a0000000d4948445200000001000000010806000000", "hex");
const image = Buffer.alloc(Math.floor((MESSAGE_MB * 1024 * 1024 * 3) / 4), 7);
head.copy(image);
const fileBase64 = image.toString("base64");

async function peakFor(count) {
  const dataDir = makeDataDir();
  const backend = await startBackend({ dataDir });
  const peak = () => Number(/VmHWM:\s+(\d+)/.exec(fs.readFileSync(`/proc/${backend.child.pid}/status`, "utf8"))?.[1] ?? 0) / 1024;
  const idle = peak();
  const clients = await Promise.all(Array.from({ length: count }, () => connectClient(backend.url, { origin: "app://localhost", transports: [transport] })));
  const begin = process.hrtime.bigint();
  const answers = await Promise.all(
    clients.map((client, i) =>
      client.timeout(600_000).emitWithAck("content:install-local", { type: "backgrounds", filename: `large-${i}.png`, fileBase64 }).catch((err) => ({ error: String(err) })),
    ),
  );
  const seconds = Number(process.hrtime.bigint() - begin) / 1e9;
  const figure = peak();
  for (const client of clients) client.close();
  await backend.stop("SIGKILL");
  fs.rmSync(dataDir, { recursive: true, force: true });
  const failed = [...new Set(answers.filter((a) => !a.success).map((a) => a.error))];
  return { idle, figure, seconds, installed: answers.filter((a) => a.success).length, failed };
}

const alone = await peakFor(1);
const many = await peakFor(MESSAGES);
const line = (label, r) =>
  `${label.padEnd(40)} ${r.seconds.toFixed(1).padStart(6)} s, ${r.installed} installed${r.failed.length ? `, failed: ${r.failed.join("; ")}` : ""}`;
console.log(`== ${MESSAGE_MB} MB content:install-local messages over ${transport}`);
console.log(line("one alone", alone));
console.log(line(`${MESSAGES} at once`, many));
console.log(
  `peak memory ${many.figure.toFixed(0).padStart(5)} MiB   goal at most ${GOAL_MIB} MiB   floor (one message alone) ${alone.figure.toFixed(0)} MiB   idle backend ${alone.idle.toFixed(0)} MiB`,
);
process.exit(0);
