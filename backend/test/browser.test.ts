// The UI's side of the link in a real browser: CORS and origin checks as Chromium applies
// them, over both Socket.IO transports and the REST requests the UI makes.

import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { BrowserContext, chromium, Page } from "playwright-core";
import { BackendProcess, freePort, makeDataDir, startBackend } from "./backend_process";

const CHROMIUM = "/usr/bin/chromium";

// Marks the document when its script runs, and tries what a page of the backend's origin could.
const EVIL_SVG = `<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><script>
document.documentElement.setAttribute("data-ran", "yes");
fetch("/api/devices").then((r) => r.text()).then((t) => document.documentElement.setAttribute("data-devices", t));
</script></svg>`;
const CLIENT_BUNDLE = path.join(path.dirname(require.resolve("socket.io-client/package.json")), "dist", "socket.io.min.js");

// Serves an empty page and the Socket.IO client bundle, so the page has an origin of its own.
async function pageServer(): Promise<{ server: http.Server; origin: string }> {
  const port = await freePort();
  const server = http.createServer((req, res) => {
    if (req.url === "/socket.io.min.js") {
      res.writeHead(200, { "Content-Type": "text/javascript" });
      res.end(fs.readFileSync(CLIENT_BUNDLE));
    } else {
      res.writeHead(200, { "Content-Type": "text/html" });
      res.end('<!doctype html><script src="/socket.io.min.js"></script>');
    }
  });
  await new Promise<void>((resolve) => server.listen(port, "127.0.0.1", resolve));
  return { server, origin: `http://127.0.0.1:${port}` };
}

// What the page can do with the backend, as the UI would do it.
async function tryBackend(page: Page, backendUrl: string) {
  return page.evaluate(async (url) => {
    const w = globalThis as any;
    const link = (transport: string) =>
      new Promise<string>((resolve) => {
        const socket = w.io(url, { transports: [transport], reconnection: false, timeout: 3000 });
        socket.on("connect", async () => {
          const ack = await socket.timeout(3000).emitWithAck("profile:create", { name: `via ${transport}` });
          socket.close();
          resolve(ack.success ? "ok" : ack.error);
        });
        socket.on("connect_error", () => resolve("refused"));
      });
    const rest = async (method: string, path: string, body?: unknown) => {
      try {
        const res = await fetch(url + path, {
          method,
          headers: { "Content-Type": "application/json" },
          body: body === undefined ? undefined : JSON.stringify(body),
        });
        return `${res.status}`;
      } catch {
        return "refused";
      }
    };
    return {
      websocket: await link("websocket"),
      polling: await link("polling"),
      devices: await rest("GET", "/api/devices"),
      pairing: await rest("POST", "/api/pairing/generate", { computerName: "Desk" }),
      removeDevice: await rest("DELETE", "/api/devices/nope"),
    };
  }, backendUrl);
}

describe("in Chromium", { skip: !fs.existsSync(CHROMIUM) && `${CHROMIUM} is not installed` }, () => {
  let backend: BackendProcess;
  let context: BrowserContext;
  let ui: { server: http.Server; origin: string };
  let foreign: { server: http.Server; origin: string };

  before(async () => {
    ui = await pageServer();
    foreign = await pageServer();
    const dataDir = makeDataDir();
    const pack = path.join(dataDir, "content", "iconpacks", "evil");
    fs.mkdirSync(pack, { recursive: true });
    fs.writeFileSync(path.join(pack, "evil.svg"), EVIL_SVG);
    backend = await startBackend({ dataDir, env: { VANTEL_BACKEND_ALLOWED_ORIGINS: ui.origin } });
    context = await chromium.launchPersistentContext(makeDataDir(), {
      executablePath: CHROMIUM,
      headless: true,
      args: [
        "--no-sandbox",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
      ],
    });
  });
  after(async () => {
    await context?.close();
    ui?.server.close();
    foreign?.server.close();
    await backend?.stop();
  });

  test("a page of the UI's origin reaches everything", async () => {
    const page = await context.newPage();
    await page.goto(ui.origin);
    assert.deepEqual(await tryBackend(page, backend.url), {
      websocket: "ok",
      polling: "ok",
      devices: "200",
      pairing: "200",
      removeDevice: "404",
    });
  });

  test("an SVG with a script, opened from /content/, runs no script and has no origin of ours", async () => {
    const page = await context.newPage();
    const res = await page.goto(`${backend.url}/content/iconpacks/evil/evil.svg`);
    assert.equal(res?.status(), 200);
    await page.waitForTimeout(300);
    assert.deepEqual(
      await page.evaluate(() => {
        const w = globalThis as any;
        return [w.document.documentElement.getAttribute("data-ran"), w.origin];
      }),
      [null, "null"],
    );

    // The same file from a server without the policy does run, so the check above can see it.
    const control = await context.newPage();
    await control.route("http://svg.test/evil.svg", (route) => route.fulfill({ contentType: "image/svg+xml", body: EVIL_SVG }));
    await control.goto("http://svg.test/evil.svg");
    await control.waitForFunction(() => (globalThis as any).document.documentElement.getAttribute("data-ran") === "yes");
  });

  test("a page of another origin reaches nothing", async () => {
    const page = await context.newPage();
    await page.goto(foreign.origin);
    assert.deepEqual(await tryBackend(page, backend.url), {
      websocket: "refused",
      polling: "refused",
      devices: "refused",
      pairing: "refused",
      removeDevice: "refused",
    });
  });
});
