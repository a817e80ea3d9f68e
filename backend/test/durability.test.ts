import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { connectClient, makeDataDir, request, startBackend } from "./backend_process";
import { readRecords, storedText } from "./stored_records";

const RECORDS = "vantel-records.json";

describe("records under DATA_DIR", () => {
  test("everything survives a restart", async () => {
    const dataDir = makeDataDir();
    const first = await startBackend({ dataDir, env: { VANTEL_BACKEND_TEST_CONTROL: "1" } });
    let socket = await connectClient(first.url);
    const profile = (await request(socket, "profile:create", { name: "Kept", triggers: [{ type: "process", processName: "obs64.exe", onExit: "back" }] })).profile;
    const page = (await request(socket, "page:create", { profileId: profile.id, name: "Main", tags: ["combat"] })).page;
    const placed = await request(socket, "page:addButton", { pageId: page.id, button: { name: "Go", color: "#00FF00" }, position: { x: 1, y: 1 } });
    const buttonId = placed.page.buttons[0].button.id;
    await request(socket, "profile:pinButton", { profileId: profile.id, buttonId });
    await request(socket, "repos:add", { label: "app", path: "/src/app" });
    const control = await connectClient(first.url, { namespace: "/test-control" });
    await control.emitWithAck("add-device", { device: { id: "d1", name: "Phone", type: "phone", status: "disconnected" } });
    control.close();

    const snapshot = async () => ({
      profiles: (await request(socket, "profile:list")).profiles,
      pages: (await request(socket, "page:list", { profileId: profile.id })).pages,
      buttons: (await request(socket, "button:list", { profileId: profile.id })).buttons,
      repos: await request(socket, "repos:list"),
    });
    const before = await snapshot();
    socket.close();
    await first.stop();

    const second = await startBackend({ dataDir });
    socket = await connectClient(second.url);
    assert.deepEqual(await snapshot(), before);
    assert.equal(before.profiles[0].pinnedButtons[0], buttonId);
    const devices = (await (await fetch(`${second.url}/api/devices`)).json()) as any;
    assert.deepEqual(devices.devices.map((d: any) => d.id), ["d1"]);
    socket.close();
    await second.stop();
  });

  test("a kill during writes never leaves a torn file and loses no acknowledged record", async () => {
    const dataDir = makeDataDir();
    const acknowledged: string[] = [];
    // Makes every write long enough to be hit by the kill; a field of the writer's own, which no cap holds.
    const filler = "x".repeat(20_000);

    for (let round = 0; round < 3; round++) {
      const backend = await startBackend({ dataDir });
      const socket = await connectClient(backend.url);
      let stop = false;
      const writer = async (lane: number) => {
        for (let i = 0; !stop; i++) {
          try {
            const ack = await request(socket, "profile:create", { name: `r${round} l${lane} #${i}`, padding: filler });
            if (ack.success) acknowledged.push(ack.profile.id);
          } catch {
            return; // the connection went down with the kill
          }
        }
      };
      const lanes = [0, 1, 2, 3].map(writer);
      const target = acknowledged.length + 40;
      while (acknowledged.length < target) await new Promise((r) => setTimeout(r, 2));
      // Kill the moment the backend touches its files, so the kill lands inside a write.
      const kill = () => backend.child.kill("SIGKILL");
      const watcher = fs.watch(dataDir, kill);
      const fallback = setTimeout(kill, 500);
      const exit = await backend.exited;
      watcher.close();
      clearTimeout(fallback);
      stop = true;
      socket.close();
      await Promise.all(lanes);
      assert.equal(exit.signal, "SIGKILL");

      const stored = new Set(readRecords(dataDir).profiles.map((p: any) => p.id));
      const lost = acknowledged.filter((id) => !stored.has(id));
      assert.deepEqual(lost, [], `round ${round}: acknowledged profiles missing from the file`);
    }

    // A restart reads the file back whole and clears what the kills left half-written.
    const backend = await startBackend({ dataDir });
    const socket = await connectClient(backend.url);
    const listed = new Set((await request(socket, "profile:list")).profiles.map((p: any) => p.id));
    assert.ok(acknowledged.every((id) => listed.has(id)));
    assert.deepEqual(fs.readdirSync(dataDir).filter((f) => f.endsWith(".tmp")), []);
    socket.close();
    await backend.stop();
  });

  test("a change that cannot be saved fails, is not pushed and is not kept", async () => {
    const dataDir = makeDataDir();
    // No file of the backend may grow past 256 KiB: the save of B stops partway.
    const backend = await startBackend({ dataDir, wrap: ["prlimit", `--fsize=${256 * 1024}`] });
    const socket = await connectClient(backend.url);
    const pushed: string[] = [];
    socket.on("profile:created", (p: any) => pushed.push(p.profile.name));
    await request(socket, "profile:create", { name: "A" });
    const failed = await request(socket, "profile:create", { name: "B", padding: "b".repeat(300_000) });
    assert.equal(failed.success, false);
    assert.match(failed.error!, /^Could not save the change: /);
    await request(socket, "profile:create", { name: "C" });
    assert.deepEqual((await request(socket, "profile:list")).profiles.map((p: any) => p.name), ["A", "C"]);
    assert.deepEqual(pushed, ["A", "C"]);
    socket.close();
    await backend.stop();

    const again = await startBackend({ dataDir });
    const reader = await connectClient(again.url);
    assert.deepEqual((await request(reader, "profile:list")).profiles.map((p: any) => p.name), ["A", "C"]);
    reader.close();
    await again.stop();
  });

  test("a records file that is not JSON, or cannot be written again, is kept aside, not overwritten", async () => {
    const cases: Array<[string, RegExp]> = [
      ['{"profiles": [', /records file was not valid JSON/],
      [`{"profiles": [{"id": "p", "name": "P", "deep": ${"[".repeat(20_000)}${"]".repeat(20_000)}}]}`, /records file is nested too deeply to be saved again/],
    ];
    for (const [content, notice] of cases) {
      const dataDir = makeDataDir();
      fs.writeFileSync(path.join(dataDir, RECORDS), content);
      const backend = await startBackend({ dataDir });
      assert.match(backend.stderr, notice);
      const kept = fs.readdirSync(dataDir).filter((f) => f.startsWith(`${RECORDS}.unreadable-`));
      assert.equal(kept.length, 1);
      assert.equal(fs.readFileSync(path.join(dataDir, kept[0]), "utf8"), content);
      const socket = await connectClient(backend.url);
      assert.deepEqual((await request(socket, "profile:list")).profiles, []);
      assert.equal((await request(socket, "profile:create", { name: "Fresh" })).success, true);
      socket.close();
      await backend.stop();
    }
  });
});

describe("a records file of another shape", () => {
  test("is kept whole beside the records before anything of it is dropped, and the console says so", async () => {
    const profile = { id: "p", name: "Kept", pages: ["g"], pinnedButtons: [] };
    const page = { id: "g", profileId: "p", name: "Main", buttons: [], tags: [], unpinnedButtonIds: [], pinnedOverrides: {} };
    const cases: Array<[string, object, RegExp, string[]]> = [
      ["a record type this version does not know", { profiles: [profile], pages: [page], macros: [{ id: "m" }] }, /the field "macros", which this version does not know/, ["Kept"]],
      ["a profile without an id", { profiles: [profile, { name: "No id" }], pages: [page] }, /a profile without an id/, ["Kept"]],
      ["a page without a profileId", { profiles: [profile], pages: [page, { id: "h", name: "Loose" }] }, /a page without a profileId/, ["Kept"]],
      ["buttons stored as a map", { profiles: [profile], pages: [page], buttons: { b1: { id: "b1", profileId: "p" } } }, /buttons stored as something other than a list/, ["Kept"]],
    ];
    for (const [what, records, dropped, names] of cases) {
      const dataDir = makeDataDir();
      const content = JSON.stringify(records, null, 2);
      fs.writeFileSync(path.join(dataDir, RECORDS), content);
      const backend = await startBackend({ dataDir });
      const kept = fs.readdirSync(dataDir).filter((f) => f.startsWith(`${RECORDS}.other-shape-`));
      assert.equal(kept.length, 1, what);
      assert.equal(fs.readFileSync(path.join(dataDir, kept[0]), "utf8"), content, what);
      assert.match(backend.stderr, /records file held what this version cannot keep/, what);
      assert.match(backend.stderr, dropped, what);
      assert.ok(backend.stderr.includes(path.join(dataDir, kept[0])), what);
      const socket = await connectClient(backend.url);
      assert.deepEqual((await request(socket, "profile:list")).profiles.map((p: any) => p.name), names, what);
      assert.deepEqual((await request(socket, "page:list", { profileId: "p" })).pages.map((p: any) => p.id), ["g"], what);
      socket.close();
      await backend.stop();
      // The file as this version wrote it again is its own shape: nothing more is kept.
      const again = await startBackend({ dataDir });
      assert.equal(fs.readdirSync(dataDir).filter((f) => f.startsWith(`${RECORDS}.other-shape-`)).length, 1, what);
      assert.doesNotMatch(again.stderr, /cannot keep/, what);
      await again.stop();
    }
  });
});

describe("size and nesting limits", () => {
  const MB = 1024 * 1024;
  // Each of these writes and fsyncs a 64 MB file, which takes seconds on a busy machine.
  const BIG_WRITE_MS = 60_000;
  const nested = (levels: number) => {
    let value: unknown = "bottom";
    for (let i = 0; i < levels; i++) value = [value];
    return value;
  };

  test("a record nested too deeply or too large is refused before anything is stored", async () => {
    const dataDir = makeDataDir();
    const backend = await startBackend({ dataDir });
    const socket = await connectClient(backend.url);
    const profile = (await request(socket, "profile:create", { name: "P" })).profile;
    const before = storedText(dataDir);
    const refused: Array<[string, object, string]> = [
      ["button:create", { profileId: profile.id, actionConfig: { steps: nested(2000) } }, "The request is nested deeper than 64 levels"],
      ["button:create", { profileId: profile.id, label: "l".repeat(3 * MB) }, "The button would be larger than 2 MB; the change was not saved"],
      ["profile:update", { profileId: profile.id, notes: "d".repeat(3 * MB) }, "The profile would be larger than 2 MB; the change was not saved"],
    ];
    for (const [event, payload, error] of refused) assert.deepEqual(await request(socket, event, payload), { success: false, error });
    assert.equal(storedText(dataDir), before);

    // Right at the limit is fine: the payload object and 63 levels below it; one more is not.
    // (actionConfig is an object, so its steps hold the lists.)
    const tooDeep = await request(socket, "button:create", { profileId: profile.id, actionConfig: { steps: nested(63) } });
    assert.equal(tooDeep.error, "The request is nested deeper than 64 levels");
    const deepest = await request(socket, "button:create", { profileId: profile.id, actionConfig: { steps: nested(62) } });
    assert.equal(deepest.success, true, deepest.error);
    assert.equal((await request(socket, "button:delete", { buttonId: deepest.button.id })).success, true);
    socket.close();
    await backend.stop();
  });

  test("a file written before the limits, with a record thousands of levels deep, still takes writes and lets the record go", async () => {
    const dataDir = makeDataDir();
    const deep = `${"[".repeat(3000)}"bottom"${"]".repeat(3000)}`;
    fs.writeFileSync(
      path.join(dataDir, RECORDS),
      `{"profiles":[{"id":"p","name":"P","pages":[],"pinnedButtons":["deep"]}],"pages":[],` +
        `"buttons":[{"id":"deep","profileId":"p","actionConfig":${deep}}],"repos":[],"devices":[]}`,
    );
    const backend = await startBackend({ dataDir });
    const socket = await connectClient(backend.url);
    assert.equal((await request(socket, "profile:create", { name: "Later" })).success, true);
    assert.equal((await request(socket, "button:delete", { buttonId: "deep" })).success, true);
    const stored = readRecords(dataDir);
    assert.deepEqual(stored.buttons, []);
    assert.deepEqual(stored.profiles.map((p: any) => [p.name, p.pinnedButtons]), [["P", []], ["Later", []]]);
    socket.close();
    await backend.stop();
  });

  test("the records stop growing at 64 MB, and a change that shrinks them is always taken", async () => {
    const dataDir = makeDataDir();
    const ids = Array.from({ length: 33 }, (_, i) => `b${i}`);
    const full = {
      profiles: [{ id: "p", name: "Full", pages: [], pinnedButtons: [] }],
      buttons: ids.map((id) => ({ id, profileId: "p", label: "x".repeat(2_000_000) })),
    };
    fs.writeFileSync(path.join(dataDir, RECORDS), JSON.stringify(full));
    const backend = await startBackend({ dataDir });
    const socket = await connectClient(backend.url);
    const grow = await request(socket, "button:create", { profileId: "p", label: "y".repeat(1.5 * MB) }, BIG_WRITE_MS);
    assert.deepEqual(grow, { success: false, error: "The records would grow past 64 MB; the change was not saved" });
    assert.equal((await request(socket, "button:update", { buttonId: ids[0], label: "short" }, BIG_WRITE_MS)).success, true);
    assert.equal((await request(socket, "button:delete", { buttonId: ids[1] }, BIG_WRITE_MS)).success, true);
    assert.equal((await request(socket, "button:create", { profileId: "p", label: "y".repeat(1.5 * MB) }, BIG_WRITE_MS)).success, true);
    assert.ok(fs.statSync(path.join(dataDir, RECORDS)).size <= 64 * MB);
    socket.close();
    await backend.stop();
  });
});

test("a save does not hold up other requests: a read sent after a write is answered first", async () => {
  const dataDir = makeDataDir();
  const backend = await startBackend({ dataDir });
  const socket = await connectClient(backend.url);
  for (let i = 0; i < 5; i++) await request(socket, "profile:create", { name: `Filler ${i}`, padding: "f".repeat(200_000) });
  const order: string[] = [];
  const write = request(socket, "profile:create", { name: "Slow", padding: "s".repeat(1_000_000) }).then(() => order.push("write"));
  const read = request(socket, "system:info").then(() => order.push("read"));
  await Promise.all([write, read]);
  assert.deepEqual(order, ["read", "write"]);
  socket.close();
  await backend.stop();
});
