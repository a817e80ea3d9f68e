// The backend on a disk that is full or nearly so: a small tmpfs of the test's own, filled
// up to what the case needs. Mounting one needs root; elsewhere these are skipped.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { connectClient, makeDataDir, request, startBackend } from "./backend_process";

const MB = 1024 * 1024;
const TASK = "Vantel Automatic Backup";

function canMount(): boolean {
  if (process.getuid?.() !== 0) return false;
  const probe = makeDataDir();
  try {
    execFileSync("mount", ["-t", "tmpfs", "-o", "size=1m", "tmpfs", probe], { stdio: "ignore" });
    execFileSync("umount", [probe], { stdio: "ignore" });
    return true;
  } catch {
    return false;
  }
}

// A file system of `megabytes` for the data folder, gone when the test ends.
function smallDisk(t: { after: (fn: () => void) => void }, megabytes: number): string {
  const mount = makeDataDir();
  execFileSync("mount", ["-t", "tmpfs", "-o", `size=${megabytes}m`, "tmpfs", mount]);
  t.after(() => execFileSync("umount", ["-l", mount]));
  return mount;
}

function freeBytes(dir: string): number {
  const s = fs.statfsSync(dir);
  return s.bavail * s.bsize;
}

// Takes all but `leave` bytes of the disk; the filler can be removed to free the room again.
function fill(dir: string, leave: number): string {
  const filler = path.join(dir, `filler-${Date.now()}`);
  const fd = fs.openSync(filler, "w");
  const block = Buffer.alloc(64 * 1024, 1);
  try {
    while (freeBytes(dir) > leave) fs.writeSync(fd, block, 0, Math.min(block.length, freeBytes(dir) - leave));
  } catch (err) {
    if ((err as NodeJS.ErrnoException).code !== "ENOSPC") throw err;
  } finally {
    fs.closeSync(fd);
  }
  return filler;
}

const tempFiles = (dir: string): string[] =>
  fs.readdirSync(dir, { recursive: true, encoding: "utf8" }).filter((name) => name.endsWith(".tmp"));

const PNG_HEAD = "89504e470d0a1a0a0000000d4948445200000001000000010806000000";
// A PNG of about `bytes` (a valid head, then padding), as a data URL.
const png = (bytes: number) => `data:image/png;base64,${Buffer.concat([Buffer.from(PNG_HEAD, "hex"), Buffer.alloc(bytes, 7)]).toString("base64")}`;

describe("on a full disk", { skip: !canMount() && "mounting a small tmpfs needs root" }, () => {
  test("a start that cannot write the records file again goes on from its journal, and writes it once there is room", async (t) => {
    const dataDir = path.join(smallDisk(t, 16), "data");
    let backend = await startBackend({ dataDir });
    let socket = await connectClient(backend.url);
    // 3 MB of changes, in the journal: the next start writes them into the records file.
    const padding = "p".repeat(MB);
    for (const name of ["A", "B", "C"]) assert.equal((await request(socket, "profile:create", { name, padding })).success, true);
    socket.close();
    await backend.stop();

    const filler = fill(dataDir, 512 * 1024);
    backend = await startBackend({ dataDir });
    assert.deepEqual(tempFiles(dataDir), []);
    socket = await connectClient(backend.url);
    assert.deepEqual((await request(socket, "profile:list")).profiles.map((p: { name: string }) => p.name), ["A", "B", "C"]);
    assert.equal((await request(socket, "profile:create", { name: "D" })).success, true);
    // What is too large for the room left is refused in words, and leaves nothing behind.
    const refused = await request(socket, "profile:create", { name: "E", padding });
    assert.equal(refused.error, "Could not save the change: the disk is full");
    socket.close();
    await backend.stop();

    // A kill may have left half a line at the journal's end: the next start begins a line of its own.
    fs.appendFileSync(path.join(dataDir, "vantel-records.journal"), '{"seq":99,"patc');
    backend = await startBackend({ dataDir });
    socket = await connectClient(backend.url);
    assert.equal((await request(socket, "profile:create", { name: "F" })).success, true);
    socket.close();
    await backend.stop();

    fs.rmSync(filler);
    backend = await startBackend({ dataDir });
    socket = await connectClient(backend.url);
    assert.deepEqual((await request(socket, "profile:list")).profiles.map((p: { name: string }) => p.name), ["A", "B", "C", "D", "F"]);
    assert.equal(fs.statSync(path.join(dataDir, "vantel-records.journal")).size, 0);
    assert.deepEqual(tempFiles(dataDir), []);
    socket.close();
    await backend.stop();
  });

  test("uploads and schedules refused for lack of room say so, and leave no temporary file, now or at the next start", async (t) => {
    const dataDir = path.join(smallDisk(t, 8), "data");
    // A save a kill interrupted before this start.
    const buttons = path.join(dataDir, "assets", "buttons");
    fs.mkdirSync(buttons, { recursive: true });
    const leftover = `.${"a".repeat(64)}.png.4242.tmp`;
    fs.writeFileSync(path.join(buttons, leftover), "half an image");
    const backend = await startBackend({ dataDir });
    assert.deepEqual(tempFiles(dataDir), []);

    fill(dataDir, 256 * 1024);
    const upload = await fetch(`${backend.url}/assets/upload`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ data: png(MB), mimeType: "image/png", category: "buttons" }),
    });
    assert.deepEqual([upload.status, await upload.json()], [507, { error: "The image could not be saved: the disk is full" }]);
    assert.deepEqual(tempFiles(dataDir), []);

    fill(dataDir, 0);
    const schedule = await fetch(`${backend.url}/api/schedule/create`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ frequency: "DAILY", time: "03:00", backupDir: path.join(dataDir, "backups"), keepLast: 3, taskName: TASK }),
    });
    assert.deepEqual([schedule.status, await schedule.json()], [500, { error: "The backup schedule could not be saved: the disk is full" }]);
    assert.deepEqual(tempFiles(dataDir), []);
    const status = await (await fetch(`${backend.url}/api/schedule/status?taskName=${encodeURIComponent(TASK)}`)).json();
    assert.deepEqual(status, { success: true, exists: false });
    await backend.stop();
  });
});
