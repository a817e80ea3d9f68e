// Pins, placements and per-page pin state name buttons of their own profile; deletions
// take every reference to what they delete with them and push what changed.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import type { Socket } from "socket.io-client";
import { BackendProcess, brokenReferences, connectClient, makeDataDir, recordPushes, request, startBackend, until } from "./backend_process";
import { readRecords } from "./stored_records";

describe("references between records", () => {
  let backend: BackendProcess;
  let dataDir: string;
  let socket: Socket;
  let pushes: ReturnType<typeof recordPushes>;
  before(async () => {
    dataDir = makeDataDir();
    backend = await startBackend({ dataDir });
    socket = await connectClient(backend.url);
    pushes = recordPushes(socket);
  });
  after(async () => {
    socket.close();
    await backend.stop();
  });

  const create = async (event: string, payload: object, field: string) => {
    const ack = await request(socket, event, payload);
    assert.equal(ack.success, true, ack.error);
    return ack[field];
  };

  // Pushes up to the acknowledgement of the request (they arrive before it).
  const pushesOf = async (event: string, payload: object) => {
    const mark = pushes.length;
    const ack = await request(socket, event, payload);
    assert.equal(ack.success, true, ack.error);
    return pushes.slice(mark);
  };

  test("ids that name nothing or another profile's records are refused", async () => {
    const mine = await create("profile:create", { name: "Mine" }, "profile");
    const theirs = await create("profile:create", { name: "Theirs" }, "profile");
    const page = await create("page:create", { profileId: mine.id, name: "Main" }, "page");
    const theirPage = await create("page:create", { profileId: theirs.id, name: "Other" }, "page");
    const own = await create("button:create", { profileId: mine.id, name: "Own" }, "button");
    const foreign = await create("button:create", { profileId: theirs.id, name: "Foreign" }, "button");
    const placed = (await create("page:addButton", { pageId: page.id, button: own }, "page")).buttons[0];

    const NOT_MINE = "Button is not in this profile's library";
    const cases: Array<[string, object, string]> = [
      ["profile:update", { profileId: mine.id, pinnedButtons: ["nope"] }, "Button not found"],
      ["profile:update", { profileId: mine.id, pinnedButtons: [own.id, foreign.id] }, NOT_MINE],
      ["profile:update", { profileId: mine.id, pinnedButtons: [{ buttonId: own.id, sourcePageId: theirPage.id }] }, "Page is not in this profile"],
      ["profile:update", { profileId: mine.id, pinnedButtons: [{ sourcePageId: page.id }] }, "pinnedButtons[0].buttonId is required"],
      ["profile:create", { name: "Copycat", pinnedButtons: [own.id] }, NOT_MINE],
      ["profile:pinButton", { profileId: mine.id, buttonId: foreign.id }, NOT_MINE],
      ["profile:pinButton", { profileId: mine.id, buttonId: own.id, sourcePageId: "../../../etc/passwd" }, "Page not found"],
      ["profile:unpinButton", { profileId: mine.id, buttonId: "../../../etc/passwd" }, "Button not found"],
      ["page:update", { pageId: page.id, buttons: [{ button: { id: "nope" } }] }, "Button not found"],
      ["page:update", { pageId: page.id, buttons: [placed, { button: foreign }] }, NOT_MINE],
      ["page:update", { pageId: page.id, buttons: [{ button: { name: "No id" } }] }, "buttons[0].button.id is required"],
      ["page:update", { pageId: page.id, unpinnedButtonIds: [foreign.id] }, NOT_MINE],
      ["page:update", { pageId: page.id, pinnedOverrides: { nope: { size: { width: 5, height: 5 } } } }, "Button not found"],
      ["page:create", { profileId: mine.id, name: "Copy", buttons: [{ button: foreign }] }, NOT_MINE],
      ["page:addButton", { pageId: page.id, button: foreign }, NOT_MINE],
      ["page:updateButton", { pageId: page.id, placementId: placed.id, button: { ...own, id: foreign.id } }, "A placement keeps its button: its id cannot change"],
      ["page:unpinFromPage", { pageId: page.id, buttonId: "../../../etc/passwd" }, "Button not found"],
      ["page:setPinnedOverride", { pageId: page.id, buttonId: foreign.id, partialButton: { button: { color: "#FF0000" } } }, NOT_MINE],
      ["page:resetPinnedOverride", { pageId: page.id, buttonId: "nope" }, "Button not found"],
      ["button:create", { name: "Orphan" }, "Profile id is required"],
    ];
    const before = readRecords(dataDir);
    for (const [event, payload, error] of cases) {
      assert.deepEqual(await request(socket, event, payload), { success: false, error }, `${event} ${JSON.stringify(payload)}`);
    }
    assert.deepEqual(readRecords(dataDir), before);
    assert.deepEqual(brokenReferences(before), []);
  });

  test("deleting a button takes its placements, pins, hidden pins and overrides", async () => {
    const profile = await create("profile:create", { name: "Deck" }, "profile");
    const [p1, p2, p3] = [
      await create("page:create", { profileId: profile.id, name: "1" }, "page"),
      await create("page:create", { profileId: profile.id, name: "2" }, "page"),
      await create("page:create", { profileId: profile.id, name: "3" }, "page"),
    ];
    const doomed = await create("button:create", { profileId: profile.id, name: "Doomed" }, "button");
    const kept = await create("button:create", { profileId: profile.id, name: "Kept" }, "button");
    await create("page:addButton", { pageId: p1.id, button: doomed }, "page");
    await create("page:addButton", { pageId: p1.id, button: kept }, "page");
    await create("profile:pinButton", { profileId: profile.id, buttonId: doomed.id, sourcePageId: p1.id }, "profile");
    await create("profile:pinButton", { profileId: profile.id, buttonId: kept.id }, "profile");
    await create("page:unpinFromPage", { pageId: p2.id, buttonId: doomed.id }, "page");
    await create("page:setPinnedOverride", { pageId: p3.id, buttonId: doomed.id, partialButton: { size: { width: 20, height: 20 } } }, "page");
    await create("page:setPinnedOverride", { pageId: p3.id, buttonId: kept.id, partialButton: { size: { width: 30, height: 30 } } }, "page");

    const seen = await pushesOf("button:delete", { buttonId: doomed.id });
    const pages = new Map(seen.filter((p) => p.event === "page:updated").map((p) => [p.payload.page.id, p.payload.page]));
    assert.deepEqual([...pages.keys()].sort(), [p1.id, p2.id, p3.id].sort());
    assert.deepEqual(pages.get(p1.id).buttons.map((b: any) => b.button.id), [kept.id]);
    assert.deepEqual(pages.get(p2.id).unpinnedButtonIds, []);
    assert.deepEqual(Object.keys(pages.get(p3.id).pinnedOverrides), [kept.id]);
    const profiles = seen.filter((p) => p.event === "profile:updated");
    assert.equal(profiles.length, 1);
    assert.deepEqual(profiles[0].payload.profile.pinnedButtons, [kept.id]);
    assert.equal(seen.at(-1)!.event, "button:deleted");
    assert.deepEqual(brokenReferences(readRecords(dataDir)), []);
  });

  test("deleting a page takes it out of its profile's pages, groups and pins", async () => {
    const profile = await create("profile:create", { name: "Grouped" }, "profile");
    const doomed = await create("page:create", { profileId: profile.id, name: "Doomed" }, "page");
    const kept = await create("page:create", { profileId: profile.id, name: "Kept" }, "page");
    const button = await create("button:create", { profileId: profile.id, name: "Pinned" }, "button");
    const group = { id: "g1", name: "Both", color: "#5588ff", pageIds: [doomed.id, kept.id] };
    await create("profile:update", { profileId: profile.id, pageGroups: [group] }, "profile");
    const geometry = { sourcePlacementSize: { width: 20, height: 20 }, sourcePlacementPosition: { x: 1, y: 2 } };
    await create("profile:pinButton", { profileId: profile.id, buttonId: button.id, sourcePageId: doomed.id, ...geometry }, "profile");

    const seen = await pushesOf("page:delete", { pageId: doomed.id });
    assert.deepEqual(seen.map((p) => p.event), ["page:deleted", "profile:updated"]);
    const after = seen[1].payload.profile;
    assert.deepEqual(after.pages, [kept.id]);
    assert.deepEqual(after.pageGroups, [{ ...group, pageIds: [kept.id] }]);
    assert.deepEqual(after.pinnedButtons, [{ buttonId: button.id, ...geometry }]);
    assert.deepEqual(brokenReferences(readRecords(dataDir)), []);
  });
});

// Older files could hold references across profiles; deleting the profile they point
// into takes them out of the profiles that remain.
test("deleting a profile takes the references other profiles held to its records", async () => {
  const dataDir = makeDataDir();
  const button = (id: string, profileId: string) => ({ id, profileId, name: id });
  const page = (id: string, profileId: string, extra: object = {}) => ({ id, profileId, buttons: [], tags: [], unpinnedButtonIds: [], pinnedOverrides: {}, ...extra });
  const records = {
    profiles: [
      { id: "gone", name: "Gone", pages: ["gone-page"], pinnedButtons: [] },
      {
        id: "stays",
        name: "Stays",
        pages: ["stays-page"],
        pageGroups: [{ id: "g", name: "G", color: "#5588ff", pageIds: ["stays-page", "gone-page"] }],
        pinnedButtons: ["own", { buttonId: "theirs" }, { buttonId: "own", sourcePageId: "gone-page" }],
      },
    ],
    pages: [
      page("gone-page", "gone"),
      page("stays-page", "stays", {
        buttons: [
          { id: "pl-own", button: button("own", "stays"), position: { x: 0, y: 0 }, size: { width: 10, height: 10 } },
          { id: "pl-theirs", button: button("theirs", "gone"), position: { x: 10, y: 0 }, size: { width: 10, height: 10 } },
        ],
        unpinnedButtonIds: ["theirs"],
        pinnedOverrides: { theirs: { size: { width: 5, height: 5 } } },
      }),
    ],
    buttons: [button("theirs", "gone"), button("own", "stays")],
    repos: [],
    activeRepoId: null,
    devices: [],
    eliteJournalPath: null,
  };
  fs.writeFileSync(path.join(dataDir, "vantel-records.json"), JSON.stringify(records));
  const backend = await startBackend({ dataDir });
  const socket = await connectClient(backend.url);
  const seen = recordPushes(socket);
  assert.equal((await request(socket, "profile:delete", { profileId: "gone" })).success, true);
  await until(() => seen.some((p) => p.event === "profile:deleted"), "profile:deleted");

  assert.deepEqual(seen.map((p) => p.event), ["page:deleted", "button:deleted", "page:updated", "profile:updated", "profile:deleted"]);
  const stored = readRecords(dataDir);
  assert.deepEqual(brokenReferences(stored), []);
  const stays = stored.profiles[0];
  assert.deepEqual(stays.pinnedButtons, ["own", { buttonId: "own" }]);
  assert.deepEqual(stays.pageGroups[0].pageIds, ["stays-page"]);
  const remaining = stored.pages[0];
  assert.deepEqual(remaining.buttons.map((p: any) => p.id), ["pl-own"]);
  assert.deepEqual(remaining.unpinnedButtonIds, []);
  assert.deepEqual(remaining.pinnedOverrides, {});
  assert.deepEqual(seen[2].payload.page, remaining);
  assert.deepEqual(seen[3].payload.profile, stays);
  socket.close();
  await backend.stop();
});
