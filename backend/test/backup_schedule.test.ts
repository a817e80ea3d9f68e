// The backup task on its own, in this process: which backups a run keeps, what a kill left,
// how a failed run is told, and which %NAME% references a folder may use.

import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { Readable } from "node:stream";
import { describe, test } from "node:test";
import { BACKUP_TASK_NAME } from "../../protocol";
import { BackupScheduler, ScheduleRefused, resolveBackupFolder } from "../src/backup_schedule";

function folder(): string {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "vantel-backup-test-"));
  process.on("exit", () => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// A scheduler whose backups hold `content`, with its task made for `backupDir`.
async function scheduler(backupDir: string, keepLast: number, content = "zip bytes"): Promise<BackupScheduler> {
  const s = new BackupScheduler({ dataDir: folder(), bundle: () => Readable.from([Buffer.from(content)]) });
  s.start();
  await s.create({ frequency: "DAILY", time: "03:00", backupDir, keepLast, taskName: BACKUP_TASK_NAME });
  s.stop();
  return s;
}

function place(dir: string, name: string, when: Date): void {
  fs.writeFileSync(path.join(dir, name), "old");
  fs.utimesSync(path.join(dir, name), when, when);
}

const DAY = 24 * 3600 * 1000;

const lastResult = (s: BackupScheduler) => (s.status(BACKUP_TASK_NAME) as { lastResult?: string }).lastResult;

describe("a backup run", () => {
  test("keeps its new backup and the newest older ones by the time they were written, whatever their names", async () => {
    // Names that sort as text before or after the new one: "-2" before "", "-10" before "-9".
    const cases: Array<{ keepLast: number; old: Array<[string, number]>; kept: string[] }> = [
      { keepLast: 1, old: [["vantel-backup-2099-01-01_00-00-00.zip", 30]], kept: [] },
      { keepLast: 2, old: [["vantel-backup-2099-01-01_00-00-00.zip", 30], ["vantel-backup-2000-01-01_00-00-00.zip", 1]], kept: ["vantel-backup-2000-01-01_00-00-00.zip"] },
      {
        keepLast: 2,
        old: [["vantel-backup-2020-01-01_00-00-00-9.zip", 5], ["vantel-backup-2020-01-01_00-00-00-10.zip", 5], ["vantel-backup-2020-01-01_00-00-00.zip", 5]],
        kept: ["vantel-backup-2020-01-01_00-00-00-10.zip"],
      },
    ];
    for (const { keepLast, old, kept } of cases) {
      const dir = folder();
      // One clock reading for all, so files of the same age carry the very same time.
      const now = Date.now();
      for (const [name, daysAgo] of old) place(dir, name, new Date(now - daysAgo * DAY));
      fs.writeFileSync(path.join(dir, "notes.txt"), "mine");
      const s = await scheduler(dir, keepLast, "the new one");
      await s.run();
      assert.equal(lastResult(s), "success");
      const backups = fs.readdirSync(dir).filter((n) => n.startsWith("vantel-backup-"));
      const fresh = backups.filter((n) => fs.readFileSync(path.join(dir, n), "utf8") === "the new one");
      assert.equal(fresh.length, 1, JSON.stringify(backups));
      assert.deepEqual(backups.filter((n) => !fresh.includes(n)).sort(), [...kept].sort(), `keepLast ${keepLast}`);
      assert.ok(fs.existsSync(path.join(dir, "notes.txt")));
    }
  });

  test("a backup of the same second as an older file of that name gets its own name and stays", async () => {
    const dir = folder();
    const s = await scheduler(dir, 1, "first");
    await s.run();
    const [first] = fs.readdirSync(dir);
    fs.utimesSync(path.join(dir, first), new Date(Date.now() - DAY), new Date(Date.now() - DAY));
    // The clock goes back to the first run's second: the new backup is named "...-2.zip".
    const s2 = new BackupScheduler({ dataDir: folder(), bundle: () => Readable.from([Buffer.from("second")]) });
    s2.start();
    const stamp = /(\d{4})-(\d{2})-(\d{2})_(\d{2})-(\d{2})-(\d{2})/.exec(first)!.slice(1).map(Number);
    s2.setClockOffset(new Date(stamp[0], stamp[1] - 1, stamp[2], stamp[3], stamp[4], stamp[5], 500).getTime() - Date.now());
    await s2.create({ frequency: "DAILY", time: "03:00", backupDir: dir, keepLast: 1, taskName: BACKUP_TASK_NAME });
    s2.stop();
    await s2.run();
    const left = fs.readdirSync(dir);
    assert.deepEqual(left, [first.replace(/\.zip$/, "-2.zip")]);
    assert.equal(fs.readFileSync(path.join(dir, left[0]), "utf8"), "second");
  });

  test("clears the hidden file a run cut short by a kill left, and no other", async () => {
    const dir = folder();
    const left = ".vantel-backup-2026-05-14_03-00-00.zip.0a1b2c3d.partial";
    fs.writeFileSync(path.join(dir, left), "half a zip");
    fs.writeFileSync(path.join(dir, ".other.partial"), "not ours");
    const s = await scheduler(dir, 5);
    await s.run();
    const names = fs.readdirSync(dir);
    assert.ok(!names.includes(left), names.join());
    assert.ok(names.includes(".other.partial"));
    assert.equal(names.filter((n) => /^vantel-backup-.*\.zip$/.test(n)).length, 1);
  });

  test("a failed run tells in words what failed", async () => {
    const dir = folder();
    const blocker = path.join(dir, "a-file");
    fs.writeFileSync(blocker, "not a folder");
    const long = path.join(dir, "n".repeat(300));
    const cases: Array<[string, string]> = [
      [path.join(blocker, "inside"), `The backup folder ${path.join(blocker, "inside")} could not be made: a file stands in its way (${blocker})`],
      [long, `The backup folder ${long} could not be made: a name in the path is too long for the file system`],
    ];
    for (const [backupDir, text] of cases) {
      const s = await scheduler(backupDir, 5);
      await s.run();
      assert.equal(lastResult(s), text);
    }
  });
});

describe("a backup folder's %NAME% references", () => {
  test("expand only variables the environment really holds", () => {
    const env = { HOME: "/home/ada", BACKUPS: "/srv/backups" };
    assert.equal(resolveBackupFolder("%BACKUPS%\\vantel", env, "linux"), "/srv/backups/vantel");
    assert.equal(resolveBackupFolder("%USERPROFILE%\\Documents", env, "linux"), "/home/ada/Documents");
    assert.equal(resolveBackupFolder("%backups%\\x", { Backups: "C:\\b" }, "win32"), "C:\\b\\x");
    for (const name of ["constructor", "__proto__", "toString", "hasOwnProperty", "valueOf"]) {
      for (const platform of ["linux", "win32"] as const) {
        assert.throws(
          () => resolveBackupFolder(`%${name}%\\x`, platform === "linux" ? process.env : env, platform),
          (err: unknown) => err instanceof ScheduleRefused && err.message === `The backup folder names %${name}%, which is not set on this PC`,
          `${name} on ${platform}`,
        );
      }
    }
  });
});
