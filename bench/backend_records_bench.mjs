// Changes on a page of 1,000 placed buttons, beside a large set of other records: each
// change's round trip is paired with a bare Socket.IO emit+ack to a trivial server (its
// floor) sent right before it, so both see the same load. Moving a placement answers and
// pushes the whole page, so its floor acknowledges with the same page and pushes it too.
// Then the backend's start on a large configuration against its start on an empty folder, and
// beside them what reading and parsing that records file costs a bare node.
// Prints each figure beside its goal and floor.
//   node bench/backend_records_bench.mjs   (VANTEL_BACKEND_LAUNCHER picks the program)

import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { connectClient, makeDataDir, startBackend } from "./backend_program.mjs";

const PAIRS = Number(process.env.BENCH_PAIRS ?? 400);
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const backendRequire = createRequire(path.join(root, "backend", "package.json"));

// The floor: a server in its own process that only acknowledges; "page" is acknowledged with
// the page of pageFile, which is pushed to every client first, as the backend does.
async function startTrivialServer(pageFile) {
  const script = `
    const { Server } = require(${JSON.stringify(backendRequire.resolve("socket.io"))});
    const page = JSON.parse(require("node:fs").readFileSync(${JSON.stringify(pageFile)}, "utf8"));
    const io = new Server({ transports: ["websocket"] });
    io.on("connection", (s) => {
      s.on("ping", (_p, ack) => ack({ success: true }));
      s.on("page", (_p, ack) => {
        io.emit("page:updated", { page });
        ack({ success: true, page });
      });
    });
    io.listen(0);
    const port = io.httpServer.address().port;
    console.log("port " + port);`;
  const child = spawn(process.execPath, ["-e", script], { stdio: ["ignore", "pipe", "inherit"] });
  const port = await new Promise((resolve) => {
    let out = "";
    child.stdout.on("data", (d) => {
      out += d;
      const m = /port (\d+)/.exec(out);
      if (m) resolve(Number(m[1]));
    });
  });
  return { url: `http://127.0.0.1:${port}`, stop: () => child.kill() };
}

const button = (id, profileId, i) => ({ id, profileId, name: `Button ${i}`, label: `B${i}`, color: "#3366CC", action: "key_binding", actionConfig: { keyCombo: "Ctrl+F1" } });
const placement = (id, b, i) => ({ id, button: { ...b }, position: { x: i % 40, y: Math.floor(i / 40) }, size: { width: 10, height: 10 } });

// A records file as the backend has always written it: many profiles, each with a button
// library and pages, and one page with 1,000 placements.
function recordsFile(others) {
  const records = { profiles: [], pages: [], buttons: [], repos: [], devices: [], windowPresets: [] };
  for (let p = 0; p < others.profiles; p++) {
    const profileId = `profile-${p}`;
    const profile = { id: profileId, name: `Profile ${p}`, pages: [], pinnedButtons: [] };
    const ids = [];
    for (let b = 0; b < others.buttonsPerProfile; b++) {
      const id = `button-${p}-${b}`;
      records.buttons.push(button(id, profileId, b));
      ids.push(id);
    }
    for (let g = 0; g < others.pagesPerProfile; g++) {
      const pageId = `page-${p}-${g}`;
      profile.pages.push(pageId);
      const count = p === 0 && g === 0 ? 1000 : others.placementsPerPage;
      const buttons = Array.from({ length: count }, (_, i) => placement(`placement-${p}-${g}-${i}`, records.buttons[records.buttons.length - ids.length + (i % ids.length)], i));
      records.pages.push({ id: pageId, profileId, name: `Page ${g}`, buttons, tags: [], unpinnedButtonIds: [], pinnedOverrides: {} });
    }
    records.profiles.push(profile);
  }
  return records;
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

async function pairs(label, floorSocket, send, goal = null, floorEvent = "ping") {
  const floor = [];
  const change = [];
  const ratios = [];
  for (let i = 0; i < PAIRS; i++) {
    let t0 = process.hrtime.bigint();
    await floorSocket.emitWithAck(floorEvent, {});
    const f = Number(process.hrtime.bigint() - t0) / 1e3;
    t0 = process.hrtime.bigint();
    const ack = await send(i);
    const c = Number(process.hrtime.bigint() - t0) / 1e3;
    if (!ack.success) throw new Error(`${label}: ${ack.error}`);
    floor.push(f);
    change.push(c);
    ratios.push(c / f);
  }
  [floor, change, ratios].forEach((list) => list.sort((a, b) => a - b));
  const us = (v) => `${(v / 1000).toFixed(2).padStart(6)} ms`;
  console.log(
    `${label.padEnd(40)} p50 ${us(percentile(change, 50))}  p99 ${us(percentile(change, 99))}   ` +
      `floor p50 ${us(percentile(floor, 50))}  p99 ${us(percentile(floor, 99))}   ` +
      `ratio p50 ${percentile(ratios, 50).toFixed(1).padStart(5)}x  p99 ${percentile(ratios, 99).toFixed(1).padStart(5)}x   ` +
      `(p50/floor p50 ${(percentile(change, 50) / percentile(floor, 50)).toFixed(1)}x, p99/floor p99 ${(percentile(change, 99) / percentile(floor, 99)).toFixed(1)}x)` +
      (goal === null ? "" : `   goal at most ${goal}x the floor, p50 and p99`),
  );
}

const others = { profiles: 40, buttonsPerProfile: 250, pagesPerProfile: 5, placementsPerPage: 100 };
const dataDir = makeDataDir();
const records = recordsFile(others);
fs.writeFileSync(path.join(dataDir, "vantel-records.json"), JSON.stringify(records));
const stored = () => fs.readdirSync(dataDir).reduce((sum, f) => sum + fs.statSync(path.join(dataDir, f)).size, 0);
console.log(
  `page of 1,000 placements, beside ${records.profiles.length} profiles, ${records.pages.length} pages, ` +
    `${records.buttons.length} library buttons (${(stored() / 1024 / 1024).toFixed(1)} MiB stored); ${PAIRS} interleaved pairs each`,
);

const backend = await startBackend({ dataDir });
const socket = await connectClient(backend.url);
const ask = (event, payload) => socket.emitWithAck(event, payload);
const page = records.pages[0];
const pageFile = path.join(makeDataDir(), "page.json");
fs.writeFileSync(pageFile, JSON.stringify((await ask("page:get", { pageId: page.id })).page));
const trivial = await startTrivialServer(pageFile);
const floorSocket = await connectClient(trivial.url);
// Both clients take in the pushes, as the UI does.
socket.on("page:updated", () => {});
floorSocket.on("page:updated", () => {});

// Warm both up before measuring.
for (let i = 0; i < 50; i++) {
  await floorSocket.emitWithAck("ping", {});
  await ask("button:update", { buttonId: records.buttons[i].id, label: `warm ${i}` });
}
await pairs("button:update (library of 10,000)", floorSocket, (i) => ask("button:update", { buttonId: records.buttons[(i * 37) % records.buttons.length].id, label: `L${i}` }));
await pairs(
  "page:updateButton (move, page of 1,000)",
  floorSocket,
  (i) => ask("page:updateButton", { pageId: page.id, placementId: page.buttons[(i * 13) % 1000].id, position: { x: i % 40, y: i % 25 } }),
  1.5,
  "page",
);
// What the disk takes to keep one change, which every acknowledged change waits for.
const probe = fs.openSync(path.join(makeDataDir(), "sync-probe"), fs.constants.O_WRONLY | fs.constants.O_APPEND | fs.constants.O_CREAT | fs.constants.O_DSYNC);
await pairs("disk: one 200-byte line appended, synced", floorSocket, async () => {
  await new Promise((resolve, reject) => fs.write(probe, "x".repeat(199) + "\n", (err) => (err ? reject(err) : resolve())));
  return { success: true };
});
fs.closeSync(probe);
// What answering with the page costs without changing anything: both changes answer with the changed record.
await pairs("page:get (the same page, read only)", floorSocket, () => ask("page:get", { pageId: page.id }));
// What the client takes to read one packet carrying the page: a change has it read two (the push and the answer).
const pagePacket = JSON.stringify([await ask("page:get", { pageId: page.id })]);
await pairs("client: JSON.parse of one page packet", floorSocket, () => JSON.parse(pagePacket)[0]);
await pairs("button:list (250 buttons, read only)", floorSocket, () => ask("button:list", { profileId: "profile-1" }));
console.log(`stored after the changes: ${(stored() / 1024 / 1024).toFixed(1)} MiB`);

socket.close();
floorSocket.close();
await backend.stop();
trivial.stop();
fs.rmSync(dataDir, { recursive: true, force: true });

// A configuration of profiles x pages x buttons: each profile's library, and each page
// with every button of it placed.
function configuration(profiles, pagesPerProfile, buttonsPerPage) {
  const records = { profiles: [], pages: [], buttons: [], repos: [], devices: [], windowPresets: [] };
  for (let p = 0; p < profiles; p++) {
    const profileId = `profile-${p}`;
    const profile = { id: profileId, name: `Profile ${p}`, description: `Scenes and sounds for stream ${p}`, pages: [], pinnedButtons: [] };
    const library = Array.from({ length: buttonsPerPage }, (_, b) => ({
      ...button(`button-${p}-${b}`, profileId, b),
      textColor: "#FFFFFF",
      fontSize: 14,
      icon: `/assets/buttons/${String(b).padStart(64, "0")}.png`,
    }));
    records.buttons.push(...library);
    for (let g = 0; g < pagesPerProfile; g++) {
      const pageId = `page-${p}-${g}`;
      profile.pages.push(pageId);
      const buttons = library.map((b, i) => placement(`placement-${p}-${g}-${i}`, b, i));
      records.pages.push({ id: pageId, profileId, name: `Page ${g}`, buttons, tags: [], unpinnedButtonIds: [], pinnedOverrides: {}, layout: { rows: 10, columns: 10 } });
    }
    records.profiles.push(profile);
  }
  return records;
}

// From starting a bare node to its line that it is done: with `file`, once it has read the
// file and parsed it as JSON, which a start on that file cannot do without.
async function nodeTime(file) {
  const script = file
    ? `JSON.parse(require("node:fs").readFileSync(${JSON.stringify(file)}).toString("utf8")); console.log("done")`
    : `console.log("done")`;
  const t0 = process.hrtime.bigint();
  const child = spawn(process.execPath, ["-e", script], { stdio: ["ignore", "pipe", "inherit"] });
  await new Promise((resolve, reject) => {
    let out = "";
    child.stdout.on("data", (d) => {
      out += d;
      if (out.includes("done")) resolve();
    });
    child.on("close", (code) => reject(new Error(`node ended (${code}) before it was done`)));
  });
  const ms = Number(process.hrtime.bigint() - t0) / 1e6;
  child.kill();
  return ms;
}

// From starting the program to its line that it listens.
async function startTime(dir) {
  const t0 = process.hrtime.bigint();
  const started = await startBackend({ dataDir: dir });
  const ms = Number(process.hrtime.bigint() - t0) / 1e6;
  return { ms, started };
}

{
  const RUNS = Number(process.env.BENCH_STARTS ?? 9);
  const GOAL = 1.5;
  const large = makeDataDir();
  const config = configuration(50, 10, 50);
  fs.writeFileSync(path.join(large, "vantel-records.json"), JSON.stringify(config));
  // The first start writes the file as the backend keeps it; the starts measured read that.
  await (await startBackend({ dataDir: large })).stop();
  const size = fs.statSync(path.join(large, "vantel-records.json")).size / 1024 / 1024;
  const empty = [];
  const full = [];
  const journal = [];
  const bare = [];
  const parsed = [];
  const loadBefore = os.loadavg();
  for (let i = 0; i < RUNS; i++) {
    bare.push(await nodeTime(null));
    parsed.push(await nodeTime(path.join(large, "vantel-records.json")));
    const none = makeDataDir();
    const e = await startTime(none);
    empty.push(e.ms);
    await e.started.stop();
    fs.rmSync(none, { recursive: true, force: true });
    const f = await startTime(large);
    full.push(f.ms);
    // One change left in the journal by a kill: the next start takes it into the file.
    const client = await connectClient(f.started.url);
    await client.emitWithAck("button:update", { buttonId: `button-${i % 50}-0`, label: `run ${i}` });
    client.close();
    await f.started.stop("SIGKILL");
    const j = await startTime(large);
    journal.push(j.ms);
    await j.started.stop();
  }
  const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
  const ms = (v) => `${v.toFixed(0).padStart(6)} ms`;
  console.log(`start, median of ${RUNS}: ${config.profiles.length} profiles x 10 pages x 50 buttons (${config.pages.length * 50} placed buttons, ${size.toFixed(1)} MiB of records)`);
  console.log(`  empty folder (the floor)                 ${ms(median(empty))}`);
  console.log(`  the records as the backend wrote them    ${ms(median(full))}   ${(median(full) / median(empty)).toFixed(2)}x the floor   goal at most ${GOAL}x`);
  console.log(`  the same with a change in the journal    ${ms(median(journal))}   ${(median(journal) / median(empty)).toFixed(2)}x the floor   (written into the file at the start)`);
  const parse = median(parsed) - median(bare);
  console.log(
    `  of which reading and parsing the file    ${ms(parse)}   (a bare node ${median(bare).toFixed(0)} ms, the same reading and parsing it ${median(parsed).toFixed(0)} ms): ` +
      `the records as written can start no faster than ${((median(empty) + parse) / median(empty)).toFixed(2)}x the floor`,
  );
  const load = (l) => l.map((v) => v.toFixed(1)).join(" ");
  console.log(`  load average (1, 5, 15 min) ${load(loadBefore)} before, ${load(os.loadavg())} after, on ${os.availableParallelism()} cores`);
  fs.rmSync(large, { recursive: true, force: true });
}
process.exit(0);
