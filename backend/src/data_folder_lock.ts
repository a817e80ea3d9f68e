// One backend per data folder: a second copy would clear the first one's temporary files
// and overwrite its records. The lock is an flock on a file in the folder, taken on an
// open file description that this process keeps open for its whole life. A file lock is
// the folder's own, so it holds across network and PID namespaces and across users, and
// every path to the folder (symbolic links included) reaches it. The kernel drops it the
// moment the process ends, however it ends, so a killed backend never leaves it behind.
//
// Node has no flock of its own: flock(1) takes the lock on a descriptor it inherits from
// us. That is the same open file description, so the lock stays ours after flock(1) exits.

import { spawnSync } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";

export const LOCK_FILE_NAME = ".vantel-backend.lock";

export type LockOutcome = { held: true } | { held: false; reason: string };

const CONFLICT_EXIT = 75;

function lockFile(dir: string): LockOutcome {
  let fd: number;
  try {
    const { O_RDWR, O_CREAT, O_NOFOLLOW } = fs.constants;
    fd = fs.openSync(path.join(dir, LOCK_FILE_NAME), O_RDWR | O_CREAT | O_NOFOLLOW, 0o600);
  } catch (err) {
    return { held: false, reason: (err as Error).message };
  }
  const run = spawnSync("flock", ["--exclusive", "--nonblock", "--conflict-exit-code", String(CONFLICT_EXIT), "3"], {
    stdio: ["ignore", "ignore", "pipe", fd],
    encoding: "utf8",
  });
  if (run.status === 0) return { held: true }; // fd stays open until the process ends
  fs.closeSync(fd);
  if (run.status === CONFLICT_EXIT) return { held: false, reason: "in use" };
  if (run.error) return { held: false, reason: `flock could not be run: ${run.error.message}` };
  return { held: false, reason: `flock failed: ${run.stderr.trim() || `exit ${run.status ?? run.signal}`}` };
}

// Windows has no flock(1) and no namespaces: a named pipe per folder identity serves.
function lockPipe(dir: string): Promise<LockOutcome> {
  const folder = fs.statSync(dir, { bigint: true });
  const address = `\\\\?\\pipe\\vantel-backend-${os.userInfo().username}-${folder.dev}-${folder.ino}`;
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

// Held until the process ends.
export async function lockDataFolder(dir: string): Promise<LockOutcome> {
  return process.platform === "win32" ? lockPipe(dir) : lockFile(dir);
}
