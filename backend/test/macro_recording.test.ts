import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import type { Socket } from "socket.io-client";
import { BackendProcess, connectClient, makeDataDir, recordPushes, request, startBackend, until } from "./backend_process";

const keysOf = (pushes: Array<{ event: string; payload: any }>) => pushes.filter((p) => p.event === "macro:record:key").map((p) => p.payload);

describe("recording a macro", () => {
  let backend: BackendProcess;
  let control: Socket;
  before(async () => {
    backend = await startBackend({ dataDir: makeDataDir(), env: { VANTEL_BACKEND_TEST_CONTROL: "1" } });
    control = await connectClient(backend.url, { namespace: "/test-control" });
  });
  after(async () => {
    control.close();
    await backend.stop();
  });

  const play = (key: Record<string, unknown>) => control.emitWithAck("macro-key", key);

  test("pushes each captured key to the client that started, and no other, until it stops", async () => {
    const [a, b] = [await connectClient(backend.url), await connectClient(backend.url)];
    try {
      const [seenA, seenB] = [recordPushes(a), recordPushes(b)];
      assert.deepEqual(await request(a, "macro:record:start"), { success: true });
      assert.deepEqual(await play({ key: "A", modifiers: ["ctrl"], timestamp: 1000 }), { success: true });
      assert.deepEqual(await play({ key: "B", timestamp: 1030 }), { success: true });
      // A stop from another client leaves the recording alone.
      assert.deepEqual(await request(b, "macro:record:stop"), { success: true });
      assert.deepEqual(await play({ key: "C" }), { success: true });
      // Every key played before the stop reaches the client before the stop's acknowledgement.
      const before = Date.now();
      assert.deepEqual(await request(a, "macro:record:stop"), { success: true });
      assert.deepEqual(keysOf(seenA).slice(0, 2), [
        { key: "A", modifiers: ["ctrl"], timestamp: 1000 },
        { key: "B", modifiers: [], timestamp: 1030 },
      ]);
      const stamped = keysOf(seenA)[2];
      assert.equal(stamped.key, "C");
      assert.ok(stamped.timestamp <= before && stamped.timestamp > before - 60000, "a key without a time gets the backend's clock");
      assert.deepEqual(keysOf(seenB), []);
      assert.deepEqual(await play({ key: "D" }), { success: false, error: "no macro recording is running" });
    } finally {
      a.close();
      b.close();
    }
  });

  test("a second start takes the recording over; a client going away ends its own", async () => {
    const [a, b] = [await connectClient(backend.url), await connectClient(backend.url)];
    const [seenA, seenB] = [recordPushes(a), recordPushes(b)];
    await request(a, "macro:record:start");
    await request(b, "macro:record:start");
    await play({ key: "X", timestamp: 5 });
    await until(() => keysOf(seenB).length === 1, "the key at the second client");
    assert.deepEqual(keysOf(seenA), []);
    // The first client's stop no longer ends anything, and its leaving neither.
    await request(a, "macro:record:stop");
    a.close();
    assert.deepEqual(await play({ key: "Y", timestamp: 6 }), { success: true });
    await until(() => keysOf(seenB).length === 2, "the next key");
    b.close();
    // The server learns of the disconnect shortly after the client closes.
    let answer = await play({ key: "Z" });
    for (const end = Date.now() + 5000; answer.success && Date.now() < end; answer = await play({ key: "Z" })) {
      await new Promise((r) => setTimeout(r, 20));
    }
    assert.deepEqual(answer, { success: false, error: "no macro recording is running" });
  });

  test("refuses a key without a name or with a time that is no number", async () => {
    const a = await connectClient(backend.url);
    try {
      await request(a, "macro:record:start");
      assert.deepEqual(await play({ modifiers: [] }), { success: false, error: "key is required" });
      assert.deepEqual(await play({ key: "A", timestamp: "soon" }), { success: false, error: "timestamp must be a number" });
      assert.deepEqual(await play({ key: "A", modifiers: "ctrl" }), { success: false, error: "modifiers must be a list of texts" });
      await request(a, "macro:record:stop");
    } finally {
      a.close();
    }
  });

  test("tests a macro step by step, each as its own action, OBS only while connected", async () => {
    const ui = await connectClient(backend.url);
    const macro = (steps: unknown) => request(ui, "command:test", { action: "macro", actionConfig: { steps } });
    try {
      const obs = { type: "obs_action", obsCommand: "switch_scene", sceneName: "Live" };
      const steps = [
        { type: "keystroke", action: "tap", key: "A", modifiers: ["ctrl"] },
        { type: "delay", duration: 100, durationMax: 1000, unit: "ms" },
        obs,
      ];
      const cases: Array<[unknown, string]> = [
        [[], "This macro has no steps"],
        ["steps", "This macro has no steps"],
        [[{ type: "keystroke", key: "" }], "Step 1: No key is set for this keystroke"],
        [[steps[0], { type: "delay", duration: -5 }], "Step 2: The delay needs a duration of 0 or more"],
        [[{ type: "delay", duration: 5, unit: "h" }], "Step 1: The delay's unit must be ms, s or min"],
        [[{ type: "open_url", url: "javascript:alert(1)" }], "Step 1: The URL must be a web address (http:// or https://)"],
        [[{ type: "navigate_next" }], 'Step 1: A macro cannot run "navigate_next" steps'],
        [[null], "Step 1: The step has no type"],
        [[{ type: "voicemeeter_action", vmCommand: "toggle_mute", vmType: "bus", busIndex: 1 }], "Step 1: VoiceMeeter is not connected"],
        [steps, "Step 3: OBS Studio is not connected"],
      ];
      for (const [given, error] of cases) assert.deepEqual(await macro(given), { success: false, error }, JSON.stringify(given));
      await control.emitWithAck("connect-service", { key: "obs", facts: { scenes: ["Live"] } });
      assert.deepEqual(await macro(steps), { success: true, result: {} });
    } finally {
      await request(ui, "integration:disconnect", { key: "obs" });
      ui.close();
    }
  });
});
