// One backend per data folder: a second copy would clear the first one's temporary file
// and overwrite its records. The lock is a local socket named after the folder's
// identity (device and inode, so every path to the folder names the same lock): an
// abstract socket on Linux, a named pipe on Windows. The system drops it the moment the
// process ends, however it ends, so a killed backend never leaves a stale lock behind.

import fs from "node:fs";
import net from "node:net";
import os from "node:os";

export type LockOutcome = { held: true } | { held: false; reason: string };

function lockAddress(dir: string): string {
  const folder = fs.statSync(dir, { bigint: true });
  const name = `vantel-backend-${os.userInfo().uid}-${folder.dev}-${folder.ino}`;
  return process.platform === "win32" ? `\\\\?\\pipe\\${name}` : `\0${name}`;
}

// Held until the process ends. Connections to the lock are closed at once: it serves nothing.
export function lockDataFolder(dir: string): Promise<LockOutcome> {
  const address = lockAddress(dir);
  return new Promise((resolve) => {
    const server = net.createServer((socket) => socket.destroy());
    server.once("error", (err: NodeJS.ErrnoException) => {
      resolve({ held: false, reason: err.code === "EADDRINUSE" ? "in use" : err.message });
    });
    server.listen(address, () => {
      server.unref();
      resolve({ held: true });
    });
  });
}
