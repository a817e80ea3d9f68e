// One JSON file written so that a kill at any moment leaves either the old or the new
// content: write a temporary file beside it, fsync it, rename it over the old one, then
// fsync the folder so the rename itself is on disk. Every step runs off the event loop.

import fs from "node:fs";
import path from "node:path";

export type ReadOutcome<T> =
  | { kind: "missing" }
  | { kind: "read"; value: T; text: string }
  | { kind: "unreadable"; movedTo: string; error: string };

// A file's content as `readAhead` found it: null where there is no file.
export type FileBytes = Buffer | null;

export class RecordFile {
  readonly filePath: string;
  private readonly tempPath: string;

  constructor(readonly dir: string, readonly name: string) {
    this.filePath = path.join(dir, name);
    this.tempPath = path.join(dir, `.${name}.${process.pid}.tmp`);
  }

  // Clears temporary files a killed run left behind. Only the holder of the data
  // folder's lock may call it: another copy's temporary file may be in use.
  clearLeftovers(): void {
    const prefix = `.${this.name}.`;
    for (const entry of fs.readdirSync(this.dir)) {
      if (entry.startsWith(prefix) && entry.endsWith(".tmp")) {
        fs.rmSync(path.join(this.dir, entry), { force: true });
      }
    }
  }

  // A file that is not JSON (edited by hand, say) is moved aside, never overwritten.
  // `ahead`: what readAhead found, where the caller started it; `parse` gives what
  // JSON.parse gives, or throws where that throws.
  read<T>(ahead?: FileBytes, parse: (text: string) => unknown = JSON.parse): ReadOutcome<T> {
    const bytes = ahead === undefined ? readBytesSync(this.filePath) : ahead;
    if (bytes === null) return { kind: "missing" };
    const text = bytes.toString("utf8");
    try {
      return { kind: "read", value: parse(text) as T, text };
    } catch (err) {
      return { kind: "unreadable", movedTo: this.setAside(), error: (err as Error).message };
    }
  }

  // Starts reading the file off the event loop, in one read, so that a large file is read
  // while the caller goes on with other work; `read` then takes the bytes. Only the holder
  // of the data folder's lock may call it: the file must not change meanwhile.
  readAhead(): Promise<FileBytes> {
    let opened: Opened | null;
    try {
      opened = openWhole(this.filePath);
    } catch (err) {
      return Promise.reject(err);
    }
    if (opened === null) return Promise.resolve(null);
    const { fd, buffer } = opened;
    return new Promise<FileBytes>((resolve, reject) => {
      fs.read(fd, buffer, 0, buffer.length, 0, (err, first) => {
        try {
          if (err) throw err;
          resolve(readRest(fd, buffer, first));
        } catch (failed) {
          reject(failed);
        } finally {
          fs.closeSync(fd);
        }
      });
    });
  }

  // Returns where the file went.
  setAside(): string {
    return setAsideFile(this.filePath);
  }

  // A copy of the file as it is, beside it, before its content is changed; returns its
  // name. A second name for the same file where the file system allows (it takes no room:
  // the file is only ever replaced by a rename, never written in place), else a copy.
  keepCopy(label: string): string {
    return keepCopyOf(this.filePath, label, this.dir);
  }

  // At a start, before anything is served. A write that fails takes its temporary file
  // with it, and the room it held.
  writeSync(content: string): void {
    try {
      const fd = fs.openSync(this.tempPath, "w", 0o600);
      try {
        fs.writeFileSync(fd, content);
        fs.fsyncSync(fd);
      } finally {
        fs.closeSync(fd);
      }
      fs.renameSync(this.tempPath, this.filePath);
    } catch (err) {
      fs.rmSync(this.tempPath, { force: true });
      throw err;
    }
    syncFolderSync(this.dir);
  }

  async write(content: string | Uint8Array): Promise<void> {
    try {
      await writeSynced(this.tempPath, content, "w", 0o600);
      await fs.promises.rename(this.tempPath, this.filePath);
    } catch (err) {
      await fs.promises.rm(this.tempPath, { force: true });
      throw err;
    }
    const dir = await fs.promises.open(this.dir, "r");
    try {
      await dir.sync();
    } finally {
      await dir.close();
    }
  }
}

interface Opened {
  fd: number;
  // A byte larger than the file, so that the first read that fills it short of that shows the end.
  buffer: Buffer;
}

// Opened for one read of the whole: read in small pieces, as readFileSync reads text, a large
// file costs a call per piece. Null where there is no file.
function openWhole(filePath: string): Opened | null {
  let fd: number;
  try {
    fd = fs.openSync(filePath, "r");
  } catch (err) {
    if ((err as NodeJS.ErrnoException).code === "ENOENT") return null;
    throw err;
  }
  try {
    return { fd, buffer: Buffer.allocUnsafeSlow(fs.fstatSync(fd).size + 1) };
  } catch (err) {
    fs.closeSync(fd);
    throw err;
  }
}

function readBytesSync(filePath: string): FileBytes {
  const opened = openWhole(filePath);
  if (opened === null) return null;
  try {
    return readRest(opened.fd, opened.buffer, 0);
  } finally {
    fs.closeSync(opened.fd);
  }
}

// Reads on from `done` bytes to the end of the file, growing the buffer where the file is
// larger than its size said (as files under /proc are).
function readRest(fd: number, buffer: Buffer, done: number): Buffer {
  for (;;) {
    if (done === buffer.length) {
      const larger = Buffer.allocUnsafeSlow(buffer.length * 2);
      buffer.copy(larger, 0, 0, done);
      buffer = larger;
    }
    const n = fs.readSync(fd, buffer, done, buffer.length - done, done);
    if (n === 0) return buffer.subarray(0, done);
    done += n;
  }
}

// Moves an unreadable file out of the way, beside it: returns where it went.
export function setAsideFile(file: string): string {
  const movedTo = `${file}.unreadable-${Date.now()}`;
  fs.renameSync(file, movedTo);
  return movedTo;
}

// `link`: a second name for the file, for one that is only ever replaced by a rename.
export function keepCopyOf(file: string, label: string, dir: string, link = true): string {
  const copy = `${file}.${label}-${Date.now()}`;
  let linked = false;
  if (link) {
    try {
      fs.linkSync(file, copy);
      linked = true;
    } catch {
      // a file system without hard links: copy it
    }
  }
  if (!linked) fs.copyFileSync(file, copy, fs.constants.COPYFILE_EXCL);
  syncFolderSync(dir);
  return copy;
}

// Writes a file whole and waits until its bytes are on the disk.
export async function writeSynced(file: string, content: string | Uint8Array, flags: string, mode?: number): Promise<void> {
  const handle = await fs.promises.open(file, flags, mode);
  try {
    await handle.writeFile(content);
    await handle.sync();
  } finally {
    await handle.close();
  }
}

// Makes a file's creation or renaming in the folder durable.
export function syncFolderSync(dir: string): void {
  const fd = fs.openSync(dir, "r");
  try {
    fs.fsyncSync(fd);
  } finally {
    fs.closeSync(fd);
  }
}
