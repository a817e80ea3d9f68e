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
}

export function emptyRecords(): Records {
  return { profiles: [], pages: [], buttons: [], repos: [], activeRepoId: null, devices: [], eliteJournalPath: null, windowPresets: [] };
}

export function isObject(value: unknown): value is Fields {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function listOf<T>(value: unknown, keep: (item: unknown) => item is T): T[] {
  return Array.isArray(value) ? value.filter(keep) : [];
}

function hasId(item: unknown): item is Fields & { id: string } {
  return isObject(item) && typeof item.id === "string" && item.id !== "";
}

// Fills in what an older or hand-edited file may lack, so the handlers can rely on it.
export function normaliseRecords(raw: unknown): Records {
  const src = isObject(raw) ? raw : {};
  const records = emptyRecords();
  records.profiles = listOf(src.profiles, hasId).map((p) => ({
    ...p,
    name: typeof p.name === "string" ? p.name : "",
    pages: listOf(p.pages, (x): x is string => typeof x === "string"),
    pinnedButtons: Array.isArray(p.pinnedButtons) ? (p.pinnedButtons as PinnedButtonRef[]) : [],
  }));
  records.pages = listOf(src.pages, hasId)
    .filter((p) => typeof p.profileId === "string")
    .map((p) => ({
      ...p,
      profileId: p.profileId as string,
      buttons: listOf(p.buttons, hasId) as Placement[],
      tags: (Array.isArray(p.tags) ? p.tags : []) as string[],
      unpinnedButtonIds: listOf(p.unpinnedButtonIds, (x): x is string => typeof x === "string"),
      pinnedOverrides: isObject(p.pinnedOverrides) ? (p.pinnedOverrides as Page["pinnedOverrides"]) : {},
    }));
  records.buttons = listOf(src.buttons, hasId) as Button[];
  records.repos = listOf(src.repos, hasId) as Repo[];
  records.activeRepoId = typeof src.activeRepoId === "string" ? src.activeRepoId : null;
  records.devices = listOf(src.devices, hasId) as Device[];
  records.eliteJournalPath = typeof src.eliteJournalPath === "string" ? src.eliteJournalPath : null;
  records.windowPresets = listOf(src.windowPresets, hasId).map((p) => ({ ...p, name: typeof p.name === "string" ? p.name : "" }));
  return records;
}
