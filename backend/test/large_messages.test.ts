// Several large uploads at once against the real program, over each transport: more than
// the backend reads at a time, so some wait their turn; every one is installed and
// answered, and the connections that waited are still there.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import type { Socket } from "socket.io-client";
import { LARGE_MESSAGES_AT_ONCE_BYTES } from "../src/limits";
import { BackendProcess, connectClient, makeDataDir, request, startBackend } from "./backend_process";

// Tens of megabytes travel, are decoded and written: a minute on a busy machine.
const HUGE_MS = 180_000;
const UPLOADS = 3;
// Each message a little over a third of what is read at a time, so the last one waits.
const FILE_BYTES = Math.floor(((LARGE_MESSAGES_AT_ONCE_BYTES / 2.5) * 3) / 4);
const PNG_HEAD = Buffer.from("89504e470d0a1a0a0000000d4948445200000001000000010806000000", "hex");

let backend: BackendProcess;
let dataDir: string;
let fileBase64: string;

before(async () => {
  dataDir = makeDataDir();
  backend = await startBackend({ dataDir });
  const bytes = Buffer.alloc(FILE_BYTES, 7);
  PNG_HEAD.copy(bytes);
  fileBase64 = bytes.toString("base64");
});
after(() => backend?.stop());

for (const transport of ["websocket", "polling"] as const) {
  describe(`uploads over ${transport}`, () => {
    test(`${UPLOADS} large ones sent at once are all installed and answered`, { timeout: 3 * HUGE_MS }, async () => {
      const clients: Socket[] = await Promise.all(Array.from({ length: UPLOADS }, () => connectClient(backend.url, { origin: "app://localhost", transports: [transport] })));
      const answers = await Promise.all(
        clients.map((client, i) => request(client, "content:install-local", { type: "backgrounds", filename: `${transport}-${i}.png`, fileBase64 }, HUGE_MS)),
      );
      for (const [i, ack] of answers.entries()) {
        assert.equal(ack.success, true, ack.error);
        assert.equal(fs.statSync(path.join(dataDir, "content", ack.item.assetPaths[0])).size, FILE_BYTES, `upload ${i}`);
        assert.equal(clients[i].connected, true, `upload ${i}`);
      }
      for (const client of clients) client.close();
    });
  });
}
