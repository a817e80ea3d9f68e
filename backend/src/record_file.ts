// One JSON file written so that a kill at any moment leaves either the old or the new
// content: write a temporary file beside it, fsync it, rename it over the old one, then
// fsync the folder so the rename itself is on disk.

import fs from "node:fs";
import path from "node:path";

export type ReadOutcome<T> =
  | { kind: "missing" }
  | { kind: "read"; value: T }
  | { kind: "unreadable"; movedTo: string; error: string };

export class RecordFile {
  readonly filePath: string;
  private readonly tempPath: string;

  constructor(readonly dir: string, readonly name: string) {
    this.filePath = path.join(dir, name);
    this.tempPath = path.join(dir, `.${name}.${process.pid}.tmp`);
  }

  // Creates the folder when missing and clears temporary files a killed run left behind.
  prepare(): void {
    fs.mkdirSync(this.dir, { recursive: true });
    const prefix = `.${this.name}.`;
    for (const entry of fs.readdirSync(this.dir)) {
      if (entry.startsWith(prefix) && entry.endsWith(".tmp")) {
        fs.rmSync(path.join(this.dir, entry), { force: true });
      }
    }
  }

  // A file that is not JSON (edited by hand, say) is moved aside, never overwritten.
  read<T>(): ReadOutcome<T> {
    let text: string;
    try {
      text = fs.readFileSync(this.filePath, "utf8");
    } catch (err) {
      if ((err as NodeJS.ErrnoException).code === "ENOENT") return { kind: "missing" };
      throw err;
    }
    try {
      return { kind: "read", value: JSON.parse(text) as T };
    } catch (err) {
      const movedTo = `${this.filePath}.unreadable-${Date.now()}`;
      fs.renameSync(this.filePath, movedTo);
      return { kind: "unreadable", movedTo, error: (err as Error).message };
    }
  }

  write(value: unknown): void {
    const text = JSON.stringify(value, null, 2) + "\n";
    const fd = fs.openSync(this.tempPath, "w", 0o600);
    try {
      fs.writeFileSync(fd, text, "utf8");
      fs.fsyncSync(fd);
    } finally {
      fs.closeSync(fd);
    }
    try {
      fs.renameSync(this.tempPath, this.filePath);
    } catch (err) {
      fs.rmSync(this.tempPath, { force: true });
      throw err;
    }
    const dirFd = fs.openSync(this.dir, "r");
    try {
      fs.fsyncSync(dirFd);
    } finally {
      fs.closeSync(dirFd);
    }
  }
}
