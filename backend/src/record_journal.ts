// The changes made since the records file was last written: one JSON line each, appended
// and synced to disk before the change is acknowledged. A kill during an append leaves at
// most a last line without its newline; that change was never acknowledged, so reading
// drops it. A failed append is cut off again, so a refused change never comes back.

import fs from "node:fs";
import path from "node:path";
import { promisify } from "node:util";
import { keepCopyOf, setAsideFile, syncFolderSync } from "./record_file";

export const JOURNAL_FILE_NAME = "vantel-records.journal";

const write = promisify(fs.write);
// Each write is on disk when it returns, one trip off the event loop instead of two;
// where the flag does not exist, an fdatasync follows the write.
const { O_WRONLY, O_APPEND, O_CREAT, O_DSYNC } = fs.constants;
const fdatasync = promisify(fs.fdatasync);
const ftruncate = promisify(fs.ftruncate);

export class RecordJournal {
  readonly filePath: string;
  private fd: number | null = null;
  private length = 0;
  // A failed append could not be cut off: nothing may follow it in this file.
  private spoilt = false;

  constructor(readonly dir: string) {
    this.filePath = path.join(dir, JOURNAL_FILE_NAME);
  }

  get bytes(): number {
    return this.length;
  }

  get usable(): boolean {
    return !this.spoilt;
  }

  // No file, or an empty one.
  isEmpty(): boolean {
    try {
      return fs.statSync(this.filePath).size === 0;
    } catch (err) {
      if ((err as NodeJS.ErrnoException).code === "ENOENT") return true;
      throw err;
    }
  }

  // The complete lines, oldest first.
  readLines(): string[] {
    let text: string;
    try {
      text = fs.readFileSync(this.filePath, "utf8");
    } catch (err) {
      if ((err as NodeJS.ErrnoException).code === "ENOENT") return [];
      throw err;
    }
    const lines = text.split("\n");
    lines.pop(); // "" after the last newline, or a line a kill cut short
    return lines;
  }

  // Returns where the file went.
  setAside(): string {
    return setAsideFile(this.filePath);
  }

  // A copy beside it: the journal is emptied in place, so never a second name of the same file.
  keepCopy(label: string): string {
    return keepCopyOf(this.filePath, label, this.dir, false);
  }

  // Opens the journal for appending, emptied: the caller has just written every change in it
  // to the records file. Runs at a start, before anything is served.
  openEmpty(): void {
    const created = !fs.existsSync(this.filePath);
    this.fd = fs.openSync(this.filePath, O_WRONLY | O_APPEND | O_CREAT | (O_DSYNC ?? 0), 0o600);
    fs.ftruncateSync(this.fd, 0);
    fs.fdatasyncSync(this.fd);
    if (created) syncFolderSync(this.dir);
    this.length = 0;
    this.spoilt = false;
  }

  // Opens the journal for appending as it is, without a last line a kill cut short (so the
  // next line starts on a line of its own): the records file could not be written again to
  // take its changes. Shortening a file needs no room on the disk.
  openKeeping(): void {
    const text = fs.existsSync(this.filePath) ? fs.readFileSync(this.filePath) : Buffer.alloc(0);
    const whole = text.lastIndexOf(0x0a) + 1;
    this.fd = fs.openSync(this.filePath, O_WRONLY | O_APPEND | O_CREAT | (O_DSYNC ?? 0), 0o600);
    if (whole < text.length) {
      fs.ftruncateSync(this.fd, whole);
      fs.fdatasyncSync(this.fd);
    }
    this.length = whole;
    this.spoilt = false;
  }

  async append(line: string): Promise<void> {
    const fd = this.handle();
    const data = Buffer.from(`${line}\n`);
    const before = this.length;
    try {
      for (let done = 0; done < data.length; ) done += (await write(fd, data, done, data.length - done, null)).bytesWritten;
      if (O_DSYNC === undefined) await fdatasync(fd);
    } catch (err) {
      try {
        await ftruncate(fd, before);
        await fdatasync(fd);
      } catch {
        this.spoilt = true;
      }
      throw err;
    }
    this.length = before + data.length;
  }

  // After every change in it went into the records file.
  async clear(): Promise<void> {
    const fd = this.handle();
    await ftruncate(fd, 0);
    this.length = 0;
    this.spoilt = false;
    await fdatasync(fd);
  }

  private handle(): number {
    if (this.fd === null) throw new Error("the journal is not open");
    return this.fd;
  }
}
