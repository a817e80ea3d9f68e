// The records the backend keeps. Fields beyond the named ones belong to the UI and are
// kept as they come: records are merged field by field, never rebuilt.

import type * as wire from "../../protocol";

export type Fields = Record<string, unknown>;

// The records as the contract declares them, with the fields this backend
// always fills in (see normaliseRecords) required.
export type PinnedButtonRef = wire.PinnedButtonRef;

export interface Profile extends wire.Profile {
  name: string;
  pages: string[];
  pinnedButtons: PinnedButtonRef[];
}

export type Button = wire.Button;

export interface Placement extends wire.Placement {
  position: wire.Position;
  size: wire.Size;
}

export interface Page extends wire.Page {
  buttons: Placement[];
  tags: string[];
  unpinnedButtonIds: string[];
  pinnedOverrides: Record<string, wire.PinnedOverride>;
}

export type Repo = wire.Repo;

export type Device = wire.Device;

export type WindowPreset = wire.WindowPreset;

export interface Records {
  profiles: Profile[];
  pages: Page[];
  buttons: Button[];
  repos: Repo[];
  activeRepoId: string | null;
  devices: Device[];
  eliteJournalPath: string | null;
  windowPresets: WindowPreset[];
  screensaver: wire.ScreensaverConfig;
}

const DEFAULT_SCREENSAVER: wire.ScreensaverConfig = { idleTimeoutMinutes: null, screensaverAssetId: null };
const IDLE_MINUTES: readonly unknown[] = [null, 1, 2, 5, 10];

export function emptyRecords(): Records {
  return { profiles: [], pages: [], buttons: [], repos: [], activeRepoId: null, devices: [], eliteJournalPath: null, windowPresets: [], screensaver: { ...DEFAULT_SCREENSAVER } };
}

export function isObject(value: unknown): value is Fields {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function hasId(item: unknown): item is Fields & { id: string } {
  return isObject(item) && typeof item.id === "string" && item.id !== "";
}

const isText = (x: unknown): x is string => typeof x === "string";

// The fields of the records file this version reads; anything else beside them is lost.
const KNOWN_FIELDS = new Set(["profiles", "pages", "buttons", "repos", "activeRepoId", "devices", "eliteJournalPath", "windowPresets", "screensaver", "journalThrough"]);

// What reading a file drops (told by what it was, with how often) and whether it had to fill
// anything in: a file read without either is exactly what this version writes.
class Reading {
  readonly dropped = new Map<string, number>();
  filled = false;

  drop(what: string, count = 1): void {
    if (count > 0) this.dropped.set(what, (this.dropped.get(what) ?? 0) + count);
  }

  // A list of items that `keep` holds to; `what` names an item dropped from it.
  list<T>(value: unknown, name: string, keep: (item: unknown) => item is T, what: string): T[] {
    if (value === undefined) {
      this.filled = true;
      return [];
    }
    if (!Array.isArray(value)) {
      this.drop(`${name} stored as something other than a list`);
      return [];
    }
    // Most often every item holds: the list is then taken as it is, not copied.
    if (value.every(keep)) return value as T[];
    const kept = value.filter(keep);
    this.drop(what, value.length - kept.length);
    return kept;
  }

  // A field that must be of a shape; one missing is filled in, one of another shape dropped.
  field<T>(value: unknown, ok: (v: unknown) => boolean, fallback: T, what: string): T {
    if (value === undefined) this.filled = true;
    else if (ok(value)) return value as T;
    else this.drop(what);
    return fallback;
  }

  get losses(): string[] {
    return [...this.dropped].map(([what, n]) => (n === 1 ? what : `${what} (${n} times)`));
  }
}

export interface ReadRecords {
  records: Records;
  // What the file held that these records cannot: each told once, with its count.
  dropped: string[];
  // The file held exactly these records, nothing filled in, nothing dropped.
  exact: boolean;
}

// Fills in what an older or hand-edited file may lack, so the handlers can rely on it, and
// tells what of it had to be dropped.
export function readRecordsFile(raw: unknown): ReadRecords {
  const r = new Reading();
  if (!isObject(raw)) r.drop("records that are not an object");
  const src = isObject(raw) ? raw : {};
  for (const key of Object.keys(src)) if (!KNOWN_FIELDS.has(key)) r.drop(`the field "${key.length > 40 ? `${key.slice(0, 40)}...` : key}", which this version does not know`);
  const records = emptyRecords();
  records.profiles = r.list(src.profiles, "profiles", hasId, "a profile without an id").map((p) => ({
    ...p,
    name: r.field(p.name, isText, "", "a profile name that is not text"),
    pages: r.list(p.pages, "a profile's pages", isText, "a page id that is not text"),
    pinnedButtons: r.field(p.pinnedButtons, Array.isArray, [] as PinnedButtonRef[], "a profile's pinnedButtons that are not a list"),
  }));
  records.pages = r
    .list(src.pages, "pages", hasId, "a page without an id")
    .filter((p) => typeof p.profileId === "string" || (r.drop("a page without a profileId"), false))
    .map((p) => ({
      ...p,
      profileId: p.profileId as string,
      buttons: r.list(p.buttons, "a page's buttons", hasId, "a placed button without an id") as Placement[],
      tags: r.field(p.tags, Array.isArray, [] as string[], "a page's tags that are not a list"),
      unpinnedButtonIds: r.list(p.unpinnedButtonIds, "a page's unpinnedButtonIds", isText, "a hidden pin id that is not text"),
      pinnedOverrides: r.field(p.pinnedOverrides, isObject, {} as Page["pinnedOverrides"], "a page's pinnedOverrides that are not an object"),
    }));
  records.buttons = r.list(src.buttons, "buttons", hasId, "a button without an id") as Button[];
  records.repos = r.list(src.repos, "repos", hasId, "a repository without an id") as Repo[];
  records.activeRepoId = r.field(src.activeRepoId, (v) => v === null || isText(v), null, "an activeRepoId that is not text");
  records.devices = r.list(src.devices, "devices", hasId, "a device without an id") as Device[];
  records.eliteJournalPath = r.field(src.eliteJournalPath, (v) => v === null || isText(v), null, "an eliteJournalPath that is not text");
  records.windowPresets = r
    .list(src.windowPresets, "windowPresets", hasId, "a window preset without an id")
    .map((p) => ({ ...p, name: r.field(p.name, isText, "", "a window preset name that is not text") }));
  const saver = r.field(src.screensaver, isObject, {} as Fields, "a screensaver setting that is not an object");
  records.screensaver = {
    idleTimeoutMinutes: r.field(saver.idleTimeoutMinutes, (v) => IDLE_MINUTES.includes(v), null, "a screensaver idleTimeoutMinutes it does not know"),
    screensaverAssetId: r.field(saver.screensaverAssetId, (v) => v === null || isText(v), null, "a screensaverAssetId that is not text"),
  };
  return { records, dropped: r.losses, exact: !r.filled && r.dropped.size === 0 };
}

export function normaliseRecords(raw: unknown): Records {
  return readRecordsFile(raw).records;
}
