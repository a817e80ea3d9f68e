// Every record the backend stores has the shape the contract declares: a request that
// would store anything else is refused with a text naming the field, and nothing of it
// is kept or pushed. Colours are colours only, and page groups name their own pages.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import type { Socket } from "socket.io-client";
import { DESCRIPTION_MAX_LENGTH, NAME_MAX_LENGTH } from "../../protocol";
import { BackendProcess, connectClient, makeDataDir, recordPushes, request, startBackend } from "./backend_process";
import { readRecords, storedText } from "./stored_records";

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

async function created(event: string, payload: object, field: string) {
  const ack = await request(socket, event, payload);
  assert.equal(ack.success, true, ack.error);
  return ack[field];
}

const recordsText = () => storedText(dataDir);

// Each case is refused with its text; none of them changes the file or pushes anything.
async function assertAllRefused(cases: Array<[string, object, string | RegExp]>) {
  const before = recordsText();
  const mark = pushes.length;
  for (const [event, payload, error] of cases) {
    const ack = await request(socket, event, payload);
    const what = `${event} ${JSON.stringify(payload).slice(0, 160)}`;
    assert.equal(ack.success, false, what);
    if (typeof error === "string") assert.equal(ack.error, error, what);
    else assert.match(ack.error ?? "", error, what);
  }
  assert.equal(recordsText(), before);
  assert.deepEqual(pushes.slice(mark), []);
}

describe("records of the wrong shape", () => {
  test("are refused with a text naming the field", async () => {
    const profile = await created("profile:create", { name: "Shapes" }, "profile");
    const page = await created("page:create", { profileId: profile.id, name: "Main" }, "page");
    const button = await created("button:create", { profileId: profile.id, name: "B" }, "button");
    const placed = await created("page:addButton", { pageId: page.id, button }, "page");
    const placementId = placed.buttons[0].id;
    const group = { id: "g1", name: "Group", color: "#5588ff", pageIds: [page.id] };
    const profileId = profile.id;

    await assertAllRefused([
      ["profile:update", { profileId, pageGroups: "x" }, "pageGroups must be a list"],
      ["profile:update", { profileId, pageGroups: ["x"] }, "pageGroups[0] must be a page group {id, name, color, pageIds}"],
      ["profile:update", { profileId, pageGroups: [null] }, "pageGroups[0] must be a page group {id, name, color, pageIds}"],
      ["profile:update", { profileId, pageGroups: [5] }, "pageGroups[0] must be a page group {id, name, color, pageIds}"],
      ["profile:update", { profileId, pageGroups: [group, { ...group, id: "g2", pageIds: "abc" }] }, "pageGroups[1].pageIds must be a list"],
      ["profile:update", { profileId, pageGroups: [{ ...group, pageIds: null }] }, "pageGroups[0].pageIds must be a list"],
      ["profile:update", { profileId, pageGroups: [{ id: "g1", name: "Group", color: "#5588ff" }] }, "pageGroups[0].pageIds is required"],
      ["profile:update", { profileId, pageGroups: [{ ...group, name: 7 }] }, "pageGroups[0].name must be text"],
      ["profile:update", { profileId, triggers: [{ type: "window", processName: "obs.exe", onExit: "back" }] }, 'triggers[0].type must be one of "process"'],
      ["profile:update", { profileId, screensaverEnabled: "yes" }, "screensaverEnabled must be true or false or null"],
      ["profile:update", { profileId, marketplace: { priceCents: 1.5, categories: [], tags: [], ageRestricted: false } }, "marketplace.priceCents must be a whole number of at least 0"],
      ["profile:create", { name: "Bad", pageGroups: [{ ...group, pageIds: "abc" }] }, "pageGroups[0].pageIds must be a list"],

      ["button:create", { profileId, name: "Bad", labelTemplate: 5 }, "labelTemplate must be text"],
      ["button:create", { profileId, name: "Bad", label: { text: "x" } }, "label must be text"],
      ["button:update", { buttonId: button.id, labelTemplate: ["{a.b}"] }, "labelTemplate must be text"],
      ["button:update", { buttonId: button.id, label: { text: "x" } }, "label must be text"],
      ["button:update", { buttonId: button.id, toggleButtonB: "B" }, "toggleButtonB must be a state B button"],
      ["button:update", { buttonId: button.id, toggleButtonB: { label: 3 } }, "toggleButtonB.label must be text"],
      ["button:update", { buttonId: button.id, textAlign: "justify" }, 'textAlign must be one of "left", "center", "right"'],
      ["button:update", { buttonId: button.id, fontSize: "12px" }, "fontSize must be a number"],
      ["button:update", { buttonId: button.id, cropInset: { top: 0, bottom: 0, left: 0 } }, "cropInset.right is required"],
      ["button:update", { buttonId: button.id, stateBinding: "on" }, "stateBinding must be an object or null"],

      ["page:addButton", { pageId: page.id, button: { name: "Bad", label: {} } }, "button.label must be text"],
      ["page:updateButton", { pageId: page.id, placementId, button: { labelTemplate: 1 } }, "button.labelTemplate must be text"],
      ["page:setPinnedOverride", { pageId: page.id, buttonId: button.id, partialButton: { button: { name: 5 } } }, "partialButton.button.name must be text"],
      ["page:update", { pageId: page.id, layout: { rows: 10 } }, "layout.columns is required"],
      ["page:update", { pageId: page.id, layout: { rows: 100000, columns: 10 } }, "layout.rows must be a whole number from 2 to 20"],
      ["page:update", { pageId: page.id, tags: [1] }, "tags[0] must be text"],
      ["page:update", { pageId: page.id, buttons: [{ button: { ...button, label: [] } }] }, "buttons[0].button.label must be text"],
      ["page:update", { pageId: page.id, pinnedOverrides: { [button.id]: { size: { width: "big", height: 1 } } } }, /^pinnedOverrides\[".+"\]\.size\.width must be a number$/],
      ["page:create", { profileId, name: "Bad", aspectPreset: 16 }, "aspectPreset must be text"],
    ]);
  });

  test("well-formed records of the same requests are stored", async () => {
    const profile = await created("profile:create", { name: "Good", triggers: [{ type: "process", processName: "obs64.exe", onExit: "none" }] }, "profile");
    const page = await created("page:create", { profileId: profile.id, name: "Main", layout: { rows: 4, columns: 6 } }, "page");
    const button = await created("button:create", { profileId: profile.id, name: "Scene", labelTemplate: "{obs.scene}", label: "Scene\nOne" }, "button");
    const updated = await created("button:update", { buttonId: button.id, toggleButtonB: { label: "Off", color: "#CC3333" }, cropInset: { top: 1, bottom: 2, left: 3, right: 4 } }, "button");
    assert.deepEqual(updated.toggleButtonB, { label: "Off", color: "#CC3333" });
    const grouped = await created("profile:update", { profileId: profile.id, pageGroups: [{ id: "g", name: "Live", color: "#5588ff", pageIds: [page.id] }] }, "profile");
    assert.deepEqual(grouped.pageGroups[0].pageIds, [page.id]);
    const stored = readRecords(dataDir);
    assert.equal(stored.buttons.find((b: any) => b.id === button.id).labelTemplate, "{obs.scene}");
    assert.deepEqual(stored.pages.find((p: any) => p.id === page.id).layout, { rows: 4, columns: 6 });
  });
});

describe("names and descriptions", () => {
  test("are stored up to their caps, counted in characters, and refused past them", async () => {
    const name = (n: number) => "🎮".repeat(n);
    const profile = await created("profile:create", { name: name(NAME_MAX_LENGTH), description: "d".repeat(DESCRIPTION_MAX_LENGTH) }, "profile");
    assert.equal(profile.name, name(NAME_MAX_LENGTH));
    const page = await created("page:create", { profileId: profile.id, name: name(NAME_MAX_LENGTH), description: name(DESCRIPTION_MAX_LENGTH) }, "page");
    const group = { id: "g1", name: name(NAME_MAX_LENGTH), color: "#5588ff", pageIds: [page.id] };
    await created("profile:update", { profileId: profile.id, pageGroups: [group] }, "profile");
    const added = await request(socket, "repos:add", { label: ` ${"r".repeat(NAME_MAX_LENGTH)} `, path: "/src/app" });
    assert.equal(added.success, true, added.error);
    const profileId = profile.id;

    const tooLongName = `must be at most ${NAME_MAX_LENGTH} characters long`;
    const tooLongText = `must be at most ${DESCRIPTION_MAX_LENGTH} characters long`;
    await assertAllRefused([
      ["profile:create", { name: name(NAME_MAX_LENGTH + 1) }, `name ${tooLongName}`],
      ["profile:create", { name: "x".repeat(5000) }, `name ${tooLongName}`],
      ["profile:create", { name: "New", description: "d".repeat(DESCRIPTION_MAX_LENGTH + 1) }, `description ${tooLongText}`],
      ["profile:update", { profileId, name: name(NAME_MAX_LENGTH + 1) }, `name ${tooLongName}`],
      ["profile:update", { profileId, description: name(DESCRIPTION_MAX_LENGTH + 1) }, `description ${tooLongText}`],
      ["profile:update", { profileId, pageGroups: [{ ...group, name: `${group.name}x` }] }, `pageGroups[0].name ${tooLongName}`],
      ["page:create", { profileId, name: "n".repeat(NAME_MAX_LENGTH + 1) }, `name ${tooLongName}`],
      ["page:update", { pageId: page.id, name: "n".repeat(NAME_MAX_LENGTH + 1) }, `name ${tooLongName}`],
      ["page:update", { pageId: page.id, description: "d".repeat(DESCRIPTION_MAX_LENGTH + 1) }, `description ${tooLongText}`],
      ["repos:add", { label: "r".repeat(NAME_MAX_LENGTH + 1), path: "/src/other" }, `label ${tooLongName}`],
    ]);
  });
});

describe("colours", () => {
  const HOSTILE = [
    "red;background:url(https://bucket.s3.amazonaws.com/x.png)",
    "url(https://bucket.s3.amazonaws.com/x)",
    "#fff url(https://evil.example/x)",
    "var(--accent)",
    "image-set(\"https://evil.example/x.png\" 1x)",
    "",
    42,
  ];
  const GOOD = ["#3366CC", "#3366cc80", "rgba(0, 0, 0, 0.5)", "hsl(120 50% 50%)", "rebeccapurple", "transparent"];

  test("every colour field takes a colour and nothing else", async () => {
    const profile = await created("profile:create", { name: "Colours" }, "profile");
    const page = await created("page:create", { profileId: profile.id, name: "Main" }, "page");
    const button = await created("button:create", { profileId: profile.id, name: "B" }, "button");
    const placementId = (await created("page:addButton", { pageId: page.id, button }, "page")).buttons[0].id;

    // request, its payload with the colour in place, the field named in the refusal
    const fields: Array<[string, (c: unknown) => object, string]> = [
      ["page:update", (c) => ({ pageId: page.id, gridColor: c }), "gridColor"],
      ["page:update", (c) => ({ pageId: page.id, color: c }), "color"],
      ["page:update", (c) => ({ pageId: page.id, innerShadowColor: c }), "innerShadowColor"],
      ["page:update", (c) => ({ pageId: page.id, background: { type: "color", value: c } }), "background.value"],
      ["button:update", (c) => ({ buttonId: button.id, color: c }), "color"],
      ["button:update", (c) => ({ buttonId: button.id, borderColor: c }), "borderColor"],
      ["button:update", (c) => ({ buttonId: button.id, textColor: c }), "textColor"],
      ["button:update", (c) => ({ buttonId: button.id, background: { type: "color", value: c } }), "background.value"],
      ["button:update", (c) => ({ buttonId: button.id, toggleButtonB: { glowColor: c } }), "toggleButtonB.glowColor"],
      ["page:updateButton", (c) => ({ pageId: page.id, placementId, button: { sliderTrackColor: c } }), "button.sliderTrackColor"],
      ["page:addButton", (c) => ({ pageId: page.id, button: { name: "New", color: c } }), "button.color"],
      ["profile:update", (c) => ({ profileId: profile.id, pageGroups: [{ id: "g", name: "G", color: c, pageIds: [] }] }), "pageGroups[0].color"],
    ];
    const cases: Array<[string, object, string]> = [];
    for (const [event, payload, field] of fields) {
      for (const colour of HOSTILE) {
        // A background's value is text first: a colour only for a "color" background.
        const expected = field.endsWith("background.value") && typeof colour !== "string" ? "text" : "a colour";
        cases.push([event, payload(colour), `${field} must be ${expected}`]);
      }
    }
    await assertAllRefused(cases);

    for (const [event, payload] of fields) {
      for (const colour of GOOD) {
        const ack = await request(socket, event, payload(colour));
        assert.equal(ack.success, true, `${event} ${colour}: ${ack.error}`);
      }
    }
    assert.equal(readRecords(dataDir).pages.find((p: any) => p.id === page.id).gridColor, "transparent");
  });

  test("an image background keeps its reference, which is no colour", async () => {
    const profile = await created("profile:create", { name: "Images" }, "profile");
    const page = await created("page:create", { profileId: profile.id, name: "Main" }, "page");
    const updated = await created("page:update", { pageId: page.id, background: { type: "url", value: "backgrounds/sky/a.png" } }, "page");
    assert.deepEqual(updated.background, { type: "url", value: "backgrounds/sky/a.png" });
  });
});

describe("page groups", () => {
  test("name only pages of their own profile, each in one group at most", async () => {
    const profile = await created("profile:create", { name: "Grouped" }, "profile");
    const other = await created("profile:create", { name: "Other" }, "profile");
    const pageA = await created("page:create", { profileId: profile.id, name: "A" }, "page");
    const pageB = await created("page:create", { profileId: profile.id, name: "B" }, "page");
    const deleted = await created("page:create", { profileId: profile.id, name: "Deleted" }, "page");
    assert.equal((await request(socket, "page:delete", { pageId: deleted.id })).success, true);
    const foreign = await created("page:create", { profileId: other.id, name: "Foreign" }, "page");
    const group = (id: string, pageIds: string[]) => ({ id, name: id, color: "#5588ff", pageIds });
    const profileId = profile.id;

    await assertAllRefused([
      ["profile:update", { profileId, pageGroups: [group("g1", ["no-such-page"])] }, "pageGroups[0].pageIds[0] names no page of this profile"],
      ["profile:update", { profileId, pageGroups: [group("g1", [pageA.id, deleted.id])] }, "pageGroups[0].pageIds[1] names no page of this profile"],
      ["profile:update", { profileId, pageGroups: [group("g1", [foreign.id])] }, "pageGroups[0].pageIds[0] names no page of this profile"],
      [
        "profile:update",
        { profileId, pageGroups: [group("g1", [pageA.id]), group("g2", [pageB.id, pageA.id])] },
        "pageGroups[1].pageIds[1] names a page that is already in a group; a page is in one group at most",
      ],
      ["profile:update", { profileId, pageGroups: [group("g1", [pageB.id, pageB.id])] }, /^pageGroups\[0\]\.pageIds\[1\] names a page that is already in a group/],
      ["profile:create", { name: "New", pageGroups: [group("g1", [pageA.id])] }, "pageGroups[0].pageIds[0] names no page of this profile"],
    ]);

    // A group whose last page is deleted stays, empty.
    const saved = await created("profile:update", { profileId, pageGroups: [group("g1", [pageA.id]), group("g2", [pageB.id])] }, "profile");
    assert.equal(saved.pageGroups.length, 2);
    assert.equal((await request(socket, "page:delete", { pageId: pageB.id })).success, true);
    const after = readRecords(dataDir).profiles.find((p: any) => p.id === profileId);
    assert.deepEqual(after.pageGroups, [group("g1", [pageA.id]), group("g2", [])]);
  });
});
