import assert from "node:assert/strict";
import { after, before, beforeEach, describe, test } from "node:test";
import type { Socket } from "socket.io-client";
import { BackendProcess, connectClient, makeDataDir, recordPushes, request, startBackend, until } from "./backend_process";
import { readRecords } from "./stored_records";

const CHROME = { processName: "chrome.exe", title: "Docs", monitorIndex: 0, x: 0, y: 0, w: 1280, h: 720, chromeData: { tabs: ["https://example.com/"], tabId: 7 } };
const EDITOR = { processName: "Code.exe", title: "main.ts", monitorIndex: 1, displayNumber: 2, x: 1920, y: 0, w: 1920, h: 1080, hwnd: 4242 };

describe("window presets", () => {
  let backend: BackendProcess;
  let dataDir: string;
  let control: Socket;
  let ui: Socket;
  let other: Socket;
  before(async () => {
    dataDir = makeDataDir();
    backend = await startBackend({ dataDir, env: { VANTEL_BACKEND_TEST_CONTROL: "1" } });
    control = await connectClient(backend.url, { namespace: "/test-control" });
    ui = await connectClient(backend.url);
    other = await connectClient(backend.url);
  });
  after(async () => {
    for (const s of [control, ui, other]) s.close();
    await backend.stop();
  });
  beforeEach(async () => {
    for (const { id } of (await request(ui, "window:list-presets")).presets) await request(ui, "window:delete-preset", { id });
  });

  const create = async (name: string) => (await request(ui, "window:create-preset", { name })).preset;
  const play = async (windows: object[], monitors?: object[]) => {
    assert.deepEqual(await control.emitWithAck("desktop", { windows, monitors }), { success: true });
  };

  test("without a played desktop nothing is captured, no monitor is listed and no tab capture is offered", async () => {
    const fresh = await startBackend({ dataDir: makeDataDir() });
    const socket = await connectClient(fresh.url);
    try {
      assert.deepEqual(await request(socket, "window:capture-now"), { success: false, error: "This backend captures no windows" });
      assert.deepEqual(await request(socket, "window:get-monitors"), { success: true, monitors: [] });
      assert.deepEqual(await request(socket, "window:chrome-cdp-status"), { success: true, enabled: false });
      const preset = (await request(socket, "window:create-preset", { name: "Desk" })).preset;
      assert.deepEqual(await request(socket, "window:apply-preset", { id: preset.id }), { success: false, error: "The preset has no captured windows yet" });
    } finally {
      socket.close();
      await fresh.stop();
    }
  });

  test("a capture keeps every field of the windows; saved, renamed and deleted presets stay so after a restart", async () => {
    await play([CHROME, EDITOR], [{ isPrimary: true, name: "DP-1" }, { isPrimary: false }]);
    assert.deepEqual(await request(ui, "window:get-monitors"), { success: true, monitors: [{ isPrimary: true, name: "DP-1" }, { isPrimary: false }] });
    const captured = await request(ui, "window:capture-now");
    assert.deepEqual(captured, { success: true, snapshot: [CHROME, EDITOR] });

    const work = await create("Work");
    const gone = await create("Gone");
    const saved = await request(ui, "window:save-preset", { id: work.id, snapshot: captured.snapshot });
    assert.equal(saved.success, true);
    assert.deepEqual(saved.preset.snapshot, [CHROME, EDITOR]);
    assert.equal(saved.preset.createdAt, work.createdAt);
    assert.ok(Date.parse(saved.preset.updatedAt) >= Date.parse(work.createdAt));
    const renamed = await request(ui, "window:save-preset", { id: work.id, name: "  Editing  " });
    assert.equal(renamed.preset.name, "Editing");
    assert.deepEqual(renamed.preset.snapshot, [CHROME, EDITOR]);
    assert.deepEqual(await request(ui, "window:delete-preset", { id: gone.id }), { success: true });

    assert.deepEqual(readRecords(dataDir).windowPresets, [renamed.preset]);
    await backend.stop();
    backend = await startBackend({ dataDir, env: { VANTEL_BACKEND_TEST_CONTROL: "1" } });
    for (const s of [control, ui, other]) s.close();
    control = await connectClient(backend.url, { namespace: "/test-control" });
    ui = await connectClient(backend.url);
    other = await connectClient(backend.url);
    assert.deepEqual((await request(ui, "window:list-presets")).presets, [renamed.preset]);
  });

  test("refuses what it cannot store, naming the field, and changes nothing", async () => {
    const preset = await create("Desk");
    const cases: Array<[string, object, string]> = [
      ["window:save-preset", { id: preset.id }, "A new name or snapshot is required"],
      ["window:save-preset", { snapshot: [] }, "A preset id is required"],
      ["window:save-preset", { id: "nope", name: "X" }, "The window preset no longer exists"],
      ["window:save-preset", { id: preset.id, name: "  " }, "A preset name is required"],
      ["window:save-preset", { id: preset.id, name: "x".repeat(201) }, "A preset name has at most 200 characters"],
      ["window:save-preset", { id: preset.id, snapshot: "windows" }, "snapshot must be a list"],
      ["window:save-preset", { id: preset.id, snapshot: [EDITOR, 3] }, "snapshot[1] must be a record"],
      ["window:save-preset", { id: preset.id, snapshot: [{ ...CHROME, chromeData: ["x"] }] }, "snapshot[0].chromeData must be a record"],
      ["window:save-preset", { id: preset.id, snapshot: [{ ...CHROME, chromeData: { tabs: "https://a.example/" } }] }, "snapshot[0].chromeData.tabs must be a list"],
      // Applying opens every saved tab: nothing but a web address may reach the browser.
      ...["javascript:alert(1)", "file:///etc/passwd", "--remote-debugging-port=9222", "chrome://settings", "example.com", ""].map(
        (tab): [string, object, string] => [
          "window:save-preset",
          { id: preset.id, snapshot: [EDITOR, { ...CHROME, chromeData: { tabs: ["https://ok.example/", tab] } }] },
          "snapshot[1].chromeData.tabs[1] must be a web address (http:// or https://)",
        ],
      ),
      ["window:save-preset", { id: preset.id, snapshot: [{ ...CHROME, chromeData: { tabs: [42] } }] }, "snapshot[0].chromeData.tabs[0] must be a web address (http:// or https://)"],
      ["window:apply-preset", { id: "nope" }, "The window preset no longer exists"],
      ["window:delete-preset", { id: "nope" }, "The window preset no longer exists"],
      ["window:delete-preset", {}, "A preset id is required"],
    ];
    for (const [event, payload, error] of cases) {
      assert.deepEqual(await request(ui, event, payload), { success: false, error }, `${event} ${JSON.stringify(payload)}`);
    }
    assert.deepEqual((await request(ui, "window:list-presets")).presets, [preset]);
    const played = await control.emitWithAck("desktop", { windows: [{ ...CHROME, chromeData: { tabs: ["file:///etc/passwd"] } }] });
    assert.deepEqual(played, { success: false, error: "windows[0].chromeData.tabs[0] must be a web address (http:// or https://)" });
  });

  test("applying places each window on an open window of its program once and names the rest as missed", async () => {
    const notes = { title: "Notes", monitorIndex: 0 };
    const spotify = { processName: "Spotify.exe", title: "Spotify Premium", w: 800, h: 600 };
    const preset = await create("Stream");
    await play([EDITOR, CHROME]);
    await request(ui, "window:save-preset", { id: preset.id, snapshot: [{ ...CHROME, x: 100 }, { ...CHROME, title: "Second" }, spotify, notes, { ...EDITOR, processName: "code.exe", x: 5 }] });
    assert.deepEqual(await request(ui, "window:apply-preset", { id: preset.id }), {
      success: true,
      applied: 2,
      missed: [
        { processName: "chrome.exe", title: "Second" },
        { processName: "Spotify.exe", title: "Spotify Premium" },
        { processName: "", title: "Notes" },
      ],
    });
    // The placed windows are where the preset put them for the next capture.
    const after = (await request(ui, "window:capture-now")).snapshot;
    assert.deepEqual(after.map((w: { x: number; processName: string }) => [w.processName, w.x]), [["Code.exe", 5], ["chrome.exe", 100]]);
  });

  test("a capture played as a button's first press is stored and heard by every client", async () => {
    const preset = await create("Desk");
    await play([EDITOR]);
    const uiPushes = recordPushes(ui);
    const otherPushes = recordPushes(other);
    const ack = await control.emitWithAck("capture-preset", { presetId: preset.id });
    assert.equal(ack.success, true);
    assert.deepEqual(ack.preset.snapshot, [EDITOR]);
    for (const seen of [uiPushes, otherPushes]) {
      await until(() => seen.length === 1, "the capture push");
      assert.deepEqual(seen, [{ event: "window:preset-captured", payload: { presetId: preset.id, snapshot: [EDITOR] } }]);
    }
    assert.deepEqual((await request(ui, "window:list-presets")).presets, [ack.preset]);
    assert.deepEqual(await control.emitWithAck("capture-preset", { presetId: "nope" }), { success: false, error: "The window preset no longer exists" });
  });
});
