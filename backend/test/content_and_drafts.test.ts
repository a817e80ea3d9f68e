// Installed content packs (listed over Socket.IO, their files served over HTTP) and the
// marketplace images a profile keeps, against the real program.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import type { Socket } from "socket.io-client";
import { BackendProcess, connectClient, makeDataDir, request, startBackend } from "./backend_process";

// Megabytes of images travel and are written per request: a minute each on a busy machine.
const BIG_MS = 60000;

let backend: BackendProcess;
let client: Socket;
let dataDir: string;

const PNG = Buffer.from("89504e470d0a1a0a0000000d4948445200000001000000010806000000", "hex");

function addPack(type: string, id: string, files: Record<string, Buffer | string>, meta?: object) {
  const dir = path.join(dataDir, "content", type, id);
  fs.mkdirSync(dir, { recursive: true });
  for (const [name, body] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), body);
  if (meta) fs.writeFileSync(path.join(dir, "pack.json"), JSON.stringify(meta));
}

before(async () => {
  dataDir = makeDataDir();
  addPack("screensavers", "night", { "b.png": PNG, "a loop.mp4": "mp4", "notes.txt": "x", ".hidden.png": PNG }, { name: "Night Sky", author: "Ana", tags: ["calm"] });
  addPack("screensavers", "plain", { "one.webp": "webp" });
  addPack("backgrounds", "sky", { "sky.png": PNG }, { name: "Sky", source: "marketplace" });
  fs.writeFileSync(path.join(dataDir, "secret.png"), PNG);
  fs.symlinkSync(path.join(dataDir, "secret.png"), path.join(dataDir, "content", "backgrounds", "sky", "link.png"));
  backend = await startBackend({ dataDir });
  client = await connectClient(backend.url, { origin: "app://localhost" });
});
after(async () => {
  client?.close();
  await backend?.stop();
});

describe("content packs", () => {
  test("are listed by type with their media files, a pack without pack.json under its folder name", async () => {
    const ack = await request(client, "content:list", { type: "screensavers" });
    assert.equal(ack.success, true, ack.error);
    assert.deepEqual(Object.keys(ack.data), ["screensavers"]);
    assert.deepEqual(ack.data.screensavers, [
      { id: "night", name: "Night Sky", author: "Ana", tags: ["calm"], assetPaths: ["screensavers/night/a loop.mp4", "screensavers/night/b.png"], source: "local-upload" },
      { id: "plain", name: "plain", tags: [], assetPaths: ["screensavers/plain/one.webp"], source: "local-upload" },
    ]);
    const all = await request(client, "content:list", {});
    assert.deepEqual(Object.keys(all.data).sort(), ["backgrounds", "iconpacks", "screensavers"]);
    assert.deepEqual(all.data.iconpacks, []);
    assert.equal(all.data.backgrounds[0].source, "marketplace");
  });

  test("an unknown type is refused", async () => {
    const ack = await request(client, "content:list", { type: "../drafts" });
    assert.equal(ack.success, false);
    assert.match(ack.error ?? "", /Unknown content type/);
  });

  test("files are served under /content/ with their media type, nothing outside the packs", async () => {
    const png = await fetch(`${backend.url}/content/screensavers/night/b.png`);
    assert.equal(png.status, 200);
    assert.equal(png.headers.get("content-type"), "image/png");
    assert.deepEqual(Buffer.from(await png.arrayBuffer()), PNG);
    const video = await fetch(`${backend.url}/content/screensavers/night/a%20loop.mp4`);
    assert.equal(video.headers.get("content-type"), "video/mp4");
    for (const address of [
      "/content/screensavers/night/pack.json",
      "/content/screensavers/night/notes.txt",
      "/content/screensavers/night/.hidden.png",
      "/content/screensavers/night/%2e%2e%2f%2e%2e%2f%2e%2e%2fsecret.png",
      "/content/screensavers/..%2f..%2fsecret.png",
      "/content/backgrounds/sky/link.png",
      "/content/drafts/x/y.png",
      "/content/screensavers/night/missing.png",
    ]) {
      const res = await fetch(backend.url + address);
      assert.equal(res.status, 404, address);
    }
    assert.equal((await fetch(`${backend.url}/content/screensavers/night/b.png`, { method: "POST" })).status, 405);
  });
});

describe("a profile's draft images", () => {
  const image = (bytes: number) => `data:image/png;base64,${Buffer.alloc(bytes, 7).toString("base64")}`;

  test("are saved, read back, cleared and go with the profile", { timeout: 4 * BIG_MS }, async () => {
    const profile = (await request(client, "profile:create", { name: "Drafted" })).profile;
    const none = await request(client, "marketplace:get-draft-assets", { profileId: profile.id });
    assert.deepEqual(none, { success: true, thumbnailDataUrl: null, previewDataUrls: [] });

    // Several megabytes, as picked photos are.
    const draft = { thumbnailDataUrl: image(3 * 1024 * 1024), previewDataUrls: [image(2 * 1024 * 1024), image(1000)] };
    const saved = await request(client, "marketplace:save-draft-assets", { profileId: profile.id, ...draft }, BIG_MS);
    assert.deepEqual(saved, { success: true });
    assert.deepEqual(await request(client, "marketplace:get-draft-assets", { profileId: profile.id }, BIG_MS), { success: true, ...draft });
    assert.equal(fs.readFileSync(path.join(dataDir, "vantel-records.json"), "utf8").includes("base64"), false);

    await request(client, "marketplace:save-draft-assets", { profileId: profile.id, thumbnailDataUrl: null, previewDataUrls: [] });
    assert.deepEqual(fs.readdirSync(path.join(dataDir, "drafts")), []);

    await request(client, "marketplace:save-draft-assets", { profileId: profile.id, thumbnailDataUrl: image(10), previewDataUrls: [] });
    assert.equal(fs.readdirSync(path.join(dataDir, "drafts")).length, 1);
    await request(client, "profile:delete", { profileId: profile.id });
    assert.deepEqual(fs.readdirSync(path.join(dataDir, "drafts")), []);
    const gone = await request(client, "marketplace:get-draft-assets", { profileId: profile.id });
    assert.deepEqual(gone, { success: false, error: "Profile not found" });
  });

  test("other than image data URLs, more than five previews and unknown profiles are refused", async () => {
    const profileId = (await request(client, "profile:create", { name: "Refusals" })).profile.id;
    const cases: [object, RegExp][] = [
      [{ profileId, thumbnailDataUrl: "https://example.invalid/x.png" }, /thumbnail must be an image data URL/],
      [{ profileId, thumbnailDataUrl: "data:text/html;base64,PGI+" }, /thumbnail must be an image data URL/],
      [{ profileId, previewDataUrls: [image(4), "javascript:alert(1)"] }, /Preview image 2 must be an image data URL/],
      [{ profileId, previewDataUrls: Array.from({ length: 6 }, () => image(4)) }, /At most 5 preview images/],
      [{ profileId, previewDataUrls: image(4) }, /previewDataUrls must be a list/],
      [{ profileId: "no-such-profile", previewDataUrls: [] }, /Profile not found/],
    ];
    for (const [payload, error] of cases) {
      const ack = await request(client, "marketplace:save-draft-assets", payload);
      assert.equal(ack.success, false, JSON.stringify(payload).slice(0, 80));
      assert.match(ack.error ?? "", error);
    }
  });
});
