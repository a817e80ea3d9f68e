// The one automatic backup task: every day, week or month at a time of day, a bundle
// goes into a folder, and only the newest N of the task's backups stay there. The
// backend runs the task itself while it runs (no system scheduler, no command line:
// the folder is data), so a time that passes while the program is not running is
// missed, as the card tells the user. The schedule lives in the data folder.

import fs from "node:fs";
import path from "node:path";
import type { Readable } from "node:stream";
import { pipeline } from "node:stream/promises";
import { randomBytes } from "node:crypto";
import {
  BACKUP_TASK_NAME,
  KEEP_LAST_MAX,
  KEEP_LAST_MIN,
  type BackupFrequency,
  type BackupSchedule,
  type ScheduleStatus,
} from "../../protocol";
import { fileProblem } from "./file_problems";
import { RecordFile } from "./record_file";
import { isObject } from "./records";
import { RequestError } from "./request_kit";

export const SCHEDULE_FILE_NAME = "backup-schedule.json";
const FREQUENCIES: readonly BackupFrequency[] = ["DAILY", "WEEKLY", "MONTHLY"];
// setTimeout's longest wait; a later run is waited for in steps.
const MAX_TIMER_MS = 2 ** 31 - 1;
const MAX_FOLDER_LENGTH = 1024;
// vantel-backup-2026-05-14_03-00-00.zip, with "-<n>" when two runs share a second.
const BACKUP_FILE = /^vantel-backup-(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2})(?:-(\d+))?\.zip$/;
// The hidden file a run writes first; one a kill left behind is removed by the next run.
const PARTIAL_FILE = /^\.vantel-backup-.*\.zip\.[0-9a-f]{8}\.partial$/;

export class ScheduleRefused extends Error {}

interface StoredSchedule extends BackupSchedule {
  taskName: string;
  /** When the schedule was made (ms): weekly runs keep its weekday, monthly runs its day. */
  createdAt: number;
  lastRunTime?: number;
  lastResult?: string;
}

/** The schedule as a request brings it; anything else is refused with a readable text. */
export function checkedSchedule(body: Record<string, unknown>): BackupSchedule & { taskName: string } {
  if (body.taskName !== BACKUP_TASK_NAME) throw new ScheduleRefused(`Only the task "${BACKUP_TASK_NAME}" can be scheduled`);
  const frequency = body.frequency;
  if (typeof frequency !== "string" || !(FREQUENCIES as readonly string[]).includes(frequency)) {
    throw new ScheduleRefused("frequency must be DAILY, WEEKLY or MONTHLY");
  }
  const time = body.time;
  const clock = typeof time === "string" ? /^(\d{2}):(\d{2})$/.exec(time) : null;
  if (!clock || Number(clock[1]) > 23 || Number(clock[2]) > 59) throw new ScheduleRefused("time must be a 24-hour time HH:MM");
  const keepLast = body.keepLast;
  if (typeof keepLast !== "number" || !Number.isInteger(keepLast) || keepLast < KEEP_LAST_MIN || keepLast > KEEP_LAST_MAX) {
    throw new ScheduleRefused(`keepLast must be a whole number from ${KEEP_LAST_MIN} to ${KEEP_LAST_MAX}`);
  }
  const backupDir = typeof body.backupDir === "string" ? body.backupDir.trim() : "";
  if (backupDir === "") throw new ScheduleRefused("backupDir is required");
  if (backupDir.length > MAX_FOLDER_LENGTH) throw new ScheduleRefused(`backupDir may be at most ${MAX_FOLDER_LENGTH} characters long`);
  resolveBackupFolder(backupDir, process.env);
  return { taskName: BACKUP_TASK_NAME, frequency: frequency as BackupFrequency, time: time as string, backupDir, keepLast };
}

/**
 * The folder on this machine: environment variable references (%NAME%) filled in
 * (%USERPROFILE% is the home folder where it is not set), backslashes as separators
 * outside Windows; it must then be absolute.
 */
export function resolveBackupFolder(folder: string, env: NodeJS.ProcessEnv, platform: NodeJS.Platform = process.platform): string {
  // eslint-disable-next-line no-control-regex
  if (/[\u0000-\u001f\u007f]/.test(folder)) throw new ScheduleRefused("The backup folder must not hold control characters");
  const filled = folder.replace(/%([^%]+)%/g, (_whole, name: string) => {
    const value = variable(env, name, platform) ?? (name.toUpperCase() === "USERPROFILE" ? variable(env, "HOME", platform) : undefined);
    if (value === undefined || value === "") throw new ScheduleRefused(`The backup folder names %${name}%, which is not set on this PC`);
    return value;
  });
  const local = platform === "win32" ? filled : filled.replace(/\\/g, "/");
  const paths = platform === "win32" ? path.win32 : path.posix;
  if (!paths.isAbsolute(local) || (platform !== "win32" && /^[a-zA-Z]:/.test(local))) {
    throw new ScheduleRefused("The backup folder must be an absolute path on this PC");
  }
  return paths.normalize(local);
}

// Only what the environment really holds: "constructor" or "__proto__" name no variable.
// Names are matched regardless of case on Windows, as the system does.
function variable(env: NodeJS.ProcessEnv, name: string, platform: NodeJS.Platform): string | undefined {
  const key = platform === "win32" ? Object.keys(env).find((k) => k.toUpperCase() === name.toUpperCase()) : Object.hasOwn(env, name) ? name : undefined;
  const value = key === undefined ? undefined : env[key];
  return typeof value === "string" ? value : undefined;
}

function at(day: Date, time: string): Date {
  const [h, m] = time.split(":").map(Number);
  const d = new Date(day);
  d.setHours(h, m, 0, 0);
  return d;
}

function daysInMonth(year: number, month: number): number {
  return new Date(year, month + 1, 0).getDate();
}

/** The first run after `now` (ms) of a schedule made at `createdAt`. */
export function nextRun(schedule: Pick<StoredSchedule, "frequency" | "time" | "createdAt">, now: number): number {
  const created = new Date(schedule.createdAt);
  const from = new Date(now);
  if (schedule.frequency === "DAILY") {
    const today = at(from, schedule.time);
    if (today.getTime() > now) return today.getTime();
    const tomorrow = new Date(from.getFullYear(), from.getMonth(), from.getDate() + 1);
    return at(tomorrow, schedule.time).getTime();
  }
  if (schedule.frequency === "WEEKLY") {
    for (let i = 0; i <= 7; i++) {
      const day = new Date(from.getFullYear(), from.getMonth(), from.getDate() + i);
      if (day.getDay() !== created.getDay()) continue;
      const run = at(day, schedule.time).getTime();
      if (run > now) return run;
    }
  }
  // MONTHLY: the day of the month it was made on, or the month's last day.
  for (let i = 0; i <= 2; i++) {
    const year = from.getFullYear();
    const month = from.getMonth() + i;
    const first = new Date(year, month, 1);
    const day = Math.min(created.getDate(), daysInMonth(first.getFullYear(), first.getMonth()));
    const run = at(new Date(first.getFullYear(), first.getMonth(), day), schedule.time).getTime();
    if (run > now) return run;
  }
  throw new Error("no next run found");
}

/** A time as the card shows it: "May 14, 2026, 3:00 AM". */
export function shownTime(ms: number): string {
  return new Date(ms).toLocaleString("en-US", { month: "short", day: "numeric", year: "numeric", hour: "numeric", minute: "2-digit" });
}

function fileStamp(ms: number): string {
  const d = new Date(ms);
  const two = (n: number) => String(n).padStart(2, "0");
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}_${two(d.getHours())}-${two(d.getMinutes())}-${two(d.getSeconds())}`;
}

function readStored(value: unknown): StoredSchedule | null {
  if (!isObject(value)) return null;
  try {
    const checked = checkedSchedule(value);
    const createdAt = typeof value.createdAt === "number" ? value.createdAt : Date.now();
    const stored: StoredSchedule = { ...checked, createdAt };
    if (typeof value.lastRunTime === "number") stored.lastRunTime = value.lastRunTime;
    if (typeof value.lastResult === "string") stored.lastResult = value.lastResult;
    return stored;
  } catch {
    return null;
  }
}

export interface BackupSchedulerDeps {
  dataDir: string;
  /** The bundle to write, as a stream of .zip bytes. */
  bundle: () => Readable;
  env?: NodeJS.ProcessEnv;
}

export class BackupScheduler {
  private schedule: StoredSchedule | null = null;
  private readonly file: RecordFile;
  private readonly env: NodeJS.ProcessEnv;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private running: Promise<void> | null = null;
  // Tests move the scheduler's clock forward instead of waiting for a time of day.
  private offsetMs = 0;
  private stopped = false;

  constructor(private readonly deps: BackupSchedulerDeps) {
    this.file = new RecordFile(deps.dataDir, SCHEDULE_FILE_NAME);
    this.env = deps.env ?? process.env;
  }

  /** Reads the stored schedule and arms it. The caller holds the data folder's lock. */
  start(): void {
    this.file.clearLeftovers();
    const read = this.file.read<unknown>();
    this.schedule = read.kind === "read" ? readStored(read.value) : null;
    this.arm();
  }

  stop(): void {
    this.stopped = true;
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
  }

  now(): number {
    return Date.now() + this.offsetMs;
  }

  /** Moves the clock by `offsetMs` from the real one and arms the task again. */
  setClockOffset(offsetMs: number): void {
    this.offsetMs = offsetMs;
    this.arm();
  }

  status(taskName: string): ScheduleStatus {
    const s = this.schedule;
    if (!s || taskName !== s.taskName) return { success: true, exists: false };
    return {
      success: true,
      exists: true,
      frequency: s.frequency,
      time: s.time,
      backupDir: s.backupDir,
      keepLast: s.keepLast,
      nextRunTime: shownTime(nextRun(s, this.now())),
      ...(s.lastRunTime !== undefined ? { lastRunTime: shownTime(s.lastRunTime) } : {}),
      ...(s.lastResult !== undefined ? { lastResult: s.lastResult } : {}),
      scheduledStatus: this.running ? "Running" : "Ready",
    };
  }

  /** Creates the task or replaces it; a run already under way finishes first. */
  async create(body: Record<string, unknown>): Promise<void> {
    const checked = checkedSchedule(body);
    const next: StoredSchedule = { ...checked, createdAt: this.now() };
    await this.file.write(JSON.stringify(next, null, 2)).catch((err: unknown) => {
      throw new RequestError(fileProblem("The backup schedule could not be saved", err));
    });
    this.schedule = next;
    this.arm();
  }

  /** False when no task of that name exists. */
  async remove(taskName: string): Promise<boolean> {
    if (!this.schedule || this.schedule.taskName !== taskName) return false;
    await fs.promises.rm(this.file.filePath, { force: true }).catch((err: unknown) => {
      throw new RequestError(fileProblem("The backup schedule could not be removed", err));
    });
    this.schedule = null;
    this.arm();
    return true;
  }

  private arm(): void {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
    const s = this.schedule;
    if (!s || this.stopped) return;
    const due = nextRun(s, this.now());
    const wait = Math.min(Math.max(0, due - this.now()), MAX_TIMER_MS);
    this.timer = setTimeout(() => {
      this.timer = null;
      if (this.now() + 5 < due) return this.arm();
      void this.run(s).finally(() => this.arm());
    }, wait);
    this.timer.unref?.();
  }

  /** One backup now, as the schedule would make it; its outcome is the task's last result. */
  run(schedule: StoredSchedule = this.schedule!): Promise<void> {
    if (this.running) return this.running;
    const started = this.now();
    this.running = this.write(schedule, started)
      .then(() => "success", (err: unknown) => (err as Error)?.message || String(err))
      .then(async (result) => {
        // Only the schedule that ran keeps its result: a replaced one starts afresh.
        if (this.schedule !== schedule) return;
        const updated: StoredSchedule = { ...schedule, lastRunTime: started, lastResult: result };
        this.schedule = updated;
        await this.file.write(JSON.stringify(updated, null, 2)).catch((err: unknown) => {
          process.stderr.write(`vantel-backend: the backup schedule could not be saved: ${(err as Error).message}\n`);
        });
      })
      .finally(() => {
        this.running = null;
      });
    return this.running;
  }

  // The bundle goes to a hidden file first, so a backup that is cut short never counts.
  // Each failing step is told in words: the text is what the card shows as the last result.
  private async write(schedule: StoredSchedule, started: number): Promise<void> {
    const folder = resolveBackupFolder(schedule.backupDir, this.env);
    await fs.promises.mkdir(folder, { recursive: true }).catch((err: unknown) => {
      throw new Error(fileProblem(`The backup folder ${folder} could not be made`, err));
    });
    await this.clearPartials(folder);
    const base = `vantel-backup-${fileStamp(started)}`;
    let name = `${base}.zip`;
    for (let n = 2; fs.existsSync(path.join(folder, name)); n++) name = `${base}-${n}.zip`;
    const partial = path.join(folder, `.${name}.${randomBytes(4).toString("hex")}.partial`);
    try {
      await pipeline(this.deps.bundle(), fs.createWriteStream(partial, { flags: "wx", mode: 0o600 }));
      await fs.promises.rename(partial, path.join(folder, name));
    } catch (err) {
      await fs.promises.rm(partial, { force: true });
      throw new Error(fileProblem(`The backup could not be written to ${folder}`, err));
    }
    await this.prune(folder, name, schedule.keepLast).catch((err: unknown) => {
      throw new Error(fileProblem(`The backup ${name} was written, but older backups could not be deleted`, err));
    });
  }

  // What a run cut short by a kill left; one run at a time, so none is still being written.
  private async clearPartials(folder: string): Promise<void> {
    for (const entry of await fs.promises.readdir(folder, { withFileTypes: true })) {
      if (entry.isFile() && PARTIAL_FILE.test(entry.name)) await fs.promises.rm(path.join(folder, entry.name), { force: true });
    }
  }

  // Only the task's own backups are counted and deleted, oldest first by the time they were
  // written; the one just written always stays. Other files stay too.
  private async prune(folder: string, written: string, keepLast: number): Promise<void> {
    const ours: Array<{ name: string; time: number; stamp: string; n: number }> = [];
    for (const entry of await fs.promises.readdir(folder, { withFileTypes: true })) {
      const match = entry.isFile() && entry.name !== written ? BACKUP_FILE.exec(entry.name) : null;
      if (!match) continue;
      const stat = await fs.promises.stat(path.join(folder, entry.name)).catch(() => null);
      if (stat) ours.push({ name: entry.name, time: stat.mtimeMs, stamp: match[1], n: Number(match[2] ?? 1) });
    }
    // Newest first; files of the same moment by the time in their names, then their number.
    ours.sort((a, b) => b.time - a.time || (a.stamp < b.stamp ? 1 : a.stamp > b.stamp ? -1 : 0) || b.n - a.n);
    for (const old of ours.slice(keepLast - 1)) await fs.promises.rm(path.join(folder, old.name), { force: true });
  }
}
