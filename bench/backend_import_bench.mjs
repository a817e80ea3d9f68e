// Import of a whole configuration: 50 profiles x 10 pages x 50 buttons (25,000 library
// buttons, each placed once), and the same four times over. Each size is analysed against
// an empty backend, applied into it, and analysed again against what it now holds; the
// larger one shows how the time grows with the records. Prints figures beside the goals,
// and beside a floor measured in the same run (the machine's load shows in both).
//   node bench/backend_import_bench.mjs   (VANTEL_BACKEND_LAUNCHER picks the program)

import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { makeDataDir, startBackend } from "./backend_program.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const yazl = createRequire(path.join(root, "backend", "package.json"))("yazl");

const GOAL_SECONDS = 3;
const GOAL_GROWTH = 4.5;

function configuration(profiles) {
  const records = { profiles: [], pages: [], buttons: [] };
  for (let p = 0; p < profiles; p++) {
    const profileId = `profile-${p}`;
    const profile = { id: profileId, name: `Profile ${p}`, pages: [], pinnedButtons: [] };
    for (let g = 0; g < 10; g++) {
      const pageId = `page-${p}-${g}`;
      profile.pages.push(pageId);
      const placements = [];
      for (let b = 0; b < 50; b++) {
        const button = {
          id: `button-${p}-${g}-${b}`,
          profileId,
          name: `Button ${b}`,
          label: `Scene ${b}`,
          color: "#3366CC",
          textColor: "#FFFFFF",
          action: "obs_scene",
          actionConfig: { sceneName: `Scene number ${b} of page ${g}` },
        };
        records.buttons.push(button);
        placements.push({ id: `placement-${p}-${g}-${b}`, button: { ...button }, position: { x: (b % 10) * 10, y: Math.floor(b / 10) * 20 }, size: { width: 10, height: 20 } });
      }
      records.pages.push({ id: pageId, profileId, name: `Page ${g}`, buttons: placements, tags: [], unpinnedButtonIds: [], pinnedOverrides: {} });
    }
    records.profiles.push(profile);
  }
  return records;
}

async function bundleOf(records) {
  const zip = new yazl.ZipFile();
  const manifest = { format: "vantel-bundle", formatVersion: 1, vantelVersion: "bench", counts: {} };
  zip.addBuffer(Buffer.from(JSON.stringify(manifest)), "manifest.json");
  let bytes = 0;
  for (const kind of ["profiles", "pages", "buttons"]) {
    const data = Buffer.from(JSON.stringify(records[kind]));
    bytes += data.length;
    zip.addBuffer(data, `${kind}.json`);
  }
  zip.end();
  const chunks = [];
  for await (const chunk of zip.outputStream) chunks.push(chunk);
  return { file: Buffer.concat(chunks), bytes };
}

async function timed(backend, route, bundle, fields = {}) {
  const form = new FormData();
  form.append("file", new Blob([bundle], { type: "application/zip" }), "bundle.zip");
  for (const [k, v] of Object.entries(fields)) form.append(k, v);
  const t0 = process.hrtime.bigint();
  const res = await fetch(`${backend.url}/api/import/${route}`, { method: "POST", body: form });
  const body = await res.json();
  const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
  if (res.status !== 200 || body.success !== true) throw new Error(`${route}: ${res.status} ${JSON.stringify(body).slice(0, 300)}`);
  return { seconds, body };
}

// The floor, on the same machine at the same moment: reading that much JSON and writing it
// once, which any import of it must do at the least.
function floorSeconds(records) {
  const t0 = process.hrtime.bigint();
  for (const kind of ["profiles", "pages", "buttons"]) JSON.stringify(JSON.parse(JSON.stringify(records[kind])));
  return Number(process.hrtime.bigint() - t0) / 1e9;
}

async function measure(profiles) {
  const records = configuration(profiles);
  const floor = floorSeconds(records);
  const { file, bytes } = await bundleOf(records);
  const backend = await startBackend({ dataDir: makeDataDir() });
  try {
    const analyseEmpty = await timed(backend, "analyze", file);
    const apply = await timed(backend, "apply", file, { mode: "overwrite", selections: "{}" });
    if (apply.body.applied !== records.profiles.length + records.pages.length + records.buttons.length) {
      throw new Error(`apply wrote ${apply.body.applied} items: ${JSON.stringify(apply.body.errors.slice(0, 3))}`);
    }
    const analyseFull = await timed(backend, "analyze", file);
    const identical = analyseFull.body.conflicts.buttons.every((item) => item.action === "identical");
    if (!identical) throw new Error("the records applied do not analyse as identical");
    return { buttons: records.buttons.length, bytes, floor, analyseEmpty: analyseEmpty.seconds, apply: apply.seconds, analyseFull: analyseFull.seconds };
  } finally {
    await backend.stop();
  }
}

const mb = (n) => `${(n / 1024 / 1024).toFixed(1)} MB`;
const s = (v) => `${v.toFixed(2).padStart(6)} s`;
const STEPS = [
  ["analyse against an empty backend", "analyseEmpty"],
  ["apply into an empty backend", "apply"],
  ["analyse against the same records", "analyseFull"],
];
const base = await measure(50);
console.log(`configuration of ${base.buttons} buttons (${mb(base.bytes)} of records); floor (its JSON read and written once here) ${s(base.floor)}`);
for (const [label, key] of STEPS) {
  console.log(`  ${label.padEnd(36)} ${s(base[key])}  (goal at most ${GOAL_SECONDS} s)  ${(base[key] / base.floor).toFixed(1)}x the floor`);
}
const large = await measure(200);
console.log(`four times the records: ${large.buttons} buttons (${mb(large.bytes)}); floor ${s(large.floor)}`);
for (const [label, key] of STEPS) {
  console.log(`  ${label.padEnd(36)} ${s(large[key])}  ${(large[key] / base[key]).toFixed(2)}x the time  (goal at most ${GOAL_GROWTH}x)`);
}
