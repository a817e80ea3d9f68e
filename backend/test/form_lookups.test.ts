// What the action forms fetch (the live platforms' stream categories) and how a test of a
// developer-tool button answers: categories only while the platform counts as connected,
// and a repository target that must be one registered now.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import type { Socket } from "socket.io-client";
import { BackendProcess, connectClient, makeDataDir, request, startBackend } from "./backend_process";

let backend: BackendProcess;
let control: Socket;
let ui: Socket;

before(async () => {
  backend = await startBackend({ dataDir: makeDataDir(), env: { VANTEL_BACKEND_TEST_CONTROL: "1" } });
  control = await connectClient(backend.url, { namespace: "/test-control" });
  ui = await connectClient(backend.url, { origin: "app://localhost" });
});
after(async () => {
  control?.close();
  ui?.close();
  await backend?.stop();
});

const setState = (key: string, state: string) =>
  control.emitWithAck("push", { event: "integration:status", payload: { key, label: key, state } });

describe("stream categories", () => {
  test("a platform that is not connected answers with the reason, whatever was asked", async () => {
    const cases: Array<[string, object, string]> = [
      ["kick:categories:search", { query: "" }, "Kick is not connected"],
      ["trovo:categories:search", { query: "mine" }, "Trovo is not connected"],
      ["youtube:categories:fetch", {}, "YouTube is not connected"],
    ];
    for (const [event, payload, error] of cases) assert.deepEqual(await request(ui, event, payload), { success: false, error }, event);
  });

  test("a connected platform searches its categories by name, an empty search listing its usual ones", async () => {
    await setState("kick", "connected");
    await setState("trovo", "connected");
    const names = async (event: string, query: unknown) => {
      const ack = await request(ui, event, { query });
      assert.equal(ack.success, true, ack.error);
      return ack.categories.map((c: { name: string }) => c.name);
    };
    const cases: Array<[string, unknown, (found: string[]) => void]> = [
      ["kick:categories:search", "", (found) => assert.ok(found.length > 20, `${found.length} categories`)],
      ["kick:categories:search", "  MINE ", (found) => assert.deepEqual(found, ["Minecraft", "Minecraft Dungeons"])],
      ["trovo:categories:search", "elden", (found) => assert.deepEqual(found, ["Elden Ring"])],
      ["trovo:categories:search", "no such game", (found) => assert.deepEqual(found, [])],
    ];
    for (const [event, query, check] of cases) check(await names(event, query));
    const kick = await request(ui, "kick:categories:search", { query: "elden" });
    const trovo = await request(ui, "trovo:categories:search", { query: "elden" });
    assert.notEqual(kick.categories[0].id, trovo.categories[0].id);
  });

  test("a search that is not text, or far too long, is refused", async () => {
    const cases: Array<[unknown, RegExp]> = [
      [42, /^query must be text$/],
      ["x".repeat(201), /at most 200 characters/],
    ];
    for (const [query, error] of cases) {
      const ack = await request(ui, "kick:categories:search", { query });
      assert.equal(ack.success, false);
      assert.match(ack.error!, error);
    }
  });

  test("YouTube lists its video categories once connected, and stops when it is not", async () => {
    await setState("youtube", "connected");
    const ack = await request(ui, "youtube:categories:fetch", {});
    assert.equal(ack.success, true);
    assert.ok(ack.categories.some((c: { id: string; name: string }) => c.id === "20" && c.name === "Gaming"));
    await setState("youtube", "disconnected");
    assert.equal((await request(ui, "youtube:categories:fetch", {})).error, "YouTube is not connected");
  });
});

describe("testing a developer-tool button", () => {
  test("needs a registered repository: the active one, or the one chosen for the button", async () => {
    const test = (action: string, actionConfig: object) => request(ui, "command:test", { action, actionConfig });
    assert.equal((await test("git_action", { gitCommand: "status", repoMode: "global" })).error, "No global active repository is set");

    const one = (await request(ui, "repos:add", { label: "one", path: "/src/one" })).repo;
    const two = (await request(ui, "repos:add", { label: "two", path: "/src/two" })).repo;
    await request(ui, "repos:remove", { id: two.id });
    const cases: Array<[string, object, string]> = [
      ["git_action", { repoMode: "global" }, "This backend does not run git commands"],
      ["git_action", {}, "This backend does not run git commands"],
      ["lore_action", { repoMode: "specific", repoId: one.id }, "This backend does not run lore commands"],
      ["lore_action", { repoMode: "specific", repoId: null }, "No repository is chosen for this button"],
      ["git_action", { repoMode: "specific", repoId: two.id }, "The repository chosen for this button is no longer registered"],
      ["github_action", { repoMode: "specific", repoId: two.id }, "The repository chosen for this button is no longer registered"],
      ["github_action", { repoMode: "specific", repoId: one.id }, "GitHub is not connected"],
      ["jetbrains_action", { actionId: "Run" }, "JetBrains IDE is not connected"],
    ];
    for (const [action, config, error] of cases) assert.deepEqual(await test(action, config), { success: false, error }, `${action} ${JSON.stringify(config)}`);

    // A saved button is checked the same way.
    const profile = (await request(ui, "profile:create", { name: "Dev" })).profile;
    const button = (await request(ui, "button:create", { profileId: profile.id, action: "git_action", actionConfig: { repoMode: "specific", repoId: two.id } })).button;
    assert.equal((await request(ui, "command:execute", { buttonId: button.id })).error, "The repository chosen for this button is no longer registered");
  });
});
