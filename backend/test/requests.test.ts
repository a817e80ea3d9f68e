import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import type { Socket } from "socket.io-client";
import { REPO_PATH_NOT_ABSOLUTE } from "../../protocol";
import { BackendProcess, connectClient, makeDataDir, recordPushes, request, startBackend, until } from "./backend_process";

let backend: BackendProcess;
let alice: Socket; // the client that sends
let bob: Socket; // another window of the UI
let alicePushes: ReturnType<typeof recordPushes>;
let bobPushes: ReturnType<typeof recordPushes>;
// The sender's pushes arrive before its acknowledgements (one connection, in order), so
// marks taken between requests on alicePushes are exact; bob's polling may lag.

before(async () => {
  backend = await startBackend({ dataDir: makeDataDir() });
  alice = await connectClient(backend.url, { origin: "app://localhost" });
  bob = await connectClient(backend.url, { origin: "http://localhost:1420", transports: ["polling"] });
  alicePushes = recordPushes(alice);
  bobPushes = recordPushes(bob);
});
after(async () => {
  alice.close();
  bob.close();
  await backend.stop();
});

async function newProfile(name = "Streaming") {
  const ack = await request(alice, "profile:create", { name });
  assert.equal(ack.success, true, ack.error);
  return ack.profile;
}

async function newPage(profileId: string, name: string) {
  const ack = await request(alice, "page:create", { profileId, name });
  assert.equal(ack.success, true, ack.error);
  return ack.page;
}

function pushesAfter(list: typeof alicePushes, mark: number, event?: string) {
  return list.slice(mark).filter((p) => event === undefined || p.event === event);
}

describe("pushes reach every client, the sender included", () => {
  test("profile, page and button changes", async () => {
    const mark = [alicePushes.length, bobPushes.length];
    const profile = await newProfile();
    const page = await newPage(profile.id, "Main");
    const button = (await request(alice, "button:create", { profileId: profile.id, name: "Mute" })).button;
    await request(alice, "button:update", { buttonId: button.id, color: "#112233" });
    await request(alice, "page:update", { pageId: page.id, name: "Main 2" });

    const expected = ["profile:created", "page:created", "profile:updated", "button:created", "button:updated", "page:updated"];
    for (const [list, from] of [[alicePushes, mark[0]], [bobPushes, mark[1]]] as const) {
      await until(() => list.length - from >= expected.length, "pushes");
      assert.deepEqual(pushesAfter(list, from).map((p) => p.event), expected);
    }
    const updated = pushesAfter(bobPushes, mark[1], "button:updated")[0].payload.button;
    assert.equal(updated.color, "#112233");
    assert.equal(updated.name, "Mute");
  });

  test("deletions carry the record's id", async () => {
    const profile = await newProfile("Doomed");
    const page = await newPage(profile.id, "P");
    const button = (await request(alice, "button:create", { profileId: profile.id })).button;
    const mark = alicePushes.length;
    assert.equal((await request(alice, "profile:delete", { profileId: profile.id })).success, true);
    await until(() => pushesAfter(alicePushes, mark, "profile:deleted").length === 1, "profile:deleted");
    assert.deepEqual(pushesAfter(alicePushes, mark, "page:deleted")[0].payload, { pageId: page.id });
    assert.deepEqual(pushesAfter(alicePushes, mark, "button:deleted")[0].payload, { buttonId: button.id });
    assert.deepEqual(pushesAfter(alicePushes, mark, "profile:deleted")[0].payload, { profileId: profile.id });
    assert.equal((await request(alice, "page:get", { pageId: page.id })).error, "Page not found");
    assert.deepEqual((await request(alice, "button:list", { profileId: profile.id })).buttons, []);
  });
});

describe("profiles and their pages", () => {
  test("page:create appends to the profile's pages and page:list answers in that order", async () => {
    const profile = await newProfile();
    const ids = [];
    for (const name of ["One", "Two", "Three"]) ids.push((await newPage(profile.id, name)).id);
    const listed = async () => (await request(alice, "page:list", { profileId: profile.id })).pages.map((p: any) => p.id);
    assert.deepEqual(await listed(), ids);

    const reordered = [ids[2], ids[0], ids[1]];
    const ack = await request(alice, "profile:update", { profileId: profile.id, pages: reordered });
    assert.deepEqual(ack.profile.pages, reordered);
    assert.deepEqual(await listed(), reordered);

    // A list that forgets a page or names a stranger keeps every own page, nothing else.
    const partial = await request(alice, "profile:update", { profileId: profile.id, pages: [ids[1], "stranger"] });
    assert.deepEqual(partial.profile.pages, [ids[1], ids[2], ids[0]]);

    await request(alice, "page:delete", { pageId: ids[1] });
    const after = (await request(alice, "profile:list")).profiles.find((p: any) => p.id === profile.id);
    assert.deepEqual(after.pages, [ids[2], ids[0]]);
    assert.deepEqual(await listed(), [ids[2], ids[0]]);
  });

  test("profile:reorder stores the order and pushes the list", async () => {
    const a = await newProfile("A");
    const b = await newProfile("B");
    const before = (await request(alice, "profile:list")).profiles.map((p: any) => p.id);
    const wanted = [b.id, ...before.filter((id: string) => id !== b.id)];
    const mark = alicePushes.length;
    await request(alice, "profile:reorder", { orderedIds: wanted });
    await until(() => pushesAfter(alicePushes, mark, "profile:reordered").length === 1, "profile:reordered");
    assert.deepEqual(pushesAfter(alicePushes, mark, "profile:reordered")[0].payload.profiles.map((p: any) => p.id), wanted);
    assert.deepEqual((await request(alice, "profile:list")).profiles.map((p: any) => p.id), wanted);
    assert.ok(wanted.indexOf(b.id) < wanted.indexOf(a.id));
  });

  test("a pin or unpin pushes profile:updated before it acknowledges", async () => {
    const profile = await newProfile();
    const page = await newPage(profile.id, "Main");
    const button = (await request(alice, "button:create", { profileId: profile.id, name: "Scene" })).button;
    const cases = [
      {
        event: "profile:pinButton",
        payload: { profileId: profile.id, buttonId: button.id, sourcePageId: page.id, sourcePlacementSize: { width: 20, height: 20 } },
        pinned: [{ buttonId: button.id, sourcePageId: page.id, sourcePlacementSize: { width: 20, height: 20 } }],
      },
      { event: "profile:pinButton", payload: { profileId: profile.id, buttonId: button.id }, pinned: [button.id] },
      { event: "profile:unpinButton", payload: { profileId: profile.id, buttonId: button.id }, pinned: [] },
    ];
    for (const c of cases) {
      const mark = alicePushes.length;
      const ack = await request(alice, c.event, c.payload);
      // The push is already there when the acknowledgement arrives.
      const pushed = pushesAfter(alicePushes, mark, "profile:updated");
      assert.equal(pushed.length, 1, c.event);
      assert.deepEqual(pushed[0].payload.profile.pinnedButtons, c.pinned);
      assert.deepEqual(ack.profile.pinnedButtons, c.pinned);
    }
    assert.equal((await request(alice, "profile:pinButton", { profileId: profile.id, buttonId: "nope" })).error, "Button not found");
  });
});

describe("placements", () => {
  test("adding, moving, editing and removing a placement", async () => {
    const profile = await newProfile();
    const page = await newPage(profile.id, "Main");
    const mark = alicePushes.length;
    const added = await request(alice, "page:addButton", {
      pageId: page.id,
      button: { name: "New", color: "#3366CC" },
      position: { x: 5, y: 6 },
      size: { width: 12, height: 13 },
    });
    assert.equal(added.success, true, added.error);
    const placement = added.page.buttons[0];
    // A button without an id joins the profile's library first.
    const library = (await request(alice, "button:list", { profileId: profile.id })).buttons;
    assert.equal(library.length, 1);
    assert.equal(placement.button.id, library[0].id);
    await until(() => pushesAfter(alicePushes, mark).length >= 2, "pushes");
    assert.deepEqual(pushesAfter(alicePushes, mark).map((p) => p.event).slice(0, 2), ["button:created", "page:updated"]);

    const moved = await request(alice, "page:updateButton", { pageId: page.id, placementId: placement.id, position: { x: 50, y: 60 } });
    assert.deepEqual(moved.page.buttons[0].position, { x: 50, y: 60 });
    assert.deepEqual(moved.page.buttons[0].size, { width: 12, height: 13 });
    const edited = await request(alice, "page:updateButton", { pageId: page.id, placementId: placement.id, button: { ...placement.button, label: "Hi" } });
    assert.equal(edited.page.buttons[0].button.label, "Hi");
    assert.equal(edited.page.buttons[0].button.id, library[0].id);

    const bad = await request(alice, "page:updateButton", { pageId: page.id, placementId: placement.id, size: { width: "big" } });
    assert.match(bad.error!, /size must hold the numbers width and height/);
    assert.equal((await request(alice, "page:removeButton", { pageId: page.id, placementId: "nope" })).error, "Button not found on page");
    const removed = await request(alice, "page:removeButton", { pageId: page.id, placementId: placement.id });
    assert.deepEqual(removed.page.buttons, []);
  });

  test("deleting a button removes its placements and pushes the changed pages", async () => {
    const profile = await newProfile();
    const [p1, p2, p3] = [await newPage(profile.id, "1"), await newPage(profile.id, "2"), await newPage(profile.id, "3")];
    const doomed = (await request(alice, "button:create", { profileId: profile.id, name: "Doomed" })).button;
    const kept = (await request(alice, "button:create", { profileId: profile.id, name: "Kept" })).button;
    for (const page of [p1, p2]) await request(alice, "page:addButton", { pageId: page.id, button: doomed });
    await request(alice, "page:addButton", { pageId: p1.id, button: kept });
    await request(alice, "page:addButton", { pageId: p3.id, button: kept });
    await request(alice, "profile:pinButton", { profileId: profile.id, buttonId: doomed.id });

    const mark = alicePushes.length;
    assert.equal((await request(alice, "button:delete", { buttonId: doomed.id })).success, true);
    await until(() => pushesAfter(alicePushes, mark, "button:deleted").length === 1, "button:deleted");
    const pagePushes = pushesAfter(alicePushes, mark, "page:updated").map((p) => p.payload.page);
    assert.deepEqual(pagePushes.map((p) => p.id).sort(), [p1.id, p2.id].sort());
    assert.deepEqual(pagePushes.find((p) => p.id === p1.id).buttons.map((b: any) => b.button.id), [kept.id]);
    assert.deepEqual(pushesAfter(alicePushes, mark, "profile:updated")[0].payload.profile.pinnedButtons, []);
    assert.deepEqual((await request(alice, "page:get", { pageId: p2.id })).page.buttons, []);
    assert.equal((await request(alice, "page:get", { pageId: p3.id })).page.buttons.length, 1);
    assert.equal((await request(alice, "button:delete", { buttonId: doomed.id })).error, "Button not found");
  });

  test("per-page state of pinned buttons", async () => {
    const profile = await newProfile();
    const page = await newPage(profile.id, "Main");
    const id = (await request(alice, "button:create", { profileId: profile.id, name: "Pinned" })).button.id;
    const unpinned = await request(alice, "page:unpinFromPage", { pageId: page.id, buttonId: id });
    assert.deepEqual(unpinned.page.unpinnedButtonIds, [id]);
    await request(alice, "page:setPinnedOverride", { pageId: page.id, buttonId: id, partialButton: { position: { x: 1, y: 2 } } });
    const both = await request(alice, "page:setPinnedOverride", {
      pageId: page.id,
      buttonId: id,
      partialButton: { size: { width: 20, height: 20 }, button: { color: "#FF0000" } },
    });
    assert.deepEqual(both.page.pinnedOverrides[id], { position: { x: 1, y: 2 }, size: { width: 20, height: 20 }, button: { color: "#FF0000" } });
    const reset = await request(alice, "page:resetPinnedOverride", { pageId: page.id, buttonId: id });
    assert.deepEqual(reset.page.pinnedOverrides, {});
  });

  test("a pinned button's editor id moves it on one page and takes it off that page only", async () => {
    const profile = await newProfile();
    const [main, other] = [await newPage(profile.id, "Main"), await newPage(profile.id, "Other")];
    const id = (await request(alice, "button:create", { profileId: profile.id, name: "Pinned" })).button.id;
    await request(alice, "profile:update", { profileId: profile.id, pinnedButtons: [id] });
    const moved = await request(alice, "page:updateButton", { pageId: main.id, placementId: `pinned-${id}`, position: { x: 30, y: 40 } });
    assert.equal(moved.success, true, moved.error);
    assert.deepEqual(moved.page.pinnedOverrides[id], { position: { x: 30, y: 40 } });
    assert.deepEqual(moved.page.buttons, []);
    const removed = await request(alice, "page:removeButton", { pageId: main.id, placementId: `pinned-${id}` });
    assert.deepEqual(removed.page.unpinnedButtonIds, [id]);
    assert.deepEqual((await request(alice, "page:get", { pageId: other.id })).page.unpinnedButtonIds, []);

    // Gone from the page, or never pinned: no such placement.
    for (const placementId of [`pinned-${id}`, "pinned-nothing"]) {
      const ack = await request(alice, "page:removeButton", { pageId: main.id, placementId });
      assert.deepEqual([ack.success, ack.error], [false, "Button not found on page"]);
    }
  });
});

describe("requests that need the outside world", () => {
  test("integration:get-all-status answers the bare map, every integration disconnected", async () => {
    const map = await request(alice, "integration:get-all-status");
    assert.equal(map.success, undefined);
    assert.deepEqual(map.obs, { key: "obs", label: "OBS Studio", state: "disconnected" });
    assert.ok(Object.values(map).every((s: any) => s.state === "disconnected"));
    assert.ok(Object.keys(map).length >= 19);
  });

  test("requests to integrations that are not connected fail readably", async () => {
    const cases: Array<[string, object, RegExp]> = [
      ["obs:get-scenes", {}, /^OBS Studio is not connected$/],
      ["obs:get-inputs", {}, /^OBS Studio is not connected$/],
      ["obs:get-profiles", {}, /^OBS Studio is not connected$/],
      ["obs:get-transitions", {}, /^OBS Studio is not connected$/],
      ["integration:connect", { key: "twitch", config: {} }, /Could not connect to Twitch/],
      ["integration:connect", { key: "nope" }, /Unknown integration "nope"/],
      ["command:test", { action: "obs_action", actionConfig: { scene: "Live" } }, /^OBS Studio is not connected$/],
      ["command:test", { action: "voicemeeter_action", actionConfig: {} }, /^VoiceMeeter is not connected$/],
    ];
    for (const [event, payload, error] of cases) {
      const ack = await request(alice, event, payload);
      assert.equal(ack.success, false, event);
      assert.match(ack.error!, error, event);
    }
    assert.deepEqual(await request(alice, "integration:disconnect", { key: "obs" }), { success: true });
  });

  test("command:execute and command:test never run what they are handed", async () => {
    const marker = path.join(makeDataDir(), "ran");
    const script = `touch ${marker}`;
    const profile = await newProfile();
    const runner = (await request(alice, "button:create", { profileId: profile.id, action: "app_launch", actionConfig: { path: "/bin/sh", args: `-c "${script}"` } })).button;
    const ran = await request(alice, "command:execute", { buttonId: runner.id });
    assert.equal(ran.success, false);
    assert.match(ran.error!, /does not carry out/);
    // A test is checked and acknowledged, and runs nothing either.
    const tests: object[] = [
      { action: "script", actionConfig: { script, shell: "bash" } },
      { action: "app_launch", actionConfig: { path: "/bin/sh", args: `-c "${script}"` } },
      { action: "webhook", actionConfig: { url: "http://127.0.0.1:9/" } },
    ];
    for (const payload of tests) assert.deepEqual(await request(alice, "command:test", payload), { success: true, result: {} });
    // A program or script handed in with "command:execute" is refused as such.
    const inline: Array<[object, RegExp]> = [
      [{ action: "script", actionConfig: { script, shell: "bash" } }, /^"script" actions run only from a saved button$/],
      [{ action: "app_launch", actionConfig: { path: "/bin/sh", args: `-c "${script}"` } }, /^"app_launch" actions run only from a saved button$/],
      [{ action: "app_launch" }, /^"app_launch" actions run only from a saved button$/],
    ];
    for (const [payload, error] of inline) {
      const ack = await request(alice, "command:execute", payload);
      assert.equal(ack.success, false);
      assert.match(ack.error!, error);
    }
    await new Promise((r) => setTimeout(r, 100));
    assert.equal(fs.existsSync(marker), false);
  });

  test("a tested action is checked for what it needs before it is acknowledged", async () => {
    const profile = await newProfile("Target");
    const page = await newPage(profile.id, "First");
    const preset = (await request(alice, "window:create-preset", { name: "Desk" })).preset;
    const cases: Array<[string, object, string | null]> = [
      ["key_binding", { keyCombo: "Ctrl + K" }, null],
      ["key_binding", { keyCombo: "" }, "No key combo is set for this button"],
      ["app_launch", { path: "  " }, "No application path is set for this button"],
      ["script", {}, "No script is set for this button"],
      ["open_url", { url: "https://example.com" }, null],
      ["open_url", { url: "" }, "No URL is set for this button"],
      ["open_url", { url: "javascript:alert(1)" }, "The URL must be a web address (http:// or https://)"],
      ["open_folder", { folderPath: "/home/me" }, null],
      ["open_folder", {}, "No folder is set for this button"],
      ["type_text", { text: " " }, null],
      ["type_text", { text: "" }, "No text is set for this button"],
      ["webhook", { url: "https://example.com/hook", method: "POST", headers: '{"X-Key":"1"}' }, null],
      ["webhook", { url: "https://example.com/hook", headers: "[1]" }, "The headers must be a JSON object"],
      ["webhook", { url: "https://example.com/hook", headers: "{oops" }, "The headers must be a JSON object"],
      ["switch_profile", { profileId: profile.id, pageId: "" }, null],
      ["switch_profile", { profileId: profile.id, pageId: page.id }, null],
      ["switch_profile", { profileId: profile.id, pageId: "elsewhere" }, "The target page is not in that profile"],
      ["switch_profile", { profileId: "gone" }, "The target profile no longer exists"],
      ["switch_profile", {}, "No target profile is set for this button"],
      ["window_layout", { presetId: preset.id }, null],
      ["window_layout", { presetId: "gone" }, "The window preset no longer exists"],
      ["window_layout", { presetId: "" }, "No window preset is chosen for this button"],
      ["system_monitor", { metric: "cpu" }, null],
      ["system_audio", { audioCommand: "media_next" }, null],
      ["mic_mute", { micCommand: "toggle" }, null],
      ["set_audio_level", { target: { kind: "system_master" }, value: 0.5 }, null],
      ["set_audio_level", { target: { kind: "obs", ref: "Mic/Aux" }, value: 0.5 }, "OBS Studio is not connected"],
      ["set_audio_level", { target: { kind: "voicemeeter", ref: 1 }, value: 0.5 }, "VoiceMeeter is not connected"],
      ["streamerbot_action", { sbCommand: "run_action", actionName: "Raid" }, "Streamer.bot is not connected"],
    ];
    for (const [action, actionConfig, error] of cases) {
      const ack = await request(alice, "command:test", { action, actionConfig });
      assert.deepEqual(ack, error === null ? { success: true, result: {} } : { success: false, error }, `${action} ${JSON.stringify(actionConfig)}`);
    }
  });

  test("window presets are created with a trimmed name and an empty snapshot, and listed after a restart", async () => {
    const dataDir = makeDataDir();
    let own = await startBackend({ dataDir });
    let socket = await connectClient(own.url);
    assert.deepEqual(await request(socket, "window:list-presets"), { success: true, presets: [] });
    const created = await request(socket, "window:create-preset", { name: "  Work  " });
    assert.equal(created.success, true);
    assert.equal(created.preset.name, "Work");
    assert.deepEqual(created.preset.snapshot, []);
    assert.ok(!Number.isNaN(Date.parse(created.preset.createdAt)));
    for (const [payload, error] of [
      [{ name: "   " }, "A preset name is required"],
      [{}, "A preset name is required"],
      [{ name: "x".repeat(201) }, "A preset name has at most 200 characters"],
    ] as const) {
      assert.deepEqual(await request(socket, "window:create-preset", payload), { success: false, error });
    }
    socket.close();
    await own.stop();
    own = await startBackend({ dataDir });
    socket = await connectClient(own.url);
    assert.deepEqual((await request(socket, "window:list-presets")).presets, [created.preset]);
    socket.close();
    await own.stop();
  });

  test("navigation actions come back as results", async () => {
    const profile = await newProfile();
    const next = (await request(alice, "button:create", { profileId: profile.id, action: "navigate_next", actionConfig: {} })).button;
    const cases: Array<[string, object, object]> = [
      ["command:execute", { buttonId: next.id }, { navigateRelative: "next" }],
      ["command:test", { action: "navigate_prev", actionConfig: {} }, { navigateRelative: "prev" }],
      ["command:test", { action: "navigate_page", actionConfig: { targetPageId: "p-9" } }, { navigatePage: "p-9" }],
      ["command:execute", { action: "navigate_page", actionConfig: { targetPageId: "p-3" } }, { navigatePage: "p-3" }],
    ];
    for (const [event, payload, result] of cases) {
      assert.deepEqual(await request(alice, event, payload), { success: true, result });
    }
    assert.equal((await request(alice, "command:execute", { buttonId: "gone" })).error, "Button not found");
    const mark = alicePushes.length;
    await request(alice, "command:execute", { action: "profile_back" });
    await until(() => pushesAfter(alicePushes, mark, "profile:back").length === 1, "profile:back");
  });
});

describe("other families", () => {
  test("system:info gives the host name", async () => {
    const ack = await request(alice, "system:info");
    assert.equal(ack.success, true);
    assert.equal(ack.hostname, os.hostname());
  });

  test("repositories: add, make active, remove", async () => {
    const add = (label: string) => request(alice, "repos:add", { label, path: `/src/${label}` });
    const first = (await add("one")).repo;
    const second = (await add("two")).repo;
    let list = await request(alice, "repos:list");
    assert.deepEqual(list.repos.map((r: any) => r.label), ["one", "two"]);
    assert.equal(list.activeRepoId, first.id);
    await request(alice, "repos:set-active", { id: second.id });
    list = await request(alice, "repos:remove", { id: second.id });
    assert.equal(list.activeRepoId, first.id);
    list = await request(alice, "repos:remove", { id: first.id });
    assert.equal(list.activeRepoId, null);
    assert.equal((await request(alice, "repos:add", { label: " ", path: "/x" })).error, "A repository name is required");
    for (const folder of ["relative/path", "./app", "~/code/app", "C:", "C:code", "\\\\server"]) {
      assert.equal((await request(alice, "repos:add", { label: "rel", path: folder })).error, REPO_PATH_NOT_ABSOLUTE, folder);
    }
    for (const folder of ["C:\\Code\\app", "d:/work/app", "\\\\server\\share\\app", " /home/ann/app "]) {
      assert.equal((await request(alice, "repos:add", { label: "abs", path: folder })).repo?.path, folder.trim(), folder);
    }
    assert.ok((await request(alice, "repos:list")).repos.every((r: any) => r.label === "abs"));
    assert.equal((await request(alice, "repos:set-active", { id: "nope" })).error, "Repository not found");
  });

  test("the Elite Dangerous journal folder must exist", async () => {
    const folder = makeDataDir();
    assert.deepEqual(await request(alice, "elite:set_journal_path", { journalPath: ` ${folder} ` }), { success: true, journalPath: folder });
    const missing = await request(alice, "elite:set_journal_path", { journalPath: path.join(folder, "nope") });
    assert.match(missing.error!, /does not exist/);
    assert.equal((await request(alice, "elite:set_journal_path", { journalPath: "" })).error, "A journal folder is required");
  });

  test("bad requests get readable errors", async () => {
    const cases: Array<[string, unknown, string]> = [
      ["profile:create", { name: "   " }, "Profile name is required"],
      ["profile:update", { profileId: "nope", name: "X" }, "Profile not found"],
      ["page:create", { profileId: "nope", name: "X" }, "Profile not found"],
      ["page:list", {}, "Profile id is required"],
      ["page:update", { pageId: "nope" }, "Page not found"],
      ["button:update", { buttonId: "nope" }, "Button not found"],
      ["profile:create", "not an object", 'The request "profile:create" needs an object as its payload'],
      ["no:such-request", {}, 'Unknown request "no:such-request"'],
    ];
    for (const [event, payload, error] of cases) {
      assert.deepEqual(await request(alice, event, payload), { success: false, error }, event);
    }
  });
});
