// Export, import and the backup schedule over the backend's HTTP routes, against the
// real program: bundles are real .zip files, written by the backend or by yazl here.

import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import type { Socket } from "socket.io-client";
import yauzl from "yauzl";
import yazl from "yazl";
import { NAME_MAX_LENGTH } from "../../protocol";
import { BackendProcess, brokenReferences, connectClient, makeDataDir, request, startBackend, until } from "./backend_process";
import { readRecords, storedText } from "./stored_records";

const PNG = Buffer.from("89504e470d0a1a0a0000000d4948445200000001000000010806000000", "hex");
const TASK = "Vantel Automatic Backup";

interface Running {
  backend: BackendProcess;
  client: Socket;
  dataDir: string;
}

const running: Running[] = [];

async function start(prepare?: (dataDir: string) => void, wrap?: string[]): Promise<Running> {
  const dataDir = makeDataDir();
  prepare?.(dataDir);
  const backend = await startBackend({ dataDir, env: { VANTEL_BACKEND_TEST_CONTROL: "1" }, wrap });
  const client = await connectClient(backend.url);
  const r = { backend, client, dataDir };
  running.push(r);
  return r;
}

after(async () => {
  for (const r of running) {
    r.client.close();
    await r.backend.stop();
  }
});

function addPack(dataDir: string, type: string, id: string, files: Record<string, Buffer | string>) {
  const dir = path.join(dataDir, "content", type, id);
  fs.mkdirSync(dir, { recursive: true });
  for (const [name, body] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), body);
}

async function exportBundle(r: Running): Promise<{ bytes: Buffer; disposition: string | null; type: string | null }> {
  const res = await fetch(`${r.backend.url}/api/export`, { method: "POST" });
  assert.equal(res.status, 200);
  return { bytes: Buffer.from(await res.arrayBuffer()), disposition: res.headers.get("content-disposition"), type: res.headers.get("content-type") };
}

async function upload(r: Running, route: "analyze" | "apply", bundle: Buffer, fields: Record<string, string> = {}): Promise<{ status: number; body: any }> {
  const form = new FormData();
  form.append("file", new Blob([bundle], { type: "application/zip" }), "bundle.zip");
  for (const [k, v] of Object.entries(fields)) form.append(k, v);
  const res = await fetch(`${r.backend.url}/api/import/${route}`, { method: "POST", body: form });
  return { status: res.status, body: await res.json() };
}

async function entries(bundle: Buffer): Promise<Map<string, Buffer>> {
  const zip = await yauzl.fromBufferPromise(bundle, { lazyEntries: true });
  const out = new Map<string, Buffer>();
  for await (const entry of zip.eachEntry()) {
    const chunks: Buffer[] = [];
    for await (const c of await zip.openReadStreamPromise(entry)) chunks.push(c as Buffer);
    out.set(entry.fileName, Buffer.concat(chunks));
  }
  return out;
}

async function zipOf(files: Array<{ name: string; body: Buffer | string; mode?: number }>): Promise<Buffer> {
  const zip = new yazl.ZipFile();
  for (const f of files) zip.addBuffer(Buffer.from(f.body), f.name, f.mode === undefined ? {} : { mode: f.mode });
  zip.end();
  const chunks: Buffer[] = [];
  for await (const c of zip.outputStream) chunks.push(c as Buffer);
  return Buffer.concat(chunks);
}

const manifest = JSON.stringify({ format: "vantel-bundle", formatVersion: 1, vantelVersion: "9.9.9" });

// A profile with two pages, a library button placed on the first page and pinned.
async function fillRecords(client: Socket) {
  const { profile } = await request(client, "profile:create", { name: "Stream" });
  const { page: main } = await request(client, "page:create", { profileId: profile.id, name: "Main" });
  const { page: extra } = await request(client, "page:create", { profileId: profile.id, name: "Extra" });
  const { button } = await request(client, "button:create", { profileId: profile.id, label: "Go Live" });
  await request(client, "page:addButton", { pageId: main.id, button, position: { x: 10, y: 10 }, size: { width: 20, height: 20 } });
  await request(client, "profile:pinButton", { profileId: profile.id, buttonId: button.id, sourcePageId: main.id });
  return { profileId: profile.id as string, mainId: main.id as string, extraId: extra.id as string, buttonId: button.id as string };
}

const actions = (analysis: any, kind: string) => analysis.conflicts[kind].map((i: any) => [i.name, i.action]);

describe("export and import", () => {
  test("exports a .zip of the records and content, which analyses as identical on the same PC", async () => {
    const r = await start((dir) => addPack(dir, "iconpacks", "stream-icons", { "live.png": PNG, "pack.json": JSON.stringify({ name: "Stream Icons" }), "notes.txt": "x" }));
    await fillRecords(r.client);
    const out = await exportBundle(r);
    assert.match(out.disposition ?? "", /^attachment; filename="vantel-export-\d{4}-\d{2}-\d{2}\.zip"$/);
    assert.equal(out.type, "application/zip");
    const files = await entries(out.bytes);
    assert.deepEqual([...files.keys()].sort(), ["buttons.json", "content/iconpacks/stream-icons/live.png", "content/iconpacks/stream-icons/pack.json", "manifest.json", "pages.json", "profiles.json"]);
    assert.deepEqual(JSON.parse(files.get("manifest.json")!.toString()).counts, { profiles: 1, pages: 2, buttons: 1, contentPacks: 1 });

    const { status, body } = await upload(r, "analyze", out.bytes);
    assert.equal(status, 200);
    assert.equal(body.success, true);
    assert.deepEqual(body.manifest.counts, { profiles: 1, pages: 2, buttons: 1, contentPacks: 1 });
    assert.deepEqual(actions(body, "profiles"), [["Stream", "identical"]]);
    assert.deepEqual(actions(body, "pages"), [["Main", "identical"], ["Extra", "identical"]]);
    assert.deepEqual(actions(body, "buttons"), [["Go Live", "identical"]]);
    assert.deepEqual(actions(body, "contentPacks"), [["Stream Icons", "identical"]]);
  });

  test("a bundle brings back what was deleted, and the choices decide per item over the default mode", async () => {
    const r = await start();
    const ids = await fillRecords(r.client);
    const { profile: other } = await request(r.client, "profile:create", { name: "Gaming" });
    const bundle = (await exportBundle(r)).bytes;
    // After the export: one profile renamed, one page deleted, another renamed.
    await request(r.client, "profile:update", { profileId: ids.profileId, name: "Stream (edited)" });
    await request(r.client, "profile:update", { profileId: other.id, name: "Gaming (edited)" });
    await request(r.client, "page:delete", { pageId: ids.extraId });
    await request(r.client, "page:update", { pageId: ids.mainId, name: "Main (edited)" });

    const analysis = (await upload(r, "analyze", bundle)).body;
    assert.deepEqual(actions(analysis, "profiles"), [["Stream", "overwrite"], ["Gaming", "overwrite"]]);
    assert.deepEqual(actions(analysis, "pages"), [["Main", "overwrite"], ["Extra", "new"]]);

    const pushes: string[] = [];
    r.client.onAny((event: string) => event !== "system:stats" && pushes.push(event));
    const selections = JSON.stringify({ [ids.profileId]: "overwrite", [other.id]: "default" });
    const { status, body } = await upload(r, "apply", bundle, { mode: "skip", selections });
    assert.equal(status, 200);
    assert.deepEqual(body, { success: true, applied: 2, skipped: 3, duplicated: 0, errors: [] });
    const records = readRecords(r.dataDir);
    assert.deepEqual(records.profiles.map((p: any) => p.name).sort(), ["Gaming (edited)", "Stream"]);
    assert.deepEqual(records.pages.map((p: any) => p.name).sort(), ["Extra", "Main (edited)"]);
    const stream = records.profiles.find((p: any) => p.id === ids.profileId);
    assert.deepEqual([...stream.pages].sort(), [ids.mainId, ids.extraId].sort());
    assert.deepEqual(brokenReferences(records), []);
    await until(() => pushes.includes("page:created") && pushes.includes("profile:updated"), "the pushes of the import");
  });

  test("duplicates a changed profile with its pages and buttons, every reference following them", async () => {
    const r = await start();
    const ids = await fillRecords(r.client);
    const bundle = (await exportBundle(r)).bytes;
    await request(r.client, "profile:update", { profileId: ids.profileId, name: "Changed" });
    await request(r.client, "page:update", { pageId: ids.mainId, name: "Changed main" });
    await request(r.client, "button:update", { buttonId: ids.buttonId, label: "Changed label" });
    const { body } = await upload(r, "apply", bundle, { mode: "duplicate", selections: "{}" });
    assert.deepEqual(body, { success: true, applied: 3, skipped: 1, duplicated: 3, errors: [] });
    const records = readRecords(r.dataDir);
    assert.deepEqual(brokenReferences(records), []);
    const copy = records.profiles.find((p: any) => p.name === "Stream (copy)");
    assert.ok(copy && copy.id !== ids.profileId);
    const copyPage = records.pages.find((p: any) => p.name === "Main (copy)");
    assert.equal(copyPage.profileId, copy.id);
    const copyButton = records.buttons.find((b: any) => b.label === "Go Live");
    assert.equal(copyButton.profileId, copy.id);
    assert.notEqual(copyButton.id, ids.buttonId);
    assert.equal(copyPage.buttons[0].button.id, copyButton.id);
    assert.deepEqual(copy.pinnedButtons.map((p: any) => [p.buttonId ?? p, p.sourcePageId]), [[copyButton.id, copyPage.id]]);
    // The identical page stays with the original profile.
    assert.deepEqual(copy.pages, [copyPage.id]);
    assert.equal(records.pages.find((p: any) => p.id === ids.extraId).profileId, ids.profileId);
  });

  test("a copy of a record whose name is as long as a name may be is named within that length", async () => {
    const r = await start();
    const long = "🎮".repeat(NAME_MAX_LENGTH);
    const { profile } = await request(r.client, "profile:create", { name: long });
    const bundle = (await exportBundle(r)).bytes;
    await request(r.client, "profile:update", { profileId: profile.id, name: "Changed" });
    const { body } = await upload(r, "apply", bundle, { mode: "duplicate", selections: "{}" });
    assert.equal(body.duplicated, 1, JSON.stringify(body));
    const copy = readRecords(r.dataDir).profiles.find((p: any) => p.id !== profile.id);
    assert.equal(copy.name, `${"🎮".repeat(NAME_MAX_LENGTH - 7)} (copy)`);
  });

  test("lists invalid items with their reasons and imports the rest", async () => {
    const r = await start();
    const bundle = await zipOf([
      { name: "manifest.json", body: manifest },
      { name: "profiles.json", body: JSON.stringify([{ id: "p1", name: "Good", pages: ["g1"], pinnedButtons: [] }, { id: "p2", name: 5 }, { name: "No id" }]) },
      { name: "pages.json", body: JSON.stringify([{ id: "g1", profileId: "p1", name: "Page", buttons: [] }, { id: "g2", profileId: "nowhere", name: "Orphan" }]) },
    ]);
    const analysis = (await upload(r, "analyze", bundle)).body;
    assert.deepEqual(analysis.conflicts.profiles.map((i: any) => [i.id, i.action, i.error]), [
      ["p1", "new", undefined],
      ["p2", "invalid", "name must be text"],
      ["profiles[2]", "invalid", "The profile has no id"],
    ]);
    assert.deepEqual(analysis.conflicts.pages.map((i: any) => [i.id, i.action]), [["g1", "new"], ["g2", "invalid"]]);
    assert.deepEqual(analysis.conflicts.buttons, []);
    const { body } = await upload(r, "apply", bundle, { mode: "overwrite", selections: "{}" });
    assert.equal(body.applied, 2);
    assert.deepEqual(body.errors.map((e: any) => e.id), ["p2", "profiles[2]", "g2"]);
    const records = readRecords(r.dataDir);
    assert.deepEqual(records.profiles.map((p: any) => [p.id, p.pages]), [["p1", ["g1"]]]);
    assert.deepEqual(brokenReferences(records), []);
  });

  test("lists the bundle's scripts and imports script buttons only with consent", async () => {
    const scriptButton = { id: "b-script", profileId: "p1", label: "Clean up", action: "script", actionConfig: { script: "rm -rf ~/tmp", shell: "bash" } };
    const macroButton = { id: "b-macro", profileId: "p1", label: "Combo", action: "macro", actionConfig: { steps: [{ type: "delay", duration: 5 }, { type: "script", script: "echo hi" }] } };
    const plain = { id: "b-plain", profileId: "p1", label: "Plain", action: "open_url", actionConfig: { url: "https://example.com" } };
    const place = (id: string, button: object) => ({ id, button, position: { x: 0, y: 0 }, size: { width: 10, height: 10 } });
    const bundle = await zipOf([
      { name: "manifest.json", body: manifest },
      { name: "profiles.json", body: JSON.stringify([{ id: "p1", name: "Scripts", pages: ["g1"], pinnedButtons: [] }]) },
      { name: "pages.json", body: JSON.stringify([{ id: "g1", profileId: "p1", name: "Page", buttons: [place("x1", scriptButton), place("x2", plain), place("x3", macroButton)] }]) },
      { name: "buttons.json", body: JSON.stringify([scriptButton, macroButton, plain]) },
    ]);
    const without = await start();
    const analysis = (await upload(without, "analyze", bundle)).body;
    assert.deepEqual(analysis.scripts, [
      { id: "b-script", buttonName: "Clean up", script: "rm -rf ~/tmp" },
      { id: "b-macro", buttonName: "Combo", script: "echo hi" },
    ]);
    const refused = (await upload(without, "apply", bundle, { mode: "overwrite", selections: "{}", scriptConsent: "false" })).body;
    assert.deepEqual(refused.errors.map((e: any) => e.id), ["b-script", "b-macro"]);
    let records = readRecords(without.dataDir);
    assert.deepEqual(records.buttons.map((b: any) => b.id), ["b-plain"]);
    assert.deepEqual(records.pages[0].buttons.map((p: any) => p.id), ["x2"]);
    assert.deepEqual(brokenReferences(records), []);

    const agreed = await start();
    const taken = (await upload(agreed, "apply", bundle, { mode: "overwrite", selections: "{}", scriptConsent: "true" })).body;
    assert.deepEqual([taken.applied, taken.errors], [5, []]);
    records = readRecords(agreed.dataDir);
    assert.deepEqual(records.pages[0].buttons.map((p: any) => p.id), ["x1", "x2", "x3"]);
  });

  test("imports a content pack and duplicates a changed one beside it", async () => {
    const source = await start((dir) => addPack(dir, "backgrounds", "sky", { "sky.png": PNG, "pack.json": JSON.stringify({ name: "Sky" }) }));
    const bundle = (await exportBundle(source)).bytes;
    const target = await start((dir) => addPack(dir, "backgrounds", "sky", { "sky.png": Buffer.from("other") }));
    const analysis = (await upload(target, "analyze", bundle)).body;
    assert.deepEqual(actions(analysis, "contentPacks"), [["Sky", "overwrite"]]);
    const { body } = await upload(target, "apply", bundle, { mode: "duplicate", selections: "{}" });
    assert.deepEqual([body.applied, body.duplicated, body.errors], [1, 1, []]);
    const dir = path.join(target.dataDir, "content", "backgrounds");
    assert.deepEqual(fs.readdirSync(dir).sort(), ["sky", "sky-copy"]);
    assert.deepEqual(fs.readFileSync(path.join(dir, "sky-copy", "sky.png")), PNG);
    assert.equal(JSON.parse(fs.readFileSync(path.join(dir, "sky-copy", "pack.json"), "utf8")).name, "Sky (copy)");
    assert.deepEqual(fs.readFileSync(path.join(dir, "sky", "sky.png")), Buffer.from("other"));
    const list = await request(target.client, "content:list", { type: "backgrounds" });
    assert.deepEqual(list.data.backgrounds.map((i: any) => i.name), ["sky", "Sky (copy)"]);
  });

  const unsafe: Array<[string, Array<{ name: string; body: string; mode?: number }>]> = [
    ['a ".." step', [{ name: "content/backgrounds/../../../escaped.png", body: "x" }]],
    ["an absolute path", [{ name: "/tmp/escaped.png", body: "x" }]],
    ["a backslash", [{ name: "content\\backgrounds\\x\\a.png", body: "x" }]],
    ["a link", [{ name: "content/backgrounds/x/a.png", body: "/etc/passwd", mode: 0o120777 }]],
  ];
  for (const [what, bad] of unsafe) {
    test(`refuses a bundle with ${what} whole, before anything is written`, async () => {
      const r = await start();
      await request(r.client, "profile:create", { name: "Kept" });
      const before = storedText(r.dataDir);
      const bundle = await rawZip([
        { name: "manifest.json", body: manifest },
        { name: "profiles.json", body: JSON.stringify([{ id: "new-one", name: "New" }]) },
        { name: "content/backgrounds/good/a.png", body: "x" },
        ...bad,
      ]);
      for (const route of ["analyze", "apply"] as const) {
        const { status, body } = await upload(r, route, bundle, { mode: "overwrite", selections: "{}" });
        assert.equal(status, 400, JSON.stringify(body));
        assert.match(body.error, /refused|not a \.zip/);
      }
      assert.equal(storedText(r.dataDir), before);
      assert.equal(fs.existsSync(path.join(r.dataDir, "content")), false);
    });
  }

  test("refuses what is not a bundle and choices it does not know", async () => {
    const r = await start();
    const cases: Array<[Buffer, Record<string, string>, RegExp]> = [
      [Buffer.from("not a zip"), {}, /not a \.zip bundle/],
      [await zipOf([{ name: "readme.txt", body: "hi" }]), {}, /not a Vantel bundle/],
      [await zipOf([{ name: "manifest.json", body: manifest }]), { mode: "replace" }, /mode must be/],
      [await zipOf([{ name: "manifest.json", body: manifest }]), { mode: "skip", selections: "[1]" }, /selections must map/],
    ];
    for (const [bundle, fields, error] of cases) {
      const { status, body } = await upload(r, "apply", bundle, fields);
      assert.equal(status, 400);
      assert.match(body.error, error);
    }
  });

  test("an upload cut short leaves the next import free to run", { timeout: 30000 }, async () => {
    const r = await start();
    await new Promise<void>((resolve) => {
      const req = http.request(`${r.backend.url}/api/import/analyze`, {
        method: "POST",
        headers: { "Content-Type": "multipart/form-data; boundary=b", "Content-Length": 1000000 },
      });
      req.on("error", () => resolve());
      req.write('--b\r\nContent-Disposition: form-data; name="file"; filename="a.zip"\r\n\r\nPK', () => setTimeout(() => req.destroy(), 200));
    });
    const bundle = await zipOf([{ name: "manifest.json", body: manifest }]);
    const { status, body } = await upload(r, "analyze", bundle);
    assert.equal(status, 200, JSON.stringify(body));
    assert.deepEqual(body.manifest.counts, { profiles: 0, pages: 0, buttons: 0, contentPacks: 0 });
  });

  test("an import abandoned while it waits its turn lets the later ones run, and leaves no upload behind", { timeout: 60000 }, async () => {
    const r = await start();
    const bundle = await zipOf([{ name: "manifest.json", body: manifest }]);
    const body = Buffer.concat([
      Buffer.from('--b\r\nContent-Disposition: form-data; name="file"; filename="a.zip"\r\nContent-Type: application/zip\r\n\r\n'),
      bundle,
      Buffer.from("\r\n--b--\r\n"),
    ]);
    // "100 Continue" comes once the backend has the request: it has taken its place in the line.
    const post = () => {
      const req = http.request(`${r.backend.url}/api/import/analyze`, {
        method: "POST",
        headers: { "Content-Type": "multipart/form-data; boundary=b", "Content-Length": body.length, Expect: "100-continue" },
      });
      const answered = new Promise<number>((resolve, reject) => {
        req.on("response", (res) => {
          res.resume();
          res.on("end", () => resolve(res.statusCode ?? 0));
        });
        req.on("error", reject);
      });
      answered.catch(() => undefined);
      const arrived = new Promise<void>((resolve) => req.once("continue", resolve));
      return { req, answered, arrived };
    };
    // A holds the line while its upload is still coming; B waits behind it and goes away.
    const a = post();
    await a.arrived;
    a.req.write(body.subarray(0, 100));
    const b = post();
    await b.arrived;
    b.req.destroy();
    assert.equal((await fetch(`${r.backend.url}/api/devices`)).status, 200);
    a.req.end(body.subarray(100));
    assert.equal(await a.answered, 200);
    const c = await upload(r, "analyze", bundle);
    assert.equal(c.status, 200, JSON.stringify(c.body));
    const uploads = path.join(r.dataDir, ".vantel-import-uploads");
    await until(() => !fs.existsSync(uploads) || fs.readdirSync(uploads).length === 0, "the uploads to go");
  });
  test("answers 413 to a bundle over 200 MB and keeps the connection for the next request", async () => {
    const r = await start();
    const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
    const boundary = "vantelboundary";
    const head = Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="file"; filename="big.zip"\r\nContent-Type: application/zip\r\n\r\n`);
    const tail = Buffer.from(`\r\n--${boundary}--\r\n`);
    const chunk = Buffer.alloc(1024 * 1024);
    const chunks = 201;
    const status = await new Promise<number>((resolve, reject) => {
      const req = http.request(
        `${r.backend.url}/api/import/analyze`,
        { method: "POST", agent, headers: { "Content-Type": `multipart/form-data; boundary=${boundary}`, "Content-Length": head.length + chunks * chunk.length + tail.length } },
        (res) => {
          res.resume();
          res.on("end", () => resolve(res.statusCode ?? 0));
        },
      );
      req.on("error", reject);
      req.write(head);
      let sent = 0;
      const more = () => {
        while (sent < chunks) {
          sent++;
          if (!req.write(chunk)) return void req.once("drain", more);
        }
        req.end(tail);
      };
      more();
    });
    assert.equal(status, 413);
    const next = await new Promise<number>((resolve, reject) => {
      http.get(`${r.backend.url}/api/schedule/status?taskName=${encodeURIComponent(TASK)}`, { agent }, (res) => {
        res.resume();
        res.on("end", () => resolve(res.statusCode ?? 0));
      }).on("error", reject);
    });
    assert.equal(next, 200);
    agent.destroy();
  });
});

// Every file under the folder with its bytes, hidden ones too.
function tree(dir: string): Record<string, string> {
  const out: Record<string, string> = {};
  if (!fs.existsSync(dir)) return out;
  for (const entry of fs.readdirSync(dir, { recursive: true, withFileTypes: true })) {
    const file = path.join(entry.parentPath, entry.name);
    out[path.relative(dir, file)] = entry.isFile() ? fs.readFileSync(file).toString("base64") : "folder";
  }
  return out;
}

describe("an import is one change", () => {
  const pack = (name: string, image: Buffer) => [
    { name: "content/backgrounds/pk/pack.json", body: JSON.stringify({ name }) },
    { name: "content/backgrounds/pk/sky.png", body: image },
  ];
  const NEW_PNG = Buffer.concat([PNG, Buffer.from("new")]);
  const big = (id: string) => ({ id, profileId: "p1", label: id, filler: "x".repeat(1_500_000) });

  const failures: Array<[string, RegExp, (dataDir: string) => void, string[]]> = [
    [
      "the records would pass 64 MB",
      /grow past 64 MB/,
      // Records read from the file are taken as they are, however large.
      (dataDir) => {
        const buttons = Array.from({ length: 42 }, (_, i) => big(`kept-${i}`));
        fs.writeFileSync(path.join(dataDir, "vantel-records.json"), JSON.stringify({ profiles: [{ id: "p1", name: "Mine", pages: [] }], buttons }));
      },
      [],
    ],
    ["the disk is full at the journal write", /Could not save the change/, () => undefined, ["prlimit", `--fsize=${1024 * 1024}`]],
  ];
  for (const [what, error, prepare, wrap] of failures) {
    test(`that fails as ${what} leaves the packs and the records byte for byte as they were`, { timeout: 120000 }, async () => {
      const r = await start((dir) => {
        prepare(dir);
        addPack(dir, "backgrounds", "pk", { "sky.png": PNG, "pack.json": JSON.stringify({ name: "Old" }) });
      }, wrap);
      const profileId = (await request(r.client, "profile:list")).profiles[0]?.id ?? (await request(r.client, "profile:create", { name: "Mine" })).profile.id;
      const stored = storedText(r.dataDir);
      const content = tree(path.join(r.dataDir, "content"));
      const bundle = await zipOf([
        { name: "manifest.json", body: manifest },
        { name: "buttons.json", body: JSON.stringify([1, 2, 3].map((n) => ({ ...big(`new-${n}`), profileId }))) },
        ...pack("New", NEW_PNG),
      ]);
      const { status, body } = await upload(r, "apply", bundle, { mode: "overwrite", selections: "{}" });
      assert.equal(status, 500, JSON.stringify(body));
      assert.match(body.error, error);
      assert.equal(storedText(r.dataDir), stored);
      assert.deepEqual(tree(path.join(r.dataDir, "content")), content);
      const list = await request(r.client, "content:list", { type: "backgrounds" });
      assert.deepEqual(list.data.backgrounds.map((p: any) => p.name), ["Old"]);
    });
  }

  test("that succeeds puts the packs in place with the records and leaves nothing hidden", async () => {
    const r = await start((dir) => addPack(dir, "backgrounds", "pk", { "sky.png": PNG, "pack.json": JSON.stringify({ name: "Old" }) }));
    const bundle = await zipOf([{ name: "manifest.json", body: manifest }, { name: "profiles.json", body: JSON.stringify([{ id: "p9", name: "Brought" }]) }, ...pack("New", NEW_PNG)]);
    const { status, body } = await upload(r, "apply", bundle, { mode: "overwrite", selections: "{}" });
    assert.equal(status, 200, JSON.stringify(body));
    assert.deepEqual([body.applied, body.errors], [2, []]);
    assert.deepEqual(Object.keys(tree(path.join(r.dataDir, "content"))).sort(), ["backgrounds", "backgrounds/pk", "backgrounds/pk/pack.json", "backgrounds/pk/sky.png"]);
    assert.deepEqual(fs.readFileSync(path.join(r.dataDir, "content", "backgrounds", "pk", "sky.png")), NEW_PNG);
    assert.deepEqual(readRecords(r.dataDir).profiles.map((p: any) => p.name), ["Brought"]);
  });

  test("refuses a record nested too deeply to be read with a text that says so, and imports the rest", async () => {
    const r = await start();
    const deep = `{"id":"deep","profileId":"p1","label":"Deep","extra":${"[".repeat(200_000)}${"]".repeat(200_000)}}`;
    const bundle = await zipOf([
      { name: "manifest.json", body: manifest },
      { name: "profiles.json", body: JSON.stringify([{ id: "p1", name: "Mine" }]) },
      { name: "buttons.json", body: `[${deep}]` },
    ]);
    const analysis = await upload(r, "analyze", bundle);
    assert.equal(analysis.status, 200, JSON.stringify(analysis.body));
    assert.deepEqual(analysis.body.conflicts.buttons, [{ id: "deep", name: "Deep", action: "invalid", error: "The button cannot be imported: it is nested deeper than 64 levels" }]);
    const applied = await upload(r, "apply", bundle, { mode: "overwrite", selections: "{}" });
    assert.equal(applied.status, 200, JSON.stringify(applied.body));
    assert.deepEqual([applied.body.applied, applied.body.errors.map((e: any) => e.id)], [1, ["deep"]]);
  });
});

describe("a start after a kill during an import", () => {
  const OLD = { "sky.png": PNG, "pack.json": JSON.stringify({ name: "Old" }) };
  const NEW = { "sky.png": Buffer.concat([PNG, Buffer.from("new")]), "pack.json": JSON.stringify({ name: "New" }) };
  const STAGING = ".import-1-aaaaaaaaaaaa";
  const ASIDE = ".replaced-1-bbbbbbbbbbbb";
  // The records file says its last change saved was number 7.
  const SAVED = 7;
  type Where = "place" | "staging" | "aside" | "gone";
  // Where the old and the new pack are when the kill comes, and what the import noted.
  const steps: Array<[string, { old: Where; fresh: Where | "half"; plan?: { change: number; committed: boolean } }, "Old" | "New"]> = [
    ["while the new pack is written", { old: "place", fresh: "half" }, "Old"],
    ["before the records change is saved", { old: "place", fresh: "staging", plan: { change: SAVED + 1, committed: false } }, "Old"],
    ["just after the records change is saved", { old: "place", fresh: "staging", plan: { change: SAVED, committed: false } }, "New"],
    ["once the change is noted as saved", { old: "place", fresh: "staging", plan: { change: 0, committed: true } }, "New"],
    ["between the two renames", { old: "aside", fresh: "staging", plan: { change: 0, committed: true } }, "New"],
    ["after the second rename", { old: "aside", fresh: "place", plan: { change: 0, committed: true } }, "New"],
    ["once the old pack is gone", { old: "gone", fresh: "place", plan: { change: 0, committed: true } }, "New"],
  ];
  for (const [when, state, expected] of steps) {
    test(`${when} gives the ${expected.toLowerCase()} pack and no leftovers`, async () => {
      const r = await start((dir) => {
        fs.writeFileSync(path.join(dir, "vantel-records.json"), JSON.stringify({ journalThrough: SAVED, profiles: [] }));
        const folder = { place: "pk", staging: STAGING, aside: ASIDE, half: STAGING, gone: null };
        if (folder[state.old]) addPack(dir, "backgrounds", folder[state.old]!, OLD);
        if (folder[state.fresh]) addPack(dir, "backgrounds", folder[state.fresh]!, state.fresh === "half" ? { "sky.png": PNG.subarray(0, 4) } : NEW);
        if (state.plan) {
          const moves = [{ type: "backgrounds", id: "pk", staging: STAGING, aside: ASIDE }];
          fs.writeFileSync(path.join(dir, "content", ".import-plan.json"), JSON.stringify({ ...state.plan, moves }));
        }
        // An upload that was being read.
        fs.mkdirSync(path.join(dir, ".vantel-import-uploads", "import-x"), { recursive: true });
        fs.writeFileSync(path.join(dir, ".vantel-import-uploads", "import-x", "bundle.zip"), "PK");
      });
      const list = await request(r.client, "content:list", { type: "backgrounds" });
      assert.deepEqual(list.data.backgrounds.map((p: any) => p.name), [expected]);
      const files = expected === "Old" ? OLD : NEW;
      assert.deepEqual(tree(path.join(r.dataDir, "content")), {
        backgrounds: "folder",
        "backgrounds/pk": "folder",
        ...Object.fromEntries(Object.entries(files).map(([name, bytes]) => [`backgrounds/pk/${name}`, Buffer.from(bytes).toString("base64")])),
      });
      assert.equal(fs.existsSync(path.join(r.dataDir, ".vantel-import-uploads")), false);
    });
  }

  test("clears what earlier kills left in the library", async () => {
    const r = await start((dir) => {
      addPack(dir, "iconpacks", "mine", { "a.png": PNG, ".installing-0123abcd": "half a file" });
      addPack(dir, "iconpacks", ".installing-4567", { "a.png": PNG });
      addPack(dir, "backgrounds", ".import-9-cccccccccccc", { "a.png": PNG });
      addPack(dir, "backgrounds", ".replaced-9-dddddddddddd", { "a.png": PNG });
    });
    assert.deepEqual((await request(r.client, "content:list", { type: "iconpacks" })).data.iconpacks.map((p: any) => p.id), ["mine"]);
    assert.deepEqual(Object.keys(tree(path.join(r.dataDir, "content"))).sort(), ["backgrounds", "iconpacks", "iconpacks/mine", "iconpacks/mine/a.png"]);
  });
});

// yazl refuses unsafe names itself; this writes the same .zip layout by hand.
async function rawZip(files: Array<{ name: string; body: string; mode?: number }>): Promise<Buffer> {
  const locals: Buffer[] = [];
  const centrals: Buffer[] = [];
  let offset = 0;
  for (const f of files) {
    const name = Buffer.from(f.name, "utf8");
    const data = Buffer.from(f.body);
    const crc = crc32(data);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(0x0800, 6);
    local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(data.length, 18);
    local.writeUInt32LE(data.length, 22);
    local.writeUInt16LE(name.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE((3 << 8) | 20, 4);
    central.writeUInt16LE(20, 6);
    central.writeUInt16LE(0x0800, 8);
    central.writeUInt32LE(crc, 16);
    central.writeUInt32LE(data.length, 20);
    central.writeUInt32LE(data.length, 24);
    central.writeUInt16LE(name.length, 28);
    central.writeUInt32LE(((f.mode ?? 0o100644) << 16) >>> 0, 38);
    central.writeUInt32LE(offset, 42);
    locals.push(local, name, data);
    centrals.push(central, name);
    offset += local.length + name.length + data.length;
  }
  const dir = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(files.length, 8);
  end.writeUInt16LE(files.length, 10);
  end.writeUInt32LE(dir.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, dir, end]);
}

function crc32(data: Buffer): number {
  let crc = 0xffffffff;
  for (const byte of data) {
    crc ^= byte;
    for (let k = 0; k < 8; k++) crc = crc & 1 ? (crc >>> 1) ^ 0xedb88320 : crc >>> 1;
  }
  return (crc ^ 0xffffffff) >>> 0;
}

describe("the backup schedule", () => {
  async function schedule(r: Running, body: Record<string, unknown>) {
    const res = await fetch(`${r.backend.url}/api/schedule/create`, { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body) });
    return { status: res.status, body: (await res.json()) as any };
  }
  async function status(r: Running, taskName = TASK) {
    const res = await fetch(`${r.backend.url}/api/schedule/status?taskName=${encodeURIComponent(taskName)}`);
    return res.json() as Promise<any>;
  }
  async function control(r: Running, event: string, payload: object): Promise<any> {
    const socket = await connectClient(r.backend.url, { namespace: "/test-control" });
    try {
      return await request(socket, event, payload);
    } finally {
      socket.close();
    }
  }

  // Waits for the status to show run number `n` since the test began.
  const runsSeen = new WeakMap<Running, Set<string>>();
  async function untilRan(r: Running, n: number): Promise<any> {
    const seen = runsSeen.get(r) ?? new Set<string>();
    runsSeen.set(r, seen);
    const end = Date.now() + 10000;
    for (;;) {
      const now = await status(r);
      if (now.lastRunTime !== undefined) seen.add(now.lastRunTime);
      if (seen.size >= n && now.scheduledStatus === "Ready") return now;
      if (Date.now() > end) throw new Error(`run ${n} did not show: ${JSON.stringify(now)}`);
      await new Promise((res) => setTimeout(res, 100));
    }
  }

  test("refuses a schedule it cannot keep, with a readable text", async () => {
    const r = await start();
    const good = { frequency: "DAILY", time: "03:00", backupDir: path.join(r.dataDir, "b"), keepLast: 30, taskName: TASK };
    const cases: Array<[Record<string, unknown>, RegExp]> = [
      [{ taskName: "Other" }, /Only the task "Vantel Automatic Backup"/],
      [{ taskName: `${TASK}" & del *` }, /Only the task/],
      [{ backupDir: "Backups" }, /absolute path/],
      [{ backupDir: "C:\\Backups" }, /absolute path/],
      [{ backupDir: "%NO_SUCH_VANTEL_VAR%\\x" }, /%NO_SUCH_VANTEL_VAR%, which is not set/],
      [{ time: "3:00" }, /HH:MM/],
      [{ time: "24:00" }, /HH:MM/],
      [{ keepLast: 0 }, /keepLast/],
      [{ keepLast: 366 }, /keepLast/],
      [{ frequency: "HOURLY" }, /frequency/],
    ];
    for (const [change, error] of cases) {
      const { status: code, body } = await schedule(r, { ...good, ...change });
      assert.equal(code, 400, JSON.stringify(change));
      assert.match(body.error, error);
    }
    assert.deepEqual(await status(r), { success: true, exists: false });
  });

  test("runs at its time, keeps the newest backups of its own and leaves other files alone", async () => {
    const r = await start();
    const folder = path.join(r.dataDir, "backups");
    fs.mkdirSync(folder);
    fs.writeFileSync(path.join(folder, "vantel-notes.zip"), "mine");
    await request(r.client, "profile:create", { name: "Backed up" });
    const { status: code } = await schedule(r, { frequency: "DAILY", time: "03:00", backupDir: folder, keepLast: 2, taskName: TASK });
    assert.equal(code, 200);
    const first = await status(r);
    assert.equal(first.exists, true);
    assert.deepEqual([first.frequency, first.time, first.backupDir, first.keepLast, first.scheduledStatus], ["DAILY", "03:00", folder, 2, "Ready"]);
    assert.match(first.nextRunTime, /^[A-Z][a-z]{2} \d{1,2}, \d{4}, 3:00 AM$/);
    assert.equal(first.lastRunTime, undefined);

    const backups = () => fs.readdirSync(folder).filter((n) => /^vantel-backup-.*\.zip$/.test(n)).sort();
    // Three days' runs, each a second before it is due.
    for (let day = 1; day <= 3; day++) {
      const due = nextThree(day);
      await control(r, "clock", { offsetMs: due - Date.now() - 1000 });
      await until(() => backups().length === Math.min(day, 2) && fs.readdirSync(folder).length === Math.min(day, 2) + 1, `backup ${day}`, 10000);
      await untilRan(r, day);
    }
    const after = await status(r);
    assert.equal(after.lastResult, "success");
    assert.match(after.lastRunTime, /3:00 AM$/);
    assert.ok(fs.existsSync(path.join(folder, "vantel-notes.zip")));
    // A backup is a bundle that imports again.
    const analysis = (await upload(r, "analyze", fs.readFileSync(path.join(folder, backups()[1])))).body;
    assert.deepEqual(actions(analysis, "profiles"), [["Backed up", "identical"]]);

    const removed = await fetch(`${r.backend.url}/api/schedule/remove?taskName=${encodeURIComponent(TASK)}`, { method: "DELETE" });
    assert.deepEqual([removed.status, await removed.json()], [200, { success: true }]);
    assert.deepEqual(await status(r), { success: true, exists: false });
    const again = await fetch(`${r.backend.url}/api/schedule/remove?taskName=${encodeURIComponent(TASK)}`, { method: "DELETE" });
    assert.equal(again.status, 404);
  });

  test("keeps the schedule across a restart and tells a failed run by its text", async () => {
    const dataDir = makeDataDir();
    const blocked = path.join(dataDir, "a-file");
    fs.writeFileSync(blocked, "not a folder");
    let backend = await startBackend({ dataDir, env: { VANTEL_BACKEND_TEST_CONTROL: "1" } });
    let r: Running = { backend, client: await connectClient(backend.url), dataDir };
    running.push(r);
    assert.equal((await schedule(r, { frequency: "WEEKLY", time: "23:30", backupDir: path.join(blocked, "inside"), keepLast: 5, taskName: TASK })).status, 200);
    r.client.close();
    await backend.stop();
    backend = await startBackend({ dataDir, env: { VANTEL_BACKEND_TEST_CONTROL: "1" } });
    r = { backend, client: await connectClient(backend.url), dataDir };
    running.push(r);
    const kept = await status(r);
    assert.deepEqual([kept.exists, kept.frequency, kept.time], [true, "WEEKLY", "23:30"]);
    // Made today: it runs on today's weekday.
    const now = new Date();
    const tonight = new Date(now.getFullYear(), now.getMonth(), now.getDate(), 23, 30).getTime();
    const due = tonight > Date.now() ? tonight : tonight + 7 * 24 * 3600 * 1000;
    await control(r, "clock", { offsetMs: due - Date.now() - 1000 });
    const last = await untilRan(r, 1);
    assert.equal(last.lastResult, `The backup folder ${path.join(blocked, "inside")} could not be made: a file stands in its way (${blocked})`);
    assert.equal(last.scheduledStatus, "Ready");
  });
});

// The next 03:00 local time, `days` days from today (1: tomorrow, when today's has passed).
function nextThree(days: number): number {
  const now = new Date();
  const today = new Date(now.getFullYear(), now.getMonth(), now.getDate(), 3, 0, 0, 0);
  const first = today.getTime() > Date.now() ? today : new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1, 3, 0, 0, 0);
  return new Date(first.getFullYear(), first.getMonth(), first.getDate() + days - 1, 3, 0, 0, 0).getTime();
}
