// Bundles against the real program: profiles and content packs exported into ZIP files
// and installed again from an HTTPS host that only this test's certificate vouches for;
// the consent a bundle with scripts needs; and bundles that are refused whole, leaving
// the records and the content folder as they were.

import assert from "node:assert/strict";
import fs from "node:fs";
import https from "node:https";
import type { AddressInfo } from "node:net";
import path from "node:path";
import zlib from "node:zlib";
import { after, before, describe, test } from "node:test";
import type { Socket } from "socket.io-client";
import { entryNameProblem } from "../src/bundle_file";
import { BundlesAwaitingConsent } from "../src/requests/marketplace";
import {
  Ack,
  BackendProcess,
  brokenReferences,
  connectClient,
  makeDataDir,
  recordPushes,
  request,
  startBackend,
  until,
} from "./backend_process";
import { readRecords } from "./stored_records";
import { makeTestCertificate, type TestCertificate } from "./test_certificate";

const SLOW_MS = 60000;
const PNG = Buffer.from("89504e470d0a1a0a0000000d4948445200000001000000010806000000", "hex");

// ---- a host that hands out bundles over HTTPS ----

interface BundleHost {
  url(name: string): string;
  put(name: string, body: Buffer, headers?: Record<string, string | number>): void;
  /** Each request: its path and headers. */
  seen: Array<{ path: string; headers: Record<string, unknown> }>;
  close(): Promise<void>;
}

async function startBundleHost(cert: TestCertificate): Promise<BundleHost> {
  const files = new Map<string, { body: Buffer; headers: Record<string, string | number> }>();
  const seen: BundleHost["seen"] = [];
  const server = https.createServer({ key: cert.key, cert: cert.cert }, (req, res) => {
    const name = decodeURIComponent(new URL(req.url ?? "/", "https://host").pathname.slice(1));
    seen.push({ path: name, headers: req.headers });
    const file = files.get(name);
    if (!file) {
      res.writeHead(404);
      return void res.end("missing");
    }
    res.writeHead(200, { "Content-Type": "application/zip", "Content-Length": file.body.length, ...file.headers });
    // A host that declares more than it sends: the backend must not wait for the rest.
    if (file.headers["Content-Length"] !== undefined && Number(file.headers["Content-Length"]) !== file.body.length) {
      res.write(file.body);
      return void setTimeout(() => res.destroy(), 2000);
    }
    res.end(file.body);
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", () => resolve()));
  const base = `https://127.0.0.1:${(server.address() as AddressInfo).port}`;
  return {
    url: (name) => `${base}/${encodeURIComponent(name)}?sig=abc`,
    put: (name, body, headers = {}) => void files.set(name, { body, headers }),
    seen,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

// ---- ZIP files as a hostile maker could write them: stored entries, any name or mode ----

interface RawEntry {
  name: string;
  data?: Buffer | string;
  /** Unix mode in the high half of the external attributes. */
  mode?: number;
}

function rawZip(entries: RawEntry[]): Buffer {
  const locals: Buffer[] = [];
  const centrals: Buffer[] = [];
  let offset = 0;
  for (const { name, data = "", mode = 0o100644 } of entries) {
    const body = Buffer.from(data);
    const fileName = Buffer.from(name, "utf8");
    const crc = zlib.crc32(body);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(0x0800, 6); // UTF-8 names
    local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(body.length, 18);
    local.writeUInt32LE(body.length, 22);
    local.writeUInt16LE(fileName.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE((3 << 8) | 20, 4); // made by Unix
    central.writeUInt16LE(20, 6);
    central.writeUInt16LE(0x0800, 8);
    central.writeUInt32LE(crc, 16);
    central.writeUInt32LE(body.length, 20);
    central.writeUInt32LE(body.length, 24);
    central.writeUInt16LE(fileName.length, 28);
    central.writeUInt32LE((mode << 16) >>> 0, 38);
    central.writeUInt32LE(offset, 42);
    locals.push(local, fileName, body);
    centrals.push(central, fileName);
    offset += local.length + fileName.length + body.length;
  }
  const directory = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directory, end]);
}

const manifest = (fields: object) => JSON.stringify({ format: "vantel-bundle", version: 1, ...fields });
const packManifest = manifest({ kind: "iconpacks", name: "Evil icons", id: "evil" });

// ---- the backend, trusting the test host ----

let cert: TestCertificate;
let host: BundleHost;
let backend: BackendProcess;
let client: Socket;
let dataDir: string;

function addPack(type: string, id: string, files: Record<string, Buffer>, meta: object) {
  const dir = path.join(dataDir, "content", type, id);
  fs.mkdirSync(dir, { recursive: true });
  for (const [name, body] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), body);
  fs.writeFileSync(path.join(dir, "pack.json"), JSON.stringify(meta));
}

// Every file under the data folder with its size, but the records file's temporaries.
function tree(dir = dataDir): string[] {
  return (fs.readdirSync(dir, { recursive: true }) as string[])
    .map((entry) => {
      const stat = fs.lstatSync(path.join(dir, entry));
      return `${entry}${stat.isDirectory() ? "/" : ` ${stat.size}`}`;
    })
    .sort();
}

async function install(url: string, scriptConsent = false): Promise<Ack> {
  return request(client, "marketplace:install-from-url", { url, scriptConsent, jwt: "account-token" }, SLOW_MS);
}

async function exported(profileId: string): Promise<Buffer> {
  const ack = await request(client, "marketplace:export", { profileId }, SLOW_MS);
  assert.equal(ack.success, true, ack.error);
  return Buffer.from(ack.bundle, "base64");
}

async function ok(event: string, payload: object): Promise<Ack> {
  const ack = await request(client, event, payload);
  assert.equal(ack.success, true, `${event}: ${ack.error}`);
  return ack;
}

before(async () => {
  cert = makeTestCertificate();
  host = await startBundleHost(cert);
  dataDir = makeDataDir();
  addPack("iconpacks", "neon", { "a.png": PNG, "b.svg": Buffer.from("<svg/>") }, { name: "Neon Icons", author: "Ana", tags: ["bright"] });
  backend = await startBackend({ dataDir, env: { NODE_EXTRA_CA_CERTS: cert.certFile } });
  client = await connectClient(backend.url, { origin: "app://localhost" });
});
after(async () => {
  client?.close();
  await backend?.stop();
  await host?.close();
  cert?.remove();
});

// A profile with two pages, a button on the first that opens the second, a pin, a group.
async function makeProfile(name: string, extraButton?: object): Promise<{ profileId: string; pageIds: string[]; buttonId: string }> {
  const { profile } = await ok("profile:create", { name, description: "Wheel and pedals" });
  const first = (await ok("page:create", { profileId: profile.id, name: "Drive" })).page;
  const second = (await ok("page:create", { profileId: profile.id, name: "Pit" })).page;
  const { button } = await ok("button:create", {
    profileId: profile.id,
    name: "To the pit",
    action: "navigate_page",
    actionConfig: { targetPageId: second.id },
  });
  await ok("page:addButton", { pageId: first.id, button, position: { x: 10, y: 10 }, size: { width: 20, height: 20 } });
  if (extraButton) {
    const extra = (await ok("button:create", { profileId: profile.id, ...extraButton })).button;
    await ok("page:addButton", { pageId: second.id, button: extra });
  }
  await ok("profile:pinButton", { profileId: profile.id, buttonId: button.id, sourcePageId: first.id });
  await ok("profile:update", { profileId: profile.id, pageGroups: [{ id: "g1", name: "Race", color: "#ff0000", pageIds: [second.id] }] });
  return { profileId: profile.id, pageIds: [first.id, second.id], buttonId: button.id };
}

describe("a profile bundle", () => {
  test("is a ZIP file that installs again as a new profile, every reference following its record", async () => {
    const made = await makeProfile("Racing Sim");
    const bundle = await exported(made.profileId);
    assert.equal(bundle.subarray(0, 4).toString("latin1"), "PK\u0003\u0004");
    host.put("racing.zip", bundle);

    const pushes = recordPushes(client);
    const ack = await install(host.url("racing.zip"));
    assert.equal(ack.success, true, ack.error);
    assert.equal(ack.profileName, "Racing Sim");
    assert.notEqual(ack.profileId, made.profileId);

    const records = readRecords(dataDir);
    assert.deepEqual(brokenReferences(records), []);
    const copy = records.profiles.find((p: any) => p.id === ack.profileId);
    const pages = copy.pages.map((id: string) => records.pages.find((p: any) => p.id === id));
    assert.deepEqual(pages.map((p: any) => p.name), ["Drive", "Pit"]);
    assert.equal(pages.some((p: any) => made.pageIds.includes(p.id)), false);
    const placed = pages[0].buttons[0].button;
    assert.notEqual(placed.id, made.buttonId);
    assert.equal(placed.actionConfig.targetPageId, pages[1].id);
    assert.deepEqual(copy.pinnedButtons, [{ buttonId: placed.id, sourcePageId: pages[0].id }]);
    assert.deepEqual(copy.pageGroups[0].pageIds, [pages[1].id]);
    assert.equal(copy.description, "Wheel and pedals");
    // The original is untouched.
    assert.ok(records.profiles.some((p: any) => p.id === made.profileId));

    await until(() => pushes.some((p) => p.event === "profile:created"), "the profile push");
    assert.deepEqual(
      pushes.map((p) => p.event),
      ["button:created", "page:created", "page:created", "profile:created"],
    );
    // Nothing but the address went to the bundle host.
    const asked = host.seen[host.seen.length - 1];
    assert.equal(asked.headers.authorization, undefined);
    assert.equal(JSON.stringify(asked.headers).includes("account-token"), false);
  });

  test("with a Script button is installed only with consent, and then as it was shown", async () => {
    const made = await makeProfile("Scripted", { name: "Mute all", action: "script", actionConfig: { script: "mute --all", shell: "bash" } });
    host.put("scripted.zip", await exported(made.profileId));
    const before = readRecords(dataDir).profiles.length;

    const held = await install(host.url("scripted.zip"));
    assert.equal(held.success, false);
    assert.equal(held.error, "SCRIPT_CONSENT_REQUIRED");
    assert.deepEqual(held.scripts, [{ buttonName: "Mute all", script: "mute --all" }]);
    assert.equal(readRecords(dataDir).profiles.length, before);

    // The host now serves another bundle under the same address; consent installs the one shown.
    const other = await makeProfile("Other", { name: "Wipe", action: "script", actionConfig: { script: "rm -rf ~" } });
    host.put("scripted.zip", await exported(other.profileId));
    const downloads = host.seen.length;
    const ack = await install(host.url("scripted.zip"), true);
    assert.equal(ack.success, true, ack.error);
    assert.equal(ack.profileName, "Scripted");
    assert.equal(host.seen.length, downloads);
    const scripts = readRecords(dataDir).buttons.filter((b: any) => b.profileId === ack.profileId && b.action === "script");
    assert.deepEqual(scripts.map((b: any) => b.actionConfig.script), ["mute --all"]);

    // A later consent for the same address downloads it again.
    const again = await install(host.url("scripted.zip"), true);
    assert.equal(again.profileName, "Other");
    assert.equal(host.seen.length, downloads + 1);
  });
});

describe("bundles awaiting consent", () => {
  test("are held ten minutes, taken once, four at most, small ones only", () => {
    let now = 0;
    const waiting = new BundlesAwaitingConsent(() => now);
    const file = (n: number) => Buffer.from(`bundle ${n}`);
    waiting.keep("a", file(1));
    now = 10 * 60 * 1000 - 1;
    assert.deepEqual(waiting.take("a"), file(1));
    assert.equal(waiting.take("a"), null);
    waiting.keep("b", file(2));
    now += 10 * 60 * 1000;
    assert.equal(waiting.take("b"), null);
    for (const n of [1, 2, 3, 4, 5]) waiting.keep(`u${n}`, file(n));
    assert.equal(waiting.take("u1"), null);
    assert.deepEqual(waiting.take("u5"), file(5));
    waiting.keep("big", Buffer.alloc(33 * 1024 * 1024));
    assert.equal(waiting.take("big"), null);
  });
});

describe("a content pack bundle", () => {
  test("exports a pack, reports it installed already, and installs it once it is gone", async () => {
    const ack = await request(client, "marketplace:export-content", { contentType: "iconpacks", contentId: "neon" }, SLOW_MS);
    assert.equal(ack.success, true, ack.error);
    assert.equal(ack.filename, "Neon-Icons.zip");
    host.put("neon.zip", Buffer.from(ack.bundleBase64, "base64"));

    const twice = await install(host.url("neon.zip"));
    assert.deepEqual(
      { success: twice.success, error: twice.error, alreadyInstalled: twice.alreadyInstalled, existingName: twice.existingName },
      { success: false, error: '"Neon Icons" is already installed', alreadyInstalled: true, existingName: "Neon Icons" },
    );

    fs.rmSync(path.join(dataDir, "content", "iconpacks", "neon"), { recursive: true });
    const done = await install(host.url("neon.zip"));
    assert.equal(done.success, true, done.error);
    assert.deepEqual(
      { profileId: done.profileId, profileName: done.profileName, contentType: done.contentType },
      { profileId: null, profileName: "Neon Icons", contentType: "iconpacks" },
    );
    assert.deepEqual(done.item, { id: "neon", name: "Neon Icons", author: "Ana", tags: ["bright"], assetPaths: ["iconpacks/neon/a.png", "iconpacks/neon/b.svg"], source: "marketplace" });
    assert.deepEqual(fs.readFileSync(path.join(dataDir, "content", "iconpacks", "neon", "a.png")), PNG);
    const listed = await ok("content:list", { type: "iconpacks" });
    assert.deepEqual(listed.data.iconpacks.map((p: any) => p.id), ["neon"]);
  });

  test("of a pack that does not exist is refused", async () => {
    for (const [payload, error] of [
      [{ contentType: "iconpacks", contentId: "nope" }, "Content pack not found"],
      [{ contentType: "fonts", contentId: "neon" }, "Unknown content type; use one of iconpacks, backgrounds, screensavers"],
      [{ contentType: "iconpacks", contentId: "../../records" }, "Content pack not found"],
    ] as const) {
      assert.equal((await request(client, "marketplace:export-content", payload)).error, error);
    }
  });
});

describe("a bundle that cannot be installed", () => {
  const badProfile = JSON.stringify({ profile: { id: "p", name: "Bad" }, pages: [{ id: "x", profileId: "p", layout: { rows: 99, columns: 4 } }], buttons: [] });
  const cases: Array<[string, Buffer, RegExp]> = [
    ["a name that climbs out", rawZip([{ name: "manifest.json", data: packManifest }, { name: "files/../../escape.png", data: PNG }]), /leaves its folder/],
    ["an absolute name", rawZip([{ name: "manifest.json", data: packManifest }, { name: "/tmp/vantel-escape.png", data: PNG }]), /is an absolute path/],
    ["a backslash", rawZip([{ name: "manifest.json", data: packManifest }, { name: "files\\..\\..\\x.png", data: PNG }]), /uses "\\" or ":"/],
    ["a drive", rawZip([{ name: "manifest.json", data: packManifest }, { name: "C:/x.png", data: PNG }]), /uses "\\" or ":"/],
    ["a link", rawZip([{ name: "manifest.json", data: packManifest }, { name: "files/a.png", data: PNG }, { name: "files/link.png", data: "/etc/passwd", mode: 0o120777 }]), /"files\/link.png" is a link/],
    ["a device file", rawZip([{ name: "manifest.json", data: packManifest }, { name: "files/dev.png", mode: 0o020644 }]), /is not a plain file/],
    ["an entry twice", rawZip([{ name: "manifest.json", data: packManifest }, { name: "files/a.png", data: PNG }, { name: "files/a.png", data: PNG }]), /holds "files\/a.png" twice/],
    ["bytes that are no ZIP file", Buffer.from("this is not a zip file at all, but text".repeat(4)), /it is not a ZIP file/],
    ["no manifest", rawZip([{ name: "files/a.png", data: PNG }]), /it has no manifest.json/],
    ["another format", rawZip([{ name: "manifest.json", data: JSON.stringify({ format: "other", kind: "profile", name: "x" }) }]), /it is not a Vantel bundle/],
    ["a newer version", rawZip([{ name: "manifest.json", data: manifest({ version: 2, kind: "profile", name: "x" }) }]), /it has version 2 of the format/],
    ["a pack's program file", rawZip([{ name: "manifest.json", data: packManifest }, { name: "files/run.js", data: "alert(1)" }]), /it holds "files\/run.js", which a content pack does not/],
    ["a pack without an id", rawZip([{ name: "manifest.json", data: manifest({ kind: "iconpacks", name: "x", id: ".." }) }, { name: "files/a.png", data: PNG }]), /its pack has no usable id/],
    ["a profile bundle with more", rawZip([{ name: "manifest.json", data: manifest({ kind: "profile", name: "x" }) }, { name: "profile.json", data: badProfile }, { name: "run.sh", data: "x" }]), /it holds "run.sh", which a profile bundle does not/],
    ["a profile that is not valid", rawZip([{ name: "manifest.json", data: manifest({ kind: "profile", name: "x" }) }, { name: "profile.json", data: badProfile }]), /its profile is not valid: page\.layout\.rows/],
    ["a profile.json that is not JSON", rawZip([{ name: "manifest.json", data: manifest({ kind: "profile", name: "x" }) }, { name: "profile.json", data: "{" }]), /its profile.json is not valid JSON/],
  ];

  test("is refused whole, and nothing of it is written", async () => {
    for (const [label, bundle, error] of cases) {
      const name = `bad-${label.replace(/\W+/g, "-")}.zip`;
      host.put(name, bundle);
      const beforeTree = tree();
      const ack = await install(host.url(name), true);
      assert.equal(ack.success, false, label);
      assert.match(ack.error ?? "", /^The bundle cannot be installed: /, label);
      assert.match(ack.error ?? "", error, `${label}: ${ack.error}`);
      assert.deepEqual(tree(), beforeTree, label);
    }
    assert.equal(fs.existsSync("/tmp/vantel-escape.png"), false);
  });

  test.describe("entry names", () => {
    for (const [name, problem] of [
      ["files/a.png", null],
      ["files/a b (1).png", null],
      ["files/./a.png", /leaves its folder/],
      ["files//a.png", /leaves its folder/],
      ["files/a\u0001.png", /control characters/],
      ["", /has no name/],
    ] as const) {
      test(JSON.stringify(name), () => {
        const found = entryNameProblem(name);
        if (problem === null) assert.equal(found, null);
        else assert.match(found ?? "", problem);
      });
    }
  });
});

describe("downloads", () => {
  test("come over HTTPS only, without credentials in the address, and within the size limit", async () => {
    host.put("huge.zip", Buffer.from("PK"), { "Content-Length": 200 * 1024 * 1024 });
    const seen = host.seen.length;
    for (const [url, error] of [
      ["http://127.0.0.1:9/bundle.zip", "Bundles are downloaded over HTTPS only"],
      ["file:///etc/passwd", "Bundles are downloaded over HTTPS only"],
      [host.url("x").replace("https://", "https://user:pw@"), "The download address must not carry a user name or password"],
      ["not an address", "The download address is not a valid address"],
      ["", "A download address is required"],
    ]) {
      assert.equal((await install(url)).error, error, url);
    }
    assert.equal(host.seen.length, seen);
    assert.equal((await install(host.url("missing.zip"))).error, "Could not download the bundle: the host answered HTTP 404");
    assert.equal((await install(host.url("huge.zip"))).error, "Could not download the bundle: it is larger than 128 MB");
  });

  test("check the host's certificate: a backend that does not trust it downloads nothing", async () => {
    const other = await startBackend({ dataDir: makeDataDir() });
    const socket = await connectClient(other.url, { origin: "app://localhost" });
    try {
      host.put("any.zip", Buffer.from("PK"));
      const ack = await request(socket, "marketplace:install-from-url", { url: host.url("any.zip"), scriptConsent: false, jwt: "t" }, SLOW_MS);
      assert.match(ack.error ?? "", /^Could not download the bundle: .*certificate/);
    } finally {
      socket.close();
      await other.stop();
    }
  });
});

describe("publishing", () => {
  test("replacing a listing's bundle checks its fields, then fails as the marketplace cannot be reached", async () => {
    const { profile } = await ok("profile:create", { name: "Listed" });
    for (const [payload, error] of [
      [{ jwt: "t", listingId: "../x", profileId: profile.id }, 'The listing id must be at most 128 letters, digits, "-" and "_"'],
      [{ jwt: "t", listingId: "lst_1", profileId: "nope" }, "Profile not found"],
      [{ jwt: "t", listingId: "lst_1", profileId: profile.id }, "Could not reach the marketplace: this backend reaches no outside service"],
    ] as const) {
      assert.equal((await request(client, "marketplace:update-bundle", payload)).error, error);
    }
  });
});
