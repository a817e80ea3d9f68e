// Button images uploaded over HTTP and served back, against the real program.

import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { MAX_ASSET_UPLOAD_BYTES } from "../../protocol";
import { BackendProcess, makeDataDir, startBackend } from "./backend_process";

// Megabytes travel and are written per request: a minute each on a busy machine.
const BIG_MS = 60000;

const PNG = Buffer.from("89504e470d0a1a0a0000000d4948445200000001000000010806000000", "hex");
const SVG = Buffer.from('<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg"><script>alert(1)</script></svg>');

let backend: BackendProcess;
let dataDir: string;

function dataUrl(type: string, bytes: Buffer): string {
  return `data:${type};base64,${bytes.toString("base64")}`;
}

// Each upload on a connection of its own, so no large request meets a connection the
// backend has just closed.
function post(address: string, text: string): Promise<{ status: number; body: any } | Error> {
  return new Promise((resolve) => {
    const req = http.request(backend.url + address, { method: "POST", agent: false, headers: { "Content-Type": "application/json" } }, (res) => {
      let answer = "";
      res.setEncoding("utf8").on("data", (d: string) => (answer += d));
      res.on("end", () => resolve({ status: res.statusCode ?? 0, body: answer ? JSON.parse(answer) : null }));
    });
    req.on("error", resolve);
    req.end(text);
  });
}

async function upload(body: unknown): Promise<{ status: number; body: any }> {
  const answer = await post("/assets/upload", typeof body === "string" ? body : JSON.stringify(body));
  if (answer instanceof Error) throw answer;
  return answer;
}

function stored(): string[] {
  const dir = path.join(dataDir, "assets", "buttons");
  return fs.existsSync(dir) ? fs.readdirSync(dir).sort() : [];
}

before(async () => {
  dataDir = makeDataDir();
  backend = await startBackend({ dataDir });
});
after(() => backend?.stop());

describe("button image uploads", () => {
  test("store the image in the data folder and serve it back at the path they answer with", async () => {
    const answer = await upload({ data: dataUrl("image/png", PNG), mimeType: "image/png", category: "buttons" });
    assert.equal(answer.status, 200, JSON.stringify(answer.body));
    assert.equal(answer.body.success, true);
    assert.match(answer.body.path, /^\/assets\/buttons\/[0-9a-f]{64}\.png$/);
    assert.deepEqual(stored(), [path.basename(answer.body.path)]);

    const res = await fetch(backend.url + answer.body.path);
    assert.equal(res.status, 200);
    assert.equal(res.headers.get("content-type"), "image/png");
    assert.equal(res.headers.get("x-content-type-options"), "nosniff");
    assert.deepEqual(Buffer.from(await res.arrayBuffer()), PNG);
    assert.equal((await fetch(backend.url + answer.body.path, { method: "HEAD" })).headers.get("content-length"), String(PNG.length));

    // The same image again is the same file.
    const again = await upload({ data: dataUrl("application/octet-stream", PNG), mimeType: "image/png", category: "buttons" });
    assert.equal(again.body.path, answer.body.path);
    assert.equal(stored().length, 1);
  });

  test("take the data URL's type when the file brought none, and serve an SVG so that it runs no script", async () => {
    const answer = await upload({ data: dataUrl("image/svg+xml", SVG), mimeType: "", category: "buttons" });
    assert.equal(answer.status, 200, JSON.stringify(answer.body));
    assert.match(answer.body.path, /\.svg$/);
    const res = await fetch(backend.url + answer.body.path);
    assert.equal(res.headers.get("content-type"), "image/svg+xml");
    assert.match(res.headers.get("content-security-policy") ?? "", /default-src 'none'.*sandbox/);
  });

  test("refuse what is no image of a type a button shows, and store nothing", async () => {
    const before = stored();
    const good = { data: dataUrl("image/png", PNG), mimeType: "image/png", category: "buttons" };
    const cases: Array<[string, unknown, number, RegExp]> = [
      ["another category", { ...good, category: "backgrounds" }, 400, /category must be "buttons"/],
      ["no category", { data: good.data, mimeType: "image/png" }, 400, /category/],
      ["no data", { ...good, data: undefined }, 400, /data must be the image as a data URL/],
      ["an address instead of data", { ...good, data: "https://example.invalid/a.png" }, 400, /base64 data URL/],
      ["a data URL that is not base64", { ...good, data: "data:image/svg+xml,%3Csvg%3E" }, 400, /base64 data URL/],
      ["broken base64", { ...good, data: "data:image/png;base64,iVBOR*w0KGgo=" }, 400, /not valid base64/],
      ["no bytes", { ...good, data: "data:image/png;base64," }, 400, /empty/],
      ["a text file", { data: dataUrl("text/plain", Buffer.from("hello")), mimeType: "text/plain", category: "buttons" }, 415, /"text\/plain" is not an image type/],
      ["no type at all", { data: dataUrl("", PNG), mimeType: "", category: "buttons" }, 415, /A file without a type/],
      ["a page called a PNG", { ...good, data: dataUrl("image/png", Buffer.from("<html><script>1</script>")) }, 415, /not a PNG image/],
      ["a PNG called an SVG", { ...good, mimeType: "image/svg+xml" }, 415, /not a SVG image/],
      ["a mimeType that is not text", { ...good, mimeType: 5 }, 400, /mimeType must be text/],
      ["a body that is not JSON", "{data:", 400, /not valid JSON/],
      ["a JSON list", "[]", 400, /must be a JSON object/],
    ];
    for (const [what, body, status, error] of cases) {
      const answer = await upload(body);
      assert.equal(answer.status, status, what);
      assert.match(answer.body.error, error, what);
    }
    assert.deepEqual(stored(), before);
  });

  test("take an image of the largest size, refuse a larger one, and keep every other route to its own limit", { timeout: BIG_MS * 3 }, async () => {
    const largest = Buffer.alloc(MAX_ASSET_UPLOAD_BYTES);
    PNG.copy(largest);
    const ok = await upload({ data: dataUrl("image/png", largest), mimeType: "image/png", category: "buttons" });
    assert.equal(ok.status, 200, JSON.stringify(ok.body));
    assert.equal(fs.statSync(path.join(dataDir, ok.body.path)).size, MAX_ASSET_UPLOAD_BYTES);

    const larger = Buffer.concat([largest, Buffer.alloc(1)]);
    const refused = await upload({ data: dataUrl("image/png", larger), mimeType: "image/png", category: "buttons" });
    assert.equal(refused.status, 413);
    assert.match(refused.body.error, /larger than 10 MB/);

    const pairing = await post("/api/pairing/generate", JSON.stringify({ computerName: "x".repeat(2 * 1024 * 1024) }));
    // Answered 413, or cut off while it was still being sent: the backend stops reading a body over the limit.
    if (!(pairing instanceof Error)) assert.equal(pairing.status, 413);
  });

  test("many at once take turns: those past the ones read wait unread, and past the waiting ones the answer says the backend is busy", { timeout: BIG_MS * 3 }, async () => {
    const largest = Buffer.alloc(MAX_ASSET_UPLOAD_BYTES);
    PNG.copy(largest);
    const body = JSON.stringify({ data: dataUrl("image/png", largest), mimeType: "image/png", category: "buttons" });
    // Uploads of the largest size whose bodies never come: each keeps its turn, or its place in the line.
    const port = Number(new URL(backend.url).port);
    const stalled: net.Socket[] = [];
    const answers: string[] = [];
    const stall = () =>
      new Promise<void>((resolve, reject) => {
        const socket = net.connect(port, "127.0.0.1", () => {
          socket.write(`POST /assets/upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: ${Buffer.byteLength(body)}\r\n\r\n{`, () => resolve());
        });
        socket.setEncoding("utf8").on("data", (d: string) => answers.push(d));
        socket.on("error", reject);
        stalled.push(socket);
      });
    for (let i = 0; i < 2 + 256; i++) await stall();
    // The next one is turned away at once, with a text that says why.
    const busy = await upload(body);
    assert.deepEqual([busy.status, busy.body], [503, { error: "The backend is taking too many image uploads at once; try again in a moment" }]);
    assert.deepEqual(answers, []);
    // Clients that go away give up their turns and their places: the next upload is read and stored.
    for (const socket of stalled) socket.destroy();
    const stored = await upload(body);
    assert.equal(stored.status, 200, JSON.stringify(stored.body));
    // Those that come together are all read in turn and stored.
    const together = await Promise.all(Array.from({ length: 6 }, () => upload(body)));
    assert.deepEqual(together.map((a) => a.status), [200, 200, 200, 200, 200, 200]);
  });

  test("serve only stored images, by their own names, and take no other method", async () => {
    fs.writeFileSync(path.join(dataDir, "records-copy.png"), PNG);
    const answers: Array<[string, string, number]> = [
      ["GET", "/assets/buttons/../records-copy.png", 404],
      ["GET", "/assets/buttons/%2e%2e%2frecords-copy.png", 404],
      ["GET", "/assets/buttons/not-a-digest.png", 404],
      ["GET", `/assets/buttons/${"a".repeat(64)}.png`, 404],
      ["GET", `/assets/buttons/${"a".repeat(64)}.exe`, 404],
      ["GET", "/assets/upload", 405],
      ["DELETE", `/assets/buttons/${"a".repeat(64)}.png`, 405],
      ["GET", "/assets/other", 404],
    ];
    for (const [method, address, status] of answers) {
      assert.equal((await fetch(backend.url + address, { method })).status, status, `${method} ${address}`);
    }
  });
});
