import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import type { Socket } from "socket.io-client";
import { BackendProcess, connectClient, makeDataDir, recordPushes, request, startBackend, until } from "./backend_process";

describe("test control, when enabled", () => {
  let backend: BackendProcess;
  let control: Socket;
  let ui: Socket;
  let other: Socket;
  before(async () => {
    backend = await startBackend({ dataDir: makeDataDir(), env: { VANTEL_BACKEND_TEST_CONTROL: "1" } });
    control = await connectClient(backend.url, { namespace: "/test-control" });
    ui = await connectClient(backend.url, { origin: "app://localhost" });
    other = await connectClient(backend.url, { origin: "http://localhost:1420" });
  });
  after(async () => {
    for (const s of [control, ui, other]) s.close();
    await backend.stop();
  });

  test("sends pushes to every UI client", async () => {
    const uiPushes = recordPushes(ui);
    const otherPushes = recordPushes(other);
    const pushes: Array<[string, unknown]> = [
      ["game:state_update", { source: "elite", state: { system: "Sol" }, contextTag: "combat" }],
      ["integration:status", { key: "obs", label: "OBS Studio", state: "connected" }],
      ["button:toggle", { buttonId: "placement-1", stateB: true }],
      ["elite:journal_path_missing", { defaultPath: "C:\\Users\\me\\Saved Games" }],
      ["context:switch", { contextTag: "combat" }],
    ];
    for (const [event, payload] of pushes) {
      assert.deepEqual(await control.emitWithAck("push", { event, payload }), { success: true });
    }
    for (const seen of [uiPushes, otherPushes]) {
      await until(() => seen.length === pushes.length, "pushes");
      assert.deepEqual(seen.map((p) => [p.event, p.payload]), pushes);
    }
  });

  test("scripts answers, which change nothing", async () => {
    await control.emitWithAck("script", { event: "profile:create", ack: { success: false, error: "Disk full" }, once: true });
    assert.deepEqual(await request(ui, "profile:create", { name: "A" }), { success: false, error: "Disk full" });
    assert.deepEqual((await request(ui, "profile:list")).profiles, []);
    assert.equal((await request(ui, "profile:create", { name: "A" })).success, true);

    await control.emitWithAck("script", { event: "system:stats", ack: { success: true, cpu: 12 } });
    assert.deepEqual(await request(ui, "system:stats"), { success: true, cpu: 12 });
    assert.deepEqual(await request(ui, "system:stats"), { success: true, cpu: 12 });
    await control.emitWithAck("unscript", { event: "system:stats" });
    assert.equal((await request(ui, "system:stats")).error, 'Unknown request "system:stats"');
  });

  test("connects an outside program with its lists: its requests and tests are answered, until it is disconnected", async () => {
    const uiPushes = recordPushes(ui);
    const scenes = ["Intro", "Live"];
    const inputs = [{ inputName: "Mic/Aux", inputKind: "wasapi_input_capture" }];
    const sceneSources = { Live: [{ sourceName: "Webcam", inputKind: "dshow_input" }] };
    const actions = [{ id: "a-1", name: "Raid", group: "Alerts", enabled: true }];
    const facts = { obs: { scenes, inputs, sceneSources, profiles: ["Main"], transitions: ["Fade"] }, streamerbot: { actions } };
    for (const [key, given] of Object.entries(facts)) {
      assert.deepEqual(await control.emitWithAck("connect-service", { key, facts: given }), { success: true });
    }
    await until(() => uiPushes.filter((p) => p.event === "integration:status").length === 2, "status pushes");
    assert.deepEqual(uiPushes.map((p) => p.payload.state), ["connected", "connected"]);
    assert.equal((await request(ui, "integration:get-all-status")).obs.state, "connected");

    assert.deepEqual(await request(ui, "obs:get-scenes"), { success: true, scenes });
    assert.deepEqual(await request(ui, "obs:get-inputs"), { success: true, inputs });
    assert.deepEqual(await request(ui, "obs:connect", { host: "localhost", port: 4455, password: "" }), {
      success: true,
      scenes,
      inputs,
      sceneSources,
      profiles: ["Main"],
      transitions: ["Fade"],
    });
    assert.deepEqual(await request(ui, "streamerbot:connect", { host: "localhost", port: 7474 }), { success: true, actions });
    assert.deepEqual(await request(ui, "command:test", { action: "obs_action", actionConfig: { obsCommand: "switch_scene", sceneName: "Live" } }), {
      success: true,
      result: {},
    });

    assert.equal((await request(ui, "integration:disconnect", { key: "obs" })).success, true);
    assert.equal((await request(ui, "obs:get-scenes")).error, "OBS Studio is not connected");
    assert.equal((await request(ui, "command:test", { action: "obs_action", actionConfig: {} })).error, "OBS Studio is not connected");
    assert.equal((await request(ui, "integration:disconnect", { key: "streamerbot" })).success, true);
    assert.equal((await control.emitWithAck("connect-service", { key: "nothing" })).error, 'unknown integration "nothing"');
  });

  test("a connected VoiceMeeter tells its edition, with 8 strips and buses where none was given", async () => {
    const uiPushes = recordPushes(ui);
    assert.equal((await request(ui, "voicemeeter:info")).error, "VoiceMeeter is not connected");
    await control.emitWithAck("connect-service", { key: "voicemeeter", facts: { type: "voicemeeterPotato", stripCount: 8, busCount: 8 } });
    assert.deepEqual(await request(ui, "voicemeeter:info"), { success: true, type: "voicemeeterPotato", stripCount: 8, busCount: 8 });
    await until(() => uiPushes.some((p) => p.event === "voicemeeter:status"), "voicemeeter:status");
    assert.deepEqual(uiPushes.find((p) => p.event === "voicemeeter:status")!.payload, { connected: true });
    assert.equal((await request(ui, "voicemeeter:status")).connected, true);
    await control.emitWithAck("connect-service", { key: "voicemeeter", facts: { type: "voicemeeterBanana", stripCount: 0 } });
    assert.deepEqual(await request(ui, "voicemeeter:info"), { success: true, type: "voicemeeterBanana", stripCount: 8, busCount: 8 });
    const level = { action: "set_audio_level", actionConfig: { target: { kind: "voicemeeter_bus", ref: 2 }, value: 0.4 } };
    assert.deepEqual(await request(ui, "command:test", level), { success: true, result: {} });
    await request(ui, "integration:disconnect", { key: "voicemeeter" });
    assert.equal((await request(ui, "command:test", level)).error, "VoiceMeeter is not connected");
  });

  test("adds paired devices for the device list", async () => {
    const device = { id: "dev-1", name: "Tablet", type: "tablet", status: "connected", lastConnected: "2026-01-01T00:00:00Z" };
    assert.deepEqual(await control.emitWithAck("add-device", { device }), { success: true });
    const listed = (await (await fetch(`${backend.url}/api/devices`)).json()) as any;
    assert.deepEqual(listed.devices, [device]);
    const removed = await fetch(`${backend.url}/api/devices/dev-1`, { method: "DELETE" });
    assert.equal(removed.status, 200);
    assert.deepEqual(((await (await fetch(`${backend.url}/api/devices`)).json()) as any).devices, []);
    assert.equal((await control.emitWithAck("add-device", { device: { name: "no id" } })).success, false);
  });
});
