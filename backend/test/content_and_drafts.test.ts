// Installed content packs (listed over Socket.IO, their files served over HTTP) and the
// marketplace images a profile keeps, against the real program.

import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import type { Socket } from "socket.io-client";
import { BackendProcess, connectClient, makeDataDir, request, startBackend } from "./backend_process";
import { storedText } from "./stored_records";

// Megabytes of images travel and are written per request: a minute each on a busy machine.
const BIG_MS = 60000;

let backend: BackendProcess;
let client: Socket;
let dataDir: string;

const PNG = Buffer.from("89504e470d0a1a0a0000000d4948445200000001000000010806000000", "hex");
// A video's bytes, each telling its own place.
const CLIP = Buffer.from(Array.from({ length: 30000 }, (_, i) => i % 251));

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
  addPack("screensavers", "clip", { "clip.mp4": CLIP });
  fs.writeFileSync(path.join(dataDir, "secret.png"), PNG);
  fs.symlinkSync(path.join(dataDir, "secret.png"), path.join(dataDir, "content", "backgrounds", "sky", "link.png"));
  // A type folder that links out of the library, to packs of their own.
  const outside = path.join(dataDir, "elsewhere");
  fs.mkdirSync(path.join(outside, "stolen"), { recursive: true });
  fs.writeFileSync(path.join(outside, "stolen", "icon.png"), PNG);
  fs.symlinkSync(outside, path.join(dataDir, "content", "iconpacks"));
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
      { id: "clip", name: "clip", tags: [], assetPaths: ["screensavers/clip/clip.mp4"], source: "local-upload" },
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

  test("a pack that /content/ would refuse is not listed", async () => {
    const ack = await request(client, "content:list", { type: "iconpacks" });
    assert.deepEqual(ack.data, { iconpacks: [] });
    assert.equal((await fetch(`${backend.url}/content/iconpacks/stolen/icon.png`)).status, 404);
    // What is listed is served.
    const all = await request(client, "content:list", {});
    for (const item of Object.values(all.data).flat() as Array<{ assetPaths: string[] }>) {
      for (const asset of item.assetPaths) {
        const address = `${backend.url}/content/${asset.split("/").map(encodeURIComponent).join("/")}`;
        assert.equal((await fetch(address)).status, 200, asset);
      }
    }
  });

  test("files are served with a policy that runs no script", async () => {
    for (const file of ["screensavers/night/b.png", "screensavers/clip/clip.mp4"]) {
      const res = await fetch(`${backend.url}/content/${file}`);
      assert.match(res.headers.get("content-security-policy") ?? "", /^default-src 'none';.*\bsandbox$/);
      assert.equal(res.headers.get("x-content-type-options"), "nosniff");
    }
  });

  test("a single byte range is served as such; what cannot be is the whole file", async () => {
    const address = `${backend.url}/content/screensavers/clip/clip.mp4`;
    const size = CLIP.length;
    // Range header, status, Content-Range, the bytes expected
    const cases: Array<[string | undefined, number, string | null, Buffer]> = [
      [undefined, 200, null, CLIP],
      ["bytes=0-99", 206, `bytes 0-99/${size}`, CLIP.subarray(0, 100)],
      ["bytes=20000-", 206, `bytes 20000-29999/${size}`, CLIP.subarray(20000)],
      ["bytes=-500", 206, `bytes 29500-29999/${size}`, CLIP.subarray(29500)],
      ["bytes=-40000", 206, `bytes 0-29999/${size}`, CLIP],
      ["bytes=29999-40000", 206, `bytes 29999-29999/${size}`, CLIP.subarray(29999)],
      ["bytes=30000-", 416, `bytes */${size}`, Buffer.alloc(0)],
      ["bytes=40000-50000", 416, `bytes */${size}`, Buffer.alloc(0)],
      ["bytes=-0", 416, `bytes */${size}`, Buffer.alloc(0)],
      ["bytes=0-1,5-6", 200, null, CLIP],
      ["bytes=5-2", 200, null, CLIP],
      ["items=0-5", 200, null, CLIP],
      ["bytes=abc", 200, null, CLIP],
    ];
    for (const [range, status, contentRange, bytes] of cases) {
      const res = await fetch(address, { headers: range ? { Range: range } : {} });
      assert.equal(res.status, status, range);
      assert.equal(res.headers.get("accept-ranges"), "bytes", range);
      assert.equal(res.headers.get("content-range"), contentRange, range);
      const body = Buffer.from(await res.arrayBuffer());
      assert.equal(Number(res.headers.get("content-length")), bytes.length, range);
      assert.ok(body.equals(bytes), range);
    }

    const head = await fetch(address, { method: "HEAD", headers: { Range: "bytes=10-19" } });
    assert.equal(head.status, 206);
    assert.equal(head.headers.get("content-length"), "10");
    // A range of an older copy of the file would mix two files: If-Range that does not match gets it whole.
    const lastModified = head.headers.get("last-modified")!;
    const same = await fetch(address, { headers: { Range: "bytes=10-19", "If-Range": lastModified } });
    assert.equal(same.status, 206);
    const changed = await fetch(address, { headers: { Range: "bytes=10-19", "If-Range": "Thu, 01 Jan 1970 00:00:00 GMT" } });
    assert.equal(changed.status, 200);
    assert.equal((await changed.arrayBuffer()).byteLength, size);
  });
});

const image = (bytes: number) => `data:image/png;base64,${Buffer.alloc(bytes, 7).toString("base64")}`;
const draftFile = (profileId: string) => createHash("sha256").update(profileId).digest("hex") + ".json";

describe("a profile's draft images", () => {
  test("are saved, read back, cleared and go with the profile", { timeout: 4 * BIG_MS }, async () => {
    const profile = (await request(client, "profile:create", { name: "Drafted" })).profile;
    const none = await request(client, "marketplace:get-draft-assets", { profileId: profile.id });
    assert.deepEqual(none, { success: true, thumbnailDataUrl: null, previewDataUrls: [] });

    // Several megabytes, as picked photos are.
    const draft = { thumbnailDataUrl: image(3 * 1024 * 1024), previewDataUrls: [image(2 * 1024 * 1024), image(1000)] };
    const saved = await request(client, "marketplace:save-draft-assets", { profileId: profile.id, ...draft }, BIG_MS);
    assert.deepEqual(saved, { success: true });
    assert.deepEqual(await request(client, "marketplace:get-draft-assets", { profileId: profile.id }, BIG_MS), { success: true, ...draft });
    assert.equal(storedText(dataDir).includes("base64"), false);

    await request(client, "marketplace:save-draft-assets", { profileId: profile.id, thumbnailDataUrl: null, previewDataUrls: [] });
    assert.deepEqual(fs.readdirSync(path.join(dataDir, "drafts")), []);

    await request(client, "marketplace:save-draft-assets", { profileId: profile.id, thumbnailDataUrl: image(10), previewDataUrls: [] });
    assert.equal(fs.readdirSync(path.join(dataDir, "drafts")).length, 1);
    await request(client, "profile:delete", { profileId: profile.id });
    assert.deepEqual(fs.readdirSync(path.join(dataDir, "drafts")), []);
    const gone = await request(client, "marketplace:get-draft-assets", { profileId: profile.id });
    assert.deepEqual(gone, { success: false, error: "Profile not found" });
  });

  test("an image may be as large as the profile form lets a user pick, no larger", { timeout: 4 * BIG_MS }, async () => {
    const profileId = (await request(client, "profile:create", { name: "Large" })).profile.id;
    const largest = await request(client, "marketplace:save-draft-assets", { profileId, thumbnailDataUrl: image(10 * 1024 * 1024), previewDataUrls: [] }, BIG_MS);
    assert.deepEqual(largest, { success: true });
    const over = await request(client, "marketplace:save-draft-assets", { profileId, thumbnailDataUrl: null, previewDataUrls: [image(10), image(10 * 1024 * 1024 + 1)] }, BIG_MS);
    assert.deepEqual(over, { success: false, error: "Preview image 2 is 10.0 MB; an image may be at most 10 MB" });
    assert.equal((await request(client, "marketplace:get-draft-assets", { profileId }, BIG_MS)).thumbnailDataUrl.length, image(10 * 1024 * 1024).length);
    await request(client, "profile:delete", { profileId });
  });

  test("images of a profile deleted while they are saved are not kept", { timeout: 4 * BIG_MS }, async () => {
    const profileId = (await request(client, "profile:create", { name: "Going" })).profile.id;
    const save = request(client, "marketplace:save-draft-assets", { profileId, thumbnailDataUrl: image(6 * 1024 * 1024), previewDataUrls: [image(1000)] }, BIG_MS);
    const deletion = request(client, "profile:delete", { profileId });
    assert.equal((await deletion).success, true);
    await save;
    assert.equal(fs.existsSync(path.join(dataDir, "drafts", draftFile(profileId))), false);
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

describe("all profiles' draft images", () => {
  const MB = 1024 * 1024;
  const TOTAL = "The marketplace images of all profiles would take more than 256 MB; remove some from other profiles first";

  test("take 256 MB at most, however many saves arrive at once; a save that shrinks them is taken", { timeout: 4 * BIG_MS }, async () => {
    const dir = makeDataDir();
    let run = await startBackend({ dataDir: dir });
    let socket = await connectClient(run.url);
    const ids: string[] = [];
    for (let i = 0; i < 25; i++) ids.push((await request(socket, "profile:create", { name: `P${i}` })).profile.id);
    socket.close();
    await run.stop();
    // The first profile's images take 240 MB (a sparse file: the size counts, not the disk).
    fs.mkdirSync(path.join(dir, "drafts"));
    fs.writeFileSync(path.join(dir, "drafts", draftFile(ids[0])), "");
    fs.truncateSync(path.join(dir, "drafts", draftFile(ids[0])), 240 * MB);
    run = await startBackend({ dataDir: dir });
    socket = await connectClient(run.url);
    try {
      // 24 saves of about 1.3 MB each at once: more than the 16 MB that is left.
      const draft = { thumbnailDataUrl: null, previewDataUrls: Array.from({ length: 5 }, () => image(200 * 1024)) };
      const acks = await Promise.all(ids.slice(1).map((profileId) => request(socket, "marketplace:save-draft-assets", { profileId, ...draft }, BIG_MS)));
      const kept = ids.slice(1).filter((_, i) => acks[i].success);
      for (const ack of acks) if (!ack.success) assert.equal(ack.error, TOTAL);
      assert.ok(kept.length > 0 && kept.length < 24, `${kept.length} of 24 kept`);
      const sizes = fs.readdirSync(path.join(dir, "drafts")).map((f) => fs.statSync(path.join(dir, "drafts", f)).size);
      assert.ok(sizes.reduce((a, b) => a + b, 0) <= 256 * MB);
      for (const profileId of ids.slice(1)) {
        const read = await request(socket, "marketplace:get-draft-assets", { profileId });
        assert.equal(read.previewDataUrls.length, kept.includes(profileId) ? 5 : 0);
      }

      // Replacing the largest with a small one makes room again.
      const refused = ids.slice(1).find((id) => !kept.includes(id))!;
      assert.equal((await request(socket, "marketplace:save-draft-assets", { profileId: refused, ...draft }, BIG_MS)).error, TOTAL);
      assert.equal((await request(socket, "marketplace:save-draft-assets", { profileId: ids[0], thumbnailDataUrl: image(10), previewDataUrls: [] })).success, true);
      assert.equal((await request(socket, "marketplace:save-draft-assets", { profileId: refused, ...draft }, BIG_MS)).success, true);
    } finally {
      socket.close();
      await run.stop();
    }
  });

  test("what a killed save left, and the images of profiles that are gone, go at the next start", { timeout: 4 * BIG_MS }, async () => {
    const dir = makeDataDir();
    let run = await startBackend({ dataDir: dir });
    let socket = await connectClient(run.url);
    const profileId = (await request(socket, "profile:create", { name: "Kept" })).profile.id;
    const draft = { thumbnailDataUrl: image(3 * MB), previewDataUrls: [image(2 * MB)] };
    assert.equal((await request(socket, "marketplace:save-draft-assets", { profileId, ...draft }, BIG_MS)).success, true);
    // Kills in the middle of saves.
    for (let kill = 0; kill < 3; kill++) {
      void request(socket, "marketplace:save-draft-assets", { profileId, ...draft }, BIG_MS).catch(() => undefined);
      await new Promise((r) => setTimeout(r, 30 * kill));
      run.child.kill("SIGKILL");
      await run.exited;
      socket.close();
      run = await startBackend({ dataDir: dir });
      socket = await connectClient(run.url);
    }
    socket.close();
    await run.stop();

    const drafts = path.join(dir, "drafts");
    fs.writeFileSync(path.join(drafts, `.${draftFile(profileId)}.424242.tmp`), "half a write");
    fs.writeFileSync(path.join(drafts, draftFile("a profile deleted before its images")), JSON.stringify(draft));
    run = await startBackend({ dataDir: dir });
    try {
      assert.deepEqual(fs.readdirSync(drafts), [draftFile(profileId)]);
      socket = await connectClient(run.url);
      assert.deepEqual(await request(socket, "marketplace:get-draft-assets", { profileId }, BIG_MS), { success: true, ...draft });
      socket.close();
    } finally {
      await run.stop();
    }
  });
});

describe("requests about a marketplace listing", () => {
  test("check the listing id, then fail as the marketplace cannot be reached", async () => {
    const BAD = 'The listing id must be at most 128 letters, digits, "-" and "_"';
    const ids: Array<[unknown, string]> = [
      ["Ab_9-z", "Could not reach the marketplace: this backend reaches no outside service"],
      ["a".repeat(128), "Could not reach the marketplace: this backend reaches no outside service"],
      ["a".repeat(129), BAD],
      ["a".repeat(100_000), BAD],
      ["../listings", BAD],
      ["ab cd", BAD],
      ["abc\u202E", BAD],
      [42, BAD],
      ["", "A listing id is required"],
      [undefined, "A listing id is required"],
    ];
    const requests: Array<[string, object]> = [
      ["marketplace:upload-to-listing", { bundleBase64: "", filename: "b.zip", thumbnailBase64: null, thumbnailFilename: "thumbnail.png", previewsBase64: [], token: "t" }],
      ["marketplace:update-listing-media", { token: "t", thumbnailBase64: null, thumbnailFilename: "thumbnail.png", previewsKeep: [], previewsDirty: false, previewsBase64: [] }],
    ];
    for (const [event, rest] of requests) {
      for (const [listingId, error] of ids) {
        const ack = await request(client, event, { ...rest, listingId });
        assert.deepEqual(ack, { success: false, error }, `${event} ${String(listingId).slice(0, 20)}`);
      }
    }
  });
});
