import assert from "node:assert/strict";
import http from "node:http";
import net from "node:net";
import { after, before, describe, test } from "node:test";
import { BackendProcess, connectClient, makeDataDir, request, startBackend } from "./backend_process";

// Plain HTTP with full control over the Host and Origin headers.
function httpRequest(
  port: number,
  { method = "GET", path = "/api/devices", headers = {}, body }: { method?: string; path?: string; headers?: Record<string, string>; body?: string },
): Promise<{ status: number; headers: http.IncomingHttpHeaders; body: any }> {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: "127.0.0.1", port, method, path, headers }, (res) => {
      let text = "";
      res.setEncoding("utf8").on("data", (d) => (text += d));
      res.on("end", () => resolve({ status: res.statusCode!, headers: res.headers, body: text ? JSON.parse(text) : null }));
    });
    req.on("error", reject);
    req.end(body);
  });
}

// One keep-alive connection, one request and its answer at a time (answers with a Content-Length).
async function rawConnection(port: number) {
  const socket = net.connect(port, "127.0.0.1");
  await new Promise<void>((resolve, reject) => socket.once("connect", resolve).once("error", reject));
  let buffered = Buffer.alloc(0);
  let waiting: (() => void) | null = null;
  let failure: Error | null = null;
  socket.on("data", (d) => {
    buffered = Buffer.concat([buffered, d]);
    waiting?.();
  });
  socket.on("error", (err) => {
    failure = err;
    waiting?.();
  });
  socket.on("close", () => {
    failure ??= new Error("the connection was closed");
    waiting?.();
  });
  const answer = async (): Promise<{ status: number; body: string }> => {
    for (;;) {
      const end = buffered.indexOf("\r\n\r\n");
      if (end >= 0) {
        const head = buffered.subarray(0, end).toString("latin1");
        const length = Number(/content-length: *(\d+)/i.exec(head)?.[1] ?? 0);
        if (buffered.length >= end + 4 + length) {
          const body = buffered.subarray(end + 4, end + 4 + length).toString("utf8");
          buffered = buffered.subarray(end + 4 + length);
          return { status: Number(head.split(" ")[1]), body };
        }
      }
      if (failure) throw failure;
      await new Promise<void>((resolve) => (waiting = resolve));
      waiting = null;
    }
  };
  return {
    exchange: (text: string) => {
      socket.write(text);
      return answer();
    },
    close: () => socket.destroy(),
  };
}

describe("who may connect", () => {
  let backend: BackendProcess;
  before(async () => {
    backend = await startBackend({ dataDir: makeDataDir() });
  });
  after(() => backend.stop());

  const cases: Array<{ origin?: string; transport: "websocket" | "polling"; allowed: boolean }> = [
    { origin: "app://localhost", transport: "websocket", allowed: true },
    { origin: "app://localhost", transport: "polling", allowed: true },
    { origin: "http://localhost:1420", transport: "websocket", allowed: true },
    { origin: "http://localhost:1420", transport: "polling", allowed: true },
    { origin: undefined, transport: "websocket", allowed: true },
    { origin: "http://evil.example", transport: "websocket", allowed: false },
    { origin: "http://evil.example", transport: "polling", allowed: false },
    { origin: "http://localhost:1421", transport: "websocket", allowed: false },
    { origin: "null", transport: "websocket", allowed: false },
  ];
  for (const c of cases) {
    test(`${c.origin ?? "no Origin"} over ${c.transport} is ${c.allowed ? "accepted" : "refused"}`, async () => {
      const attempt = connectClient(backend.url, { origin: c.origin, transports: [c.transport] });
      if (c.allowed) {
        const socket = await attempt;
        const ack = await request(socket, "system:info");
        assert.equal(ack.success, true);
        socket.close();
      } else {
        await assert.rejects(attempt);
      }
    });
  }

  test("HTTP requests: the UI's origins get CORS answers, others are refused", async () => {
    const ui = await httpRequest(backend.port, { headers: { Origin: "http://localhost:1420" } });
    assert.equal(ui.status, 200);
    assert.equal(ui.headers["access-control-allow-origin"], "http://localhost:1420");
    assert.deepEqual(ui.body.devices, []);

    const plain = await httpRequest(backend.port, {});
    assert.equal(plain.status, 200);
    assert.equal(plain.headers["access-control-allow-origin"], undefined);

    const foreign = await httpRequest(backend.port, { headers: { Origin: "https://evil.example" } });
    assert.equal(foreign.status, 403);
    assert.equal(foreign.body.error, "Origin not allowed");
    assert.equal(foreign.headers["access-control-allow-origin"], undefined);
  });

  test("preflight is answered for the UI's origins only", async () => {
    const preflight = (origin: string) =>
      httpRequest(backend.port, {
        method: "OPTIONS",
        path: "/api/pairing/generate",
        headers: { Origin: origin, "Access-Control-Request-Method": "POST", "Access-Control-Request-Headers": "content-type" },
      });
    const ok = await preflight("app://localhost");
    assert.equal(ok.status, 204);
    assert.equal(ok.headers["access-control-allow-origin"], "app://localhost");
    assert.match(String(ok.headers["access-control-allow-methods"]), /POST/);
    assert.match(String(ok.headers["access-control-allow-headers"]), /Content-Type/);
    assert.equal((await preflight("http://evil.example")).status, 403);
  });

  test("a request naming a foreign host (a rebound host name) is refused", async () => {
    const rebound = await httpRequest(backend.port, { headers: { Host: `evil.example:${backend.port}` } });
    assert.equal(rebound.status, 403);
    assert.equal(rebound.body.error, "Host not allowed");
  });

  test("a Host header must be a local host and an optional port, nothing else", async () => {
    const refused = [
      "evil.example",
      `evil.example:${backend.port}`,
      `localhost:${backend.port}@evil.example`,
      `localhost:${backend.port}.evil.example`,
      `127.0.0.1.evil.example:${backend.port}`,
      `localhost:${backend.port}:${backend.port}`,
      "localhost:port",
      "localhost:99999",
      "localhost.",
      `user@localhost:${backend.port}`,
    ];
    for (const host of refused) {
      const res = await httpRequest(backend.port, { headers: { Host: host } });
      assert.equal(res.status, 403, host);
      assert.equal(res.body.error, "Host not allowed", host);
    }
    for (const host of [`localhost:${backend.port}`, `127.0.0.1:${backend.port}`, "LOCALHOST", "127.0.0.1"]) {
      assert.equal((await httpRequest(backend.port, { headers: { Host: host } })).status, 200, host);
    }
  });

  test("a browser's request without an Origin reaches only the content files and button images", async () => {
    // path, method, headers beside the browser's Sec-Fetch-Site, whether the policy lets it through
    const cases: Array<[string, string, Record<string, string>, boolean]> = [
      ["/api/devices", "GET", { "Sec-Fetch-Site": "same-origin", "Sec-Fetch-Mode": "cors" }, false],
      ["/api/devices", "GET", { "Sec-Fetch-Site": "none", "Sec-Fetch-Mode": "navigate" }, false],
      ["/api/devices", "GET", { "Sec-Fetch-Site": "cross-site", "Sec-Fetch-Mode": "no-cors", "Sec-Fetch-Dest": "script" }, false],
      ["/api/pairing/generate", "POST", { "Sec-Fetch-Site": "same-origin" }, false],
      ["/socket.io/?EIO=4&transport=polling", "GET", { "Sec-Fetch-Site": "cross-site", "Sec-Fetch-Dest": "image" }, false],
      ["/content/iconpacks/none/x.png", "GET", { "Sec-Fetch-Site": "cross-site", "Sec-Fetch-Dest": "image" }, true],
      ["/content/iconpacks/none/x.png", "POST", { "Sec-Fetch-Site": "same-origin" }, false],
      ["/assets/buttons/none.png", "GET", { "Sec-Fetch-Site": "cross-site", "Sec-Fetch-Dest": "image" }, true],
      ["/assets/upload", "POST", { "Sec-Fetch-Site": "same-origin" }, false],
      ["/api/devices", "GET", { "Sec-Fetch-Site": "cross-site", Origin: "app://localhost" }, true],
      ["/api/devices", "GET", {}, true],
    ];
    for (const [path, method, headers, passes] of cases) {
      const res = await httpRequest(backend.port, { method, path, headers });
      const what = `${method} ${path} ${JSON.stringify(headers)}`;
      if (passes) assert.notEqual(res.status, 403, what);
      else assert.deepEqual([res.status, res.body], [403, { error: "Origin not allowed" }], what);
    }
  });

  test("after a 413 the connection still serves the next request", async () => {
    const big = "x".repeat(2 * 1024 * 1024);
    const bodies: Array<[string, string]> = [
      ["Content-Length", `Content-Length: ${big.length}\r\n\r\n${big}`],
      ["chunked", `Transfer-Encoding: chunked\r\n\r\n${(big.length / 2).toString(16)}\r\n${big.slice(0, big.length / 2)}\r\n${(big.length / 2).toString(16)}\r\n${big.slice(0, big.length / 2)}\r\n0\r\n\r\n`],
    ];
    for (const [how, body] of bodies) {
      const conn = await rawConnection(backend.port);
      try {
        const head = `POST /api/pairing/generate HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nConnection: keep-alive\r\n`;
        const tooLarge = await conn.exchange(head + body);
        assert.equal(tooLarge.status, 413, how);
        assert.match(tooLarge.body, /Request body is too large/, how);
        const next = await conn.exchange("GET /api/devices HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        assert.equal(next.status, 200, how);
        assert.deepEqual(JSON.parse(next.body).devices, [], how);
      } finally {
        conn.close();
      }
    }
  });

  test("the test-control channel does not exist unless enabled", async () => {
    await assert.rejects(connectClient(backend.url, { namespace: "/test-control" }), /Invalid namespace/);
  });

  test("HTTP answers: addresses, pairing codes and readable failures", async () => {
    const interfaces = await httpRequest(backend.port, { path: "/api/network/interfaces" });
    assert.equal(interfaces.status, 200);
    assert.ok(Array.isArray(interfaces.body.ipAddresses));
    for (const entry of interfaces.body.ipAddresses) {
      assert.equal(typeof entry.address, "string");
      assert.equal(typeof entry.interface, "string");
    }

    const json = { "Content-Type": "application/json" };
    const pairing = await httpRequest(backend.port, { method: "POST", path: "/api/pairing/generate", headers: json, body: '{"computerName":"Desk"}' });
    assert.equal(pairing.status, 200);
    assert.match(pairing.body.code, /^\d{6}$/);
    assert.ok(pairing.body.expires > Date.now());
    assert.equal(pairing.body.protocol, "ws");
    assert.equal(pairing.body.port, backend.port);

    const failures: Array<[{ method?: string; path?: string; body?: string }, number, RegExp]> = [
      [{ method: "POST", path: "/api/pairing/generate", body: "{not json" }, 400, /not valid JSON/],
      [{ method: "POST", path: "/api/pairing/generate", body: '{"computerName":7}' }, 400, /computerName/],
      [{ method: "POST", path: "/api/pairing/generate", body: JSON.stringify({ computerName: "n".repeat(257) }) }, 400, /at most 256 characters/],
      [{ method: "DELETE", path: "/api/devices/nope" }, 404, /Device not found/],
      [{ method: "DELETE", path: "/api/devices/%E0%A4%A" }, 400, /not valid percent-encoding/],
      [{ method: "POST", path: "/api/devices" }, 405, /not allowed/],
      [{ path: "/api/unknown" }, 404, /Not found/],
    ];
    for (const [req, status, error] of failures) {
      const res = await httpRequest(backend.port, { ...req, headers: json });
      assert.equal(res.status, status, `${req.method ?? "GET"} ${req.path}`);
      assert.match(res.body.error, error);
    }
  });
});

test("the allowed origins can be replaced through the environment", async () => {
  const backend = await startBackend({
    dataDir: makeDataDir(),
    env: { VANTEL_BACKEND_ALLOWED_ORIGINS: "http://127.0.0.1:4173" },
  });
  try {
    const socket = await connectClient(backend.url, { origin: "http://127.0.0.1:4173" });
    socket.close();
    await assert.rejects(connectClient(backend.url, { origin: "app://localhost" }));
  } finally {
    await backend.stop();
  }
});

// Engine.IO requests by hand, so each one can carry its own Origin and Host.
describe("a session id is no pass", () => {
  let backend: BackendProcess;
  let sid: string;
  const allowed = { Origin: "app://localhost" };
  before(async () => {
    backend = await startBackend({ dataDir: makeDataDir() });
    const handshake = await rawRequest(backend.port, { path: "/socket.io/?EIO=4&transport=polling", headers: allowed });
    assert.equal(handshake.status, 200);
    sid = JSON.parse(handshake.text.slice(1)).sid;
    // Joins the main namespace, so the next poll answers at once instead of waiting.
    const join = await rawRequest(backend.port, { method: "POST", path: pollPath(sid), headers: allowed, body: "40" });
    assert.equal(join.status, 200);
  });
  after(() => backend.stop());

  const pollPath = (id: string) => `/socket.io/?EIO=4&transport=polling&sid=${id}`;
  const foreign: Array<Record<string, string>> = [
    { Origin: "http://evil.example" },
    { Origin: "http://evil.example", Host: "evil.example" },
    { Host: "evil.example" },
    { Host: "localhost:5000@evil.example" },
    { Origin: "null" },
  ];
  for (const headers of foreign) {
    const name = Object.entries(headers).map(([k, v]) => `${k} ${v}`).join(", ");
    test(`${name}: polling and the upgrade are refused`, async () => {
      const poll = await rawRequest(backend.port, { path: pollPath(sid), headers });
      assert.equal(poll.status, 403);
      const post = await rawRequest(backend.port, { method: "POST", path: pollPath(sid), headers, body: '42["profile:create",{"name":"Evil"}]' });
      assert.equal(post.status, 403);
      assert.equal(await upgrade(backend.port, sid, headers), 403);
    });
  }

  test("the session's own origin still polls and upgrades", async () => {
    const poll = await rawRequest(backend.port, { path: pollPath(sid), headers: allowed });
    assert.equal(poll.status, 200);
    assert.match(poll.text, /^40/);
    assert.equal(await upgrade(backend.port, sid, allowed), 101);
    const socket = await connectClient(backend.url);
    assert.deepEqual((await request(socket, "profile:list")).profiles, []);
    socket.close();
  });
});

function rawRequest(
  port: number,
  { method = "GET", path, headers = {}, body }: { method?: string; path: string; headers?: Record<string, string>; body?: string },
): Promise<{ status: number; text: string }> {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: "127.0.0.1", port, method, path, headers: { "Content-Type": "text/plain;charset=UTF-8", ...headers } }, (res) => {
      let text = "";
      res.setEncoding("utf8").on("data", (d) => (text += d));
      res.on("end", () => resolve({ status: res.statusCode!, text }));
    });
    req.on("error", reject);
    req.end(body);
  });
}

// The status the backend answers a WebSocket upgrade of the session with (101 when it switches).
function upgrade(port: number, sid: string, headers: Record<string, string>): Promise<number> {
  return new Promise((resolve, reject) => {
    const req = http.request({
      host: "127.0.0.1",
      port,
      path: `/socket.io/?EIO=4&transport=websocket&sid=${sid}`,
      headers: { Connection: "Upgrade", Upgrade: "websocket", "Sec-WebSocket-Version": "13", "Sec-WebSocket-Key": "dGhlIHNhbXBsZSBub25jZQ==", ...headers },
    });
    req.on("upgrade", (res, socket) => {
      socket.destroy();
      resolve(res.statusCode!);
    });
    req.on("response", (res) => {
      res.resume();
      resolve(res.statusCode!);
    });
    req.on("error", reject);
    req.end();
  });
}
