// The records the backend keeps. Fields beyond the named ones belong to the UI and are
// kept as they come: records are merged field by field, never rebuilt.

export type Fields = Record<string, unknown>;

export type PinnedButtonRef =
  | string
  | {
      buttonId: string;
      sourcePageId?: string;
      sourcePlacementSize?: unknown;
      sourcePlacementPosition?: unknown;
    };

export interface Profile extends Fields {
  id: string;
  name: string;
  pages: string[];
  pinnedButtons: PinnedButtonRef[];
}

export interface Button extends Fields {
  id: string;
  profileId?: string;
}

export interface Placement extends Fields {
  id: string;
  button: Fields;
  position: { x: number; y: number };
  size: { width: number; height: number };
}

export interface Page extends Fields {
  id: string;
  profileId: string;
  buttons: Placement[];
  tags: unknown[];
  unpinnedButtonIds: string[];
  pinnedOverrides: Record<string, Fields>;
}

export interface Repo extends Fields {
  id: string;
  label: string;
  path: string;
}

export interface Device extends Fields {
  id: string;
  name: string;
}

export interface Records {
  profiles: Profile[];
  pages: Page[];
  buttons: Button[];
  repos: Repo[];
  activeRepoId: string | null;
  devices: Device[];
  eliteJournalPath: string | null;
}

export function emptyRecords(): Records {
  return { profiles: [], pages: [], buttons: [], repos: [], activeRepoId: null, devices: [], eliteJournalPath: null };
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
      tags: Array.isArray(p.tags) ? p.tags : [],
      unpinnedButtonIds: listOf(p.unpinnedButtonIds, (x): x is string => typeof x === "string"),
      pinnedOverrides: isObject(p.pinnedOverrides) ? (p.pinnedOverrides as Record<string, Fields>) : {},
    }));
  records.buttons = listOf(src.buttons, hasId) as Button[];
  records.repos = listOf(src.repos, hasId) as Repo[];
  records.activeRepoId = typeof src.activeRepoId === "string" ? src.activeRepoId : null;
  records.devices = listOf(src.devices, hasId) as Device[];
  records.eliteJournalPath = typeof src.eliteJournalPath === "string" ? src.eliteJournalPath : null;
  return records;
}
