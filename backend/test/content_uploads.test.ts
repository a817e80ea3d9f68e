// Content packs the user uploads over Socket.IO, removing packs and counting the pages
// that show a background, against the real program; and the per-request message limit
// that lets only an upload be as large as its files need.

import assert from "node:assert/strict";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import type { Socket } from "socket.io-client";
import { MAX_CONTENT_UPLOAD_BYTES } from "../../protocol";
import { messageProblem, packetEvent } from "../src/message_limits";
import { BackendProcess, connectClient, makeDataDir, request, startBackend } from "./backend_process";

// Hundreds of megabytes travel, are decoded and written: minutes on a busy machine.
const HUGE_MS = 240_000;
const MB = 1024 * 1024;

const PNG = Buffer.from("89504e470d0a1a0a0000000d4948445200000001000000010806000000", "hex");
const JPEG = Buffer.from("ffd8ffe000104a46494600", "hex");
const GIF = Buffer.from("474946383961010001000000", "hex");

const b64 = (bytes: Buffer) => bytes.toString("base64");
// A PNG of `size` bytes: its signature, then filler.
function pngOf(size: number): Buffer {
  const bytes = Buffer.alloc(size, 7);
  PNG.copy(bytes);
  return bytes;
}

let backend: BackendProcess;
let client: Socket;
let dataDir: string;

before(async () => {
  dataDir = makeDataDir();
  backend = await startBackend({ dataDir });
  client = await connectClient(backend.url, { origin: "app://localhost" });
});
after(async () => {
  client?.close();
  await backend?.stop();
});

async function install(payload: object, ms = 20_000) {
  return request(client, "content:install-local", payload, ms);
}

describe("an uploaded background", () => {
  let first: any;

  test("becomes a pack of its own, named after its file, served at its asset path", async () => {
    const ack = await install({ type: "backgrounds", filename: "C:\\Users\\me\\Pictures\\Night sky.png", fileBase64: b64(PNG) });
    assert.equal(ack.success, true, ack.error);
    first = ack.item;
    assert.match(first.id, /^upload-[0-9a-f]+$/);
    assert.deepEqual(first, { id: first.id, name: "Night sky", tags: [], assetPaths: [`backgrounds/${first.id}/Night sky.png`], source: "local-upload" });
    const served = await fetch(`${backend.url}/content/backgrounds/${first.id}/Night%20sky.png`);
    assert.equal(served.headers.get("content-type"), "image/png");
    assert.deepEqual(Buffer.from(await served.arrayBuffer()), PNG);
    const listed = await request(client, "content:list", { type: "backgrounds" });
    assert.deepEqual(listed.data.backgrounds, [first]);
  });

  test("uploaded again is named as the pack it already is, and nothing is written twice", async () => {
    const again = await install({ type: "backgrounds", filename: "copy.png", fileBase64: b64(PNG), displayName: "Other" });
    // The same bytes under another file name are other files.
    assert.equal(again.success, true, again.error);
    const same = await install({ type: "backgrounds", filename: "Night sky.png", fileBase64: b64(PNG), displayName: "Renamed" });
    assert.deepEqual(same, { alreadyInstalled: true, existingName: "Night sky", error: 'Already installed as "Night sky"' });
    const listed = await request(client, "content:list", { type: "backgrounds" });
    assert.deepEqual(listed.data.backgrounds.map((p: any) => p.name), ["Night sky", "Other"]);
    assert.equal((await request(client, "content:delete", { type: "backgrounds", id: again.item.id })).success, true);
  });

  test("other content takes the file types of its kind, a display name and tags", async () => {
    const icons = await install({ type: "iconpacks", files: [{ filename: "a.gif", fileBase64: b64(GIF) }, { filename: "b.jpg", fileBase64: b64(JPEG) }], tags: [" Stream ", "", 4] });
    assert.equal(icons.success, true, icons.error);
    assert.equal(icons.item.name, "My Icon Pack");
    assert.deepEqual(icons.item.tags, ["Stream"]);
    assert.equal(icons.item.assetPaths.length, 2);
    const named = await install({ type: "screensavers", filename: "loop.gif", fileBase64: b64(GIF), displayName: "  Calm  " });
    assert.equal(named.item.name, "Calm");
  });

  test("is refused readably when it is no file of its kind, and nothing is written", async () => {
    const cases: Array<[string, object, RegExp]> = [
      ["an unknown type", { type: "../x", filename: "a.png", fileBase64: b64(PNG) }, /Unknown content type/],
      ["no file", { type: "backgrounds" }, /Give the file/],
      ["a file type backgrounds do not take", { type: "backgrounds", filename: "a.svg", fileBase64: b64(Buffer.from("<svg></svg>")) }, /"a.svg" cannot be a background: use GIF, PNG, JPG, JPEG, WEBP/],
      ["bytes of another type", { type: "backgrounds", filename: "a.png", fileBase64: b64(JPEG) }, /"a.png" is not a PNG file/],
      ["text that is no base64", { type: "backgrounds", filename: "a.png", fileBase64: "iVBO R w==" }, /not valid base64/],
      ["an empty file", { type: "backgrounds", filename: "a.png", fileBase64: "" }, /"a.png" is empty/],
      ["a name that is only a folder", { type: "backgrounds", filename: "C:\\pictures\\", fileBase64: b64(PNG) }, /cannot name a file/],
      ["two files as one background", { type: "backgrounds", files: [{ filename: "a.png", fileBase64: b64(PNG) }, { filename: "b.png", fileBase64: b64(PNG) }] }, /Only one file can be uploaded as a background/],
      ["one file twice", { type: "iconpacks", files: [{ filename: "a.png", fileBase64: b64(PNG) }, { filename: "A.PNG", fileBase64: b64(PNG) }] }, /given twice/],
      ["files into a pack that is not there", { type: "iconpacks", packId: "x", files: [{ filename: "a.png", fileBase64: b64(PNG) }] }, /Content pack not found/],
      ["files into a pack named as a path", { type: "iconpacks", packId: "../backgrounds", files: [{ filename: "a.png", fileBase64: b64(PNG) }] }, /Content pack not found/],
    ];
    for (const [what, payload, error] of cases) {
      const ack = await install(payload);
      assert.equal(ack.success, false, what);
      assert.match(ack.error ?? "", error, what);
    }
    const listed = await request(client, "content:list", {});
    assert.deepEqual(listed.data.backgrounds.map((p: any) => p.id), [first.id]);
    assert.deepEqual(fs.readdirSync(path.join(dataDir, "content", "backgrounds")), [first.id]);
  });

  test("is stored byte for byte when its base64 is decoded in several pieces", async () => {
    // Over two of the decoder's 4 MiB pieces of text, and a length that ends in padding.
    const bytes = Buffer.concat([PNG, crypto.randomBytes(7 * MB + 2)]);
    const ack = await install({ type: "backgrounds", filename: "pieces.png", fileBase64: b64(bytes) });
    assert.equal(ack.success, true, ack.error);
    assert.ok(fs.readFileSync(path.join(dataDir, "content", "backgrounds", ack.item.id, "pieces.png")).equals(bytes));
    assert.equal((await request(client, "content:delete", { type: "backgrounds", id: ack.item.id })).success, true);
  });

  test("may be 150 MB, not a byte more, while every other request keeps its own limit", { timeout: 3 * HUGE_MS }, async () => {
    // Built before a connection exists, and sent on one of their own: building and sending
    // hundreds of megabytes holds the test's event loop, and with it that connection's heartbeat.
    const largest = { type: "backgrounds", filename: "largest.png", fileBase64: b64(pngOf(MAX_CONTENT_UPLOAD_BYTES)) };
    const over = { type: "backgrounds", filename: "over.png", fileBase64: b64(pngOf(MAX_CONTENT_UPLOAD_BYTES + 1)) };
    const uploader = await connectClient(backend.url, { origin: "app://localhost", transports: ["websocket"] });
    const installed = await request(uploader, "content:install-local", largest, HUGE_MS);
    assert.equal(installed.success, true, installed.error);
    assert.equal(fs.statSync(path.join(dataDir, "content", "backgrounds", installed.item.id, "largest.png")).size, MAX_CONTENT_UPLOAD_BYTES);
    assert.deepEqual(await request(uploader, "content:install-local", over, HUGE_MS), { success: false, error: "The upload is larger than 150 MB" });
    assert.equal(uploader.connected, true);
    uploader.close();
    assert.equal((await request(client, "content:delete", { type: "backgrounds", id: installed.item.id })).success, true);

    // A message as large as an upload, for any other request, closes its connection before it is read.
    const other = await connectClient(backend.url, { origin: "app://localhost" });
    const gone = new Promise<void>((resolve) => other.on("disconnect", () => resolve()));
    other.emit("profile:create", { name: "Huge", description: "d".repeat(40 * MB) });
    await gone;
    other.close();
    assert.equal((await request(client, "system:info")).success, true);
  });
});

describe("removing a pack and counting its pages", () => {
  test("counts the pages that show a background pack, however its address is written", async () => {
    const pack = (await install({ type: "backgrounds", filename: "used.gif", fileBase64: b64(GIF) })).item;
    const profile = (await request(client, "profile:create", { name: "Counting" })).profile;
    const backgrounds = [
      { type: "url", value: pack.assetPaths[0] },
      { type: "url", value: `http://localhost:5000/content/${pack.assetPaths[0]}` },
      { type: "color", value: "#112233" },
      { type: "url", value: `backgrounds/${pack.id}x/used.gif` },
      null,
    ];
    for (const background of backgrounds) {
      const created = await request(client, "page:create", { profileId: profile.id, name: "p", background });
      assert.equal(created.success, true, created.error);
    }
    assert.deepEqual(await request(client, "content:get-background-usage", { packId: pack.id }), { success: true, pageCount: 2 });
    assert.deepEqual(await request(client, "content:get-background-usage", { packId: "none" }), { success: true, pageCount: 0 });
    assert.match((await request(client, "content:get-background-usage", {})).error ?? "", /Pack id is required/);
  });

  test("takes the pack out of the list and its files off the disk; a pack that is not there is refused", async () => {
    const pack = (await install({ type: "backgrounds", filename: "gone.jpg", fileBase64: b64(JPEG) })).item;
    assert.deepEqual(await request(client, "content:delete", { type: "backgrounds", id: pack.id }), { success: true });
    const listed = await request(client, "content:list", { type: "backgrounds" });
    assert.ok(!listed.data.backgrounds.some((p: any) => p.id === pack.id));
    assert.equal(fs.existsSync(path.join(dataDir, "content", "backgrounds", pack.id)), false);
    assert.equal((await fetch(`${backend.url}/content/${pack.assetPaths[0]}`)).status, 404);
    for (const [payload, error] of [
      [{ type: "backgrounds", id: pack.id }, /not found/],
      [{ type: "backgrounds", id: ".." }, /not found/],
      [{ type: "drafts", id: "x" }, /Unknown content type/],
    ] as const) {
      assert.match((await request(client, "content:delete", payload)).error ?? "", error);
    }
  });
});

describe("the message limit of each request", () => {
  test("is read from the packet's head, its name in any packet form", () => {
    const cases: Array<[string, string | null]> = [
      ['2["content:install-local",{}]', "content:install-local"],
      ['213["content:install-local",{}]', "content:install-local"],
      ['2/admin,7["page:update",{}]', "page:update"],
      ['51-["profile:list",{"_placeholder":true,"num":0}]', "profile:list"],
      ['2[123,{}]', null],
      ['2["bad\\"name",{}]', null],
      ["0{}", null],
    ];
    for (const [packet, event] of cases) assert.equal(packetEvent(packet), event, packet);
  });

  test("lets only an upload be larger than other requests", () => {
    const padded = (event: string, size: number) => `2["${event}",{"x":"${"a".repeat(size)}"}]`;
    assert.equal(messageProblem(padded("content:install-local", 100 * MB)), null);
    assert.match(messageProblem(padded("profile:create", 33 * MB)) ?? "", /larger than profile:create may be/);
    assert.match(messageProblem(`2[{"x":"${"a".repeat(33 * MB)}"}]`) ?? "", /larger than any packet may be/);
    assert.match(messageProblem(padded("content:install-local", 230 * MB)) ?? "", /larger than content:install-local/);
    assert.match(messageProblem(Buffer.alloc(33 * MB)) ?? "", /binary message/);
    assert.equal(messageProblem(Buffer.alloc(10)), null);
  });
});

describe("the files of an installed pack", () => {
  test("are added to it and removed one by one, each change answered with the pack as it is then", async () => {
    const pack = (await install({ type: "iconpacks", files: [{ filename: "a.png", fileBase64: b64(PNG) }], displayName: "Mine", tags: ["x"] })).item;
    const added = await install({ type: "iconpacks", packId: pack.id, files: [{ filename: "b.gif", fileBase64: b64(GIF) }, { filename: "c.jpg", fileBase64: b64(JPEG) }] });
    assert.equal(added.success, true, added.error);
    assert.deepEqual(added.item, { ...pack, assetPaths: ["a.png", "b.gif", "c.jpg"].map((f) => `iconpacks/${pack.id}/${f}`) });
    assert.deepEqual(Buffer.from(await (await fetch(`${backend.url}/content/iconpacks/${pack.id}/b.gif`)).arrayBuffer()), GIF);

    // A name the pack holds already is refused whole: nothing of that request is written.
    const clash = await install({ type: "iconpacks", packId: pack.id, files: [{ filename: "d.png", fileBase64: b64(PNG) }, { filename: "A.png", fileBase64: b64(PNG) }] });
    assert.match(clash.error ?? "", /holds "A.png" already/);
    assert.deepEqual(fs.readdirSync(path.join(dataDir, "content", "iconpacks", pack.id)).sort(), ["a.png", "b.gif", "c.jpg", "pack.json"]);

    const removed = await request(client, "content:delete-asset", { type: "iconpacks", packId: pack.id, assetFilename: "b.gif" });
    assert.equal(removed.success, true, removed.error);
    assert.deepEqual(removed.item.assetPaths, [`iconpacks/${pack.id}/a.png`, `iconpacks/${pack.id}/c.jpg`]);
    assert.equal((await fetch(`${backend.url}/content/iconpacks/${pack.id}/b.gif`)).status, 404);

    for (const [payload, error] of [
      [{ type: "iconpacks", packId: pack.id, assetFilename: "b.gif" }, /holds no file "b.gif"/],
      [{ type: "iconpacks", packId: pack.id, assetFilename: "pack.json" }, /holds no file/],
      [{ type: "iconpacks", packId: pack.id, assetFilename: "../a.png" }, /holds no file/],
      [{ type: "iconpacks", packId: "missing", assetFilename: "a.png" }, /Content pack not found/],
      [{ type: "backgrounds", packId: pack.id, assetFilename: "a.png" }, /Content pack not found/],
    ] as const) {
      const ack = await request(client, "content:delete-asset", payload);
      assert.equal(ack.success, false);
      assert.match(ack.error ?? "", error);
    }
    assert.ok(fs.existsSync(path.join(dataDir, "content", "iconpacks", pack.id, "pack.json")));
  });

  test("of an edited pack are its files as they are now: its original files make a pack again, once", async () => {
    const original = { type: "iconpacks", files: [{ filename: "a.png", fileBase64: b64(PNG) }, { filename: "b.gif", fileBase64: b64(GIF) }], displayName: "First" };
    const pack = (await install(original)).item;
    assert.equal((await request(client, "content:delete-asset", { type: "iconpacks", packId: pack.id, assetFilename: "b.gif" })).success, true);
    const again = await install({ ...original, displayName: "Again" });
    assert.equal(again.success, true, again.error);
    assert.notEqual(again.item.id, pack.id);
    assert.deepEqual(again.item.assetPaths, ["a.png", "b.gif"].map((f) => `iconpacks/${again.item.id}/${f}`));
    assert.deepEqual(await install(original), { alreadyInstalled: true, existingName: "Again", error: 'Already installed as "Again"' });
    for (const id of [pack.id, again.item.id]) assert.equal((await request(client, "content:delete", { type: "iconpacks", id })).success, true);
  });

  test("a kill left half added are taken out again at the next start, with the hidden files", async () => {
    const dir = makeDataDir();
    const packDir = path.join(dir, "content", "iconpacks", "mine");
    fs.mkdirSync(packDir, { recursive: true });
    fs.writeFileSync(path.join(packDir, "a.png"), PNG);
    // Killed after "b.png" went into place, before "c.png" did; and an add killed before its note.
    fs.writeFileSync(path.join(packDir, "b.png"), PNG);
    fs.writeFileSync(path.join(packDir, ".installing-00aa-1"), PNG);
    fs.writeFileSync(path.join(packDir, ".installing-00aa.json"), JSON.stringify(["b.png", "c.png"]));
    fs.writeFileSync(path.join(packDir, ".installing-11bb-0"), PNG);
    const restarted = await startBackend({ dataDir: dir });
    try {
      assert.deepEqual(fs.readdirSync(packDir), ["a.png"]);
    } finally {
      await restarted.stop();
    }
  });
});

describe("an upload onto a full disk", () => {
  test("is refused with a text that says the pack could not be written, and leaves nothing", async () => {
    const full = makeDataDir();
    const small = await startBackend({ dataDir: full, wrap: ["prlimit", `--fsize=${256 * 1024}`] });
    const socket = await connectClient(small.url, { origin: "app://localhost" });
    try {
      const ack = await request(socket, "content:install-local", { type: "backgrounds", filename: "big.png", fileBase64: b64(pngOf(512 * 1024)) }, 20_000);
      assert.equal(ack.success, false);
      assert.match(ack.error ?? "", /^The pack could not be written \(EFBIG.*\); nothing was installed$/);
      assert.deepEqual(fs.readdirSync(path.join(full, "content", "backgrounds")), []);
    } finally {
      socket.close();
      await small.stop();
    }
  });
});

describe("the screensaver settings", () => {
  test("start off, are kept as given across a restart, and refuse values the devices cannot use", async () => {
    const own = makeDataDir();
    let other = await startBackend({ dataDir: own });
    let socket = await connectClient(other.url, { origin: "app://localhost" });
    try {
      assert.deepEqual(await request(socket, "screensaver:config:get", {}), { success: true, config: { idleTimeoutMinutes: null, screensaverAssetId: null } });
      const saver = (await request(socket, "content:install-local", { type: "screensavers", filename: "calm.gif", fileBase64: b64(GIF) })).item;
      const config = { idleTimeoutMinutes: 5, screensaverAssetId: saver.id };
      assert.deepEqual(await request(socket, "screensaver:config:update", config), { success: true, config });
      for (const [payload, error] of [
        [{ idleTimeoutMinutes: 3, screensaverAssetId: null }, /idleTimeoutMinutes/],
        [{ idleTimeoutMinutes: "5", screensaverAssetId: null }, /idleTimeoutMinutes/],
        [{ screensaverAssetId: null }, /idleTimeoutMinutes/],
        [{ idleTimeoutMinutes: 1, screensaverAssetId: "../x" }, /screensaverAssetId/],
        [{ idleTimeoutMinutes: 1, screensaverAssetId: 7 }, /screensaverAssetId/],
      ] as const) {
        const ack = await request(socket, "screensaver:config:update", payload);
        assert.match(ack.error ?? "", error, JSON.stringify(payload));
      }
      socket.close();
      await other.stop();
      other = await startBackend({ dataDir: own });
      socket = await connectClient(other.url, { origin: "app://localhost" });
      assert.deepEqual((await request(socket, "screensaver:config:get", {})).config, config);

      // The screensaver shown goes with its pack; the idle time stays.
      assert.equal((await request(socket, "content:delete", { type: "screensavers", id: saver.id })).success, true);
      assert.deepEqual((await request(socket, "screensaver:config:get", {})).config, { idleTimeoutMinutes: 5, screensaverAssetId: null });
    } finally {
      socket.close();
      await other.stop();
    }
  });
});
