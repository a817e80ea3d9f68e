// Importing a configuration bundle: the analysis compares every item of the bundle
// with what this PC holds (new, identical, different, or invalid), and the apply
// writes what the user chose, per item or by the default mode. References follow the
// items they name to where they landed (a duplicated profile takes its bundle pages
// and buttons along); what would name a record of another profile, or nothing, is
// dropped, so the records keep the shape every request keeps.

import fs from "node:fs";
import path from "node:path";
import { createHash, randomBytes } from "node:crypto";
import type {
  BundleCounts,
  BundleKind,
  BundleManifest,
  ImportAnalysis,
  ImportError,
  ImportItem,
  ImportItemAction,
  ImportMode,
  ImportResult,
  ImportScript,
  ImportSelections,
  PageGroup,
} from "../../protocol";
import { NAME_MAX_LENGTH } from "../../protocol";
import { buttonSchema, pageSchema, profileSchema, type Check } from "../../schemas";
import { BUNDLE_FORMAT, BundleReader, BundleRefused, MANIFEST_ENTRY, PACK_FILE, PackEntry, RECORD_ENTRIES } from "./config_bundle";
import { ContentLibrary, isContentFileName, isContentType, isPlainName } from "./content_library";
import { MAX_RECORD_BYTES } from "./limits";
import { payloadProblem } from "./payload_check";
import { RecordFile, syncFolderSync } from "./record_file";
import { Button, Fields, Page, PinnedButtonRef, Profile, Records, isObject } from "./records";
import { RequestError, newId } from "./request_kit";
import { pinnedId, settlePageOrder } from "./requests/lookups";

type RecordKind = "profiles" | "pages" | "buttons";

interface Candidate {
  id: string;
  name: string;
  record: Fields | null;
  error?: string;
}

interface PackCandidate {
  id: string;
  type: string;
  packId: string;
  name: string;
  files: PackEntry[];
  digests: Map<string, string>;
}

export interface ParsedBundle {
  manifest: BundleManifest;
  profiles: Candidate[];
  pages: Candidate[];
  buttons: Candidate[];
  packs: PackCandidate[];
}

const SCHEMAS: Record<RecordKind, Check<unknown>> = { profiles: profileSchema, pages: pageSchema, buttons: buttonSchema };
const SINGULAR: Record<RecordKind, string> = { profiles: "profile", pages: "page", buttons: "button" };

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function itemName(kind: RecordKind, record: Fields): string {
  if (kind === "buttons") return text(record.label).trim() || text(record.labelTemplate).trim() || text(record.id);
  return text(record.name).trim() || text(record.id);
}

// Equal as JSON: keys in any order, a key whose value is undefined as absent. Walks no
// deeper than the shallower side, and an imported record is at most 64 levels deep.
function sameJson(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  if (Array.isArray(a) || Array.isArray(b)) {
    if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length) return false;
    return a.every((item, i) => sameJson(item, b[i]));
  }
  const aKeys = Object.keys(a).filter((k) => (a as Fields)[k] !== undefined);
  const bKeys = Object.keys(b).filter((k) => (b as Fields)[k] !== undefined);
  if (aKeys.length !== bKeys.length) return false;
  return aKeys.every((k) => Object.prototype.hasOwnProperty.call(b, k) && sameJson((a as Fields)[k], (b as Fields)[k]));
}

function candidates(kind: RecordKind, raw: unknown): Candidate[] {
  if (raw === undefined) return [];
  if (!Array.isArray(raw)) throw new BundleRefused(`${RECORD_ENTRIES[kind]} in the bundle is not a list`);
  const seen = new Set<string>();
  return raw.map((record, i): Candidate => {
    const fallbackId = `${kind}[${i}]`;
    if (!isObject(record)) return { id: fallbackId, name: fallbackId, record: null, error: `Not a ${SINGULAR[kind]}` };
    const id = typeof record.id === "string" && record.id !== "" ? record.id : null;
    const name = itemName(kind, record) || fallbackId;
    if (id === null) return { id: fallbackId, name, record: null, error: `The ${SINGULAR[kind]} has no id` };
    if (seen.has(id)) return { id, name, record: null, error: `The ${SINGULAR[kind]} appears twice in the bundle` };
    seen.add(id);
    // First, as every later step walks the record: one nested too deeply would overflow them.
    const unsafe = payloadProblem(record, Number.POSITIVE_INFINITY);
    if (unsafe) return { id, name, record: null, error: `The ${SINGULAR[kind]} cannot be imported: ${unsafe.replace(/^The request/, "it")}` };
    const problem = SCHEMAS[kind].problem(record, "");
    if (problem) return { id, name, record: null, error: problem };
    if (kind !== "profiles" && (typeof record.profileId !== "string" || record.profileId === "")) {
      return { id, name, record: null, error: `The ${SINGULAR[kind]} names no profile` };
    }
    if (Buffer.byteLength(JSON.stringify(record)) > MAX_RECORD_BYTES) {
      return { id, name, record: null, error: `The ${SINGULAR[kind]} is larger than 2 MB` };
    }
    return { id, name, record };
  });
}

async function packCandidates(reader: BundleReader): Promise<PackCandidate[]> {
  const packs: PackCandidate[] = [];
  for (const [id, files] of reader.packs()) {
    const [type, packId] = id.split("/");
    const digests = new Map<string, string>();
    let name = packId;
    for (const file of files) {
      digests.set(file.name, await reader.digest(file.entry));
      if (file.name === PACK_FILE) {
        const meta = await reader.json(file.entry.fileName).catch(() => undefined);
        if (isObject(meta) && typeof meta.name === "string" && meta.name.trim() !== "") name = meta.name;
      }
    }
    packs.push({ id, type, packId, name, files, digests });
  }
  return packs.sort((a, b) => a.id.localeCompare(b.id));
}

/** Reads what a bundle holds; one that is not a Vantel bundle is refused. */
export async function readBundle(reader: BundleReader): Promise<ParsedBundle> {
  const manifest = await reader.json(MANIFEST_ENTRY);
  if (!isObject(manifest) || manifest.format !== BUNDLE_FORMAT) {
    throw new BundleRefused("The file is not a Vantel bundle: it has no Vantel manifest");
  }
  const profiles = candidates("profiles", await reader.json(RECORD_ENTRIES.profiles));
  const pages = candidates("pages", await reader.json(RECORD_ENTRIES.pages));
  const buttons = candidates("buttons", await reader.json(RECORD_ENTRIES.buttons));
  const packs = await packCandidates(reader);
  const counts: BundleCounts = { profiles: profiles.length, pages: pages.length, buttons: buttons.length, contentPacks: packs.length };
  return { manifest: { vantelVersion: text(manifest.vantelVersion) || "unknown", counts }, profiles, pages, buttons, packs };
}

// ---- scripts ----

// The scripts a button (or a placement's copy, or an override's part) runs: its own
// action, its state B's, and the script steps of their macros.
export function scriptsOf(button: unknown): string[] {
  if (!isObject(button)) return [];
  const faceScripts = (face: unknown): string[] => {
    if (!isObject(face)) return [];
    const config = isObject(face.actionConfig) ? face.actionConfig : {};
    if (face.action === "script") return [text(config.script)];
    if (face.action === "macro" && Array.isArray(config.steps)) {
      return config.steps.filter((step) => isObject(step) && step.type === "script").map((step) => text((step as Fields).script));
    }
    return [];
  };
  return [...faceScripts(button), ...faceScripts(button.toggleButtonB)];
}

function bundleScripts(bundle: ParsedBundle): ImportScript[] {
  const scripts: ImportScript[] = [];
  const seen = new Set<string>();
  const add = (button: Fields) => {
    const id = text(button.id);
    if (seen.has(id)) return;
    const found = scriptsOf(button);
    if (found.length === 0) return;
    seen.add(id);
    const buttonName = text(button.label).trim() || text(button.name).trim();
    for (const script of found) scripts.push({ id, buttonName, script });
  };
  for (const c of bundle.buttons) if (c.record) add(c.record);
  for (const c of bundle.pages) {
    if (!c.record || !Array.isArray(c.record.buttons)) continue;
    for (const placement of c.record.buttons) if (isObject(placement) && isObject(placement.button)) add(placement.button);
  }
  return scripts;
}

// ---- analysis ----

function localPackDigests(library: ContentLibrary, type: string, packId: string): Map<string, string> | null {
  const dir = path.join(library.root, type, packId);
  let entries: fs.Dirent[];
  try {
    if (!fs.realpathSync(dir).startsWith(fs.realpathSync(library.root) + path.sep)) return null;
    entries = fs.readdirSync(dir, { withFileTypes: true });
  } catch {
    return null;
  }
  const digests = new Map<string, string>();
  for (const e of entries) {
    if (!e.isFile() || (e.name !== PACK_FILE && !isContentFileName(e.name))) continue;
    digests.set(e.name, createDigest(fs.readFileSync(path.join(dir, e.name))));
  }
  return digests;
}

function createDigest(data: Buffer): string {
  return createHash("sha256").update(data).digest("hex");
}

function sameDigests(a: Map<string, string>, b: Map<string, string>): boolean {
  if (a.size !== b.size) return false;
  for (const [name, digest] of a) if (b.get(name) !== digest) return false;
  return true;
}

function recordAction(local: ReadonlyMap<string, Fields>, candidate: Candidate): { action: ImportItemAction; error?: string } {
  if (!candidate.record) return { action: "invalid", error: candidate.error };
  const here = local.get(candidate.id);
  if (!here) return { action: "new" };
  return { action: sameJson(candidate.record, here) ? "identical" : "overwrite" };
}

function byId(list: readonly Fields[]): Map<string, Fields> {
  return new Map(list.map((r) => [r.id as string, r]));
}

export function analyse(bundle: ParsedBundle, records: Readonly<Records>, library: ContentLibrary): ImportAnalysis {
  const importable = new Set(bundle.profiles.filter((c) => c.record).map((c) => c.id));
  const here = new Set(records.profiles.map((p) => p.id));
  const items = (kind: RecordKind): ImportItem[] => {
    const local = byId(records[kind] as readonly Fields[]);
    return bundle[kind].map((c) => {
      let { action, error } = recordAction(local, c);
      if (kind !== "profiles" && c.record) {
        const profileId = c.record.profileId as string;
        if (!importable.has(profileId) && !here.has(profileId)) {
          action = "invalid";
          error = "Its profile is neither in the bundle nor on this PC";
        }
      }
      return { id: c.id, name: c.name, action, ...(error ? { error } : {}) };
    });
  };
  const contentPacks: ImportItem[] = bundle.packs.map((p) => {
    const local = localPackDigests(library, p.type, p.packId);
    const action: ImportItemAction = local === null ? "new" : sameDigests(local, p.digests) ? "identical" : "overwrite";
    return { id: p.id, name: p.name, action };
  });
  return {
    success: true,
    manifest: bundle.manifest,
    conflicts: { profiles: items("profiles"), pages: items("pages"), buttons: items("buttons"), contentPacks },
    scripts: bundleScripts(bundle),
  };
}

// ---- apply ----

type Outcome = "write" | "overwrite" | "duplicate" | "skip" | "invalid";

function outcome(item: ImportItem, mode: ImportMode, selections: ImportSelections): Outcome {
  if (item.action === "new") return "write";
  if (item.action === "identical") return "skip";
  if (item.action === "invalid") return "invalid";
  const chosen = Object.prototype.hasOwnProperty.call(selections, item.id) ? selections[item.id] : mode;
  return chosen === "overwrite" ? "overwrite" : chosen === "duplicate" ? "duplicate" : "skip";
}

export interface ApplyTally extends Omit<ImportResult, "success"> {
  /** Records written or changed, for the pushes that tell the clients. */
  changed: { profiles: Profile[]; pages: Page[]; buttons: Button[] };
  /** Ids of the records that are new here (the store hands results back as plain data). */
  created: string[];
}

const COPY_MARK = " (copy)";

// A copy's name stays within what a name may hold: a long original is cut to make room.
function copyName(value: unknown): string | undefined {
  if (typeof value !== "string" || value === "") return undefined;
  const chars = [...value];
  const room = NAME_MAX_LENGTH - COPY_MARK.length;
  return `${chars.length > room ? chars.slice(0, room).join("").trimEnd() : value}${COPY_MARK}`;
}

function placedButtonId(placement: Fields): string | undefined {
  return isObject(placement.button) && typeof placement.button.id === "string" ? placement.button.id : undefined;
}

/**
 * Writes the records the user chose into `records` (a draft of the store).
 * `analysis` is the analysis of this bundle against these records.
 */
export function applyRecords(
  bundle: ParsedBundle,
  analysis: ImportAnalysis,
  records: Records,
  mode: ImportMode,
  selections: ImportSelections,
  allowScripts: boolean,
): ApplyTally {
  const tally: ApplyTally = { applied: 0, skipped: 0, duplicated: 0, errors: [], changed: { profiles: [], pages: [], buttons: [] }, created: [] };
  const errors: ImportError[] = tally.errors;
  // Where each bundle id landed: its own id, a new one (duplicates), or nowhere.
  const landed: Record<RecordKind, Map<string, string>> = { profiles: new Map(), pages: new Map(), buttons: new Map() };
  const written: Record<RecordKind, Set<string>> = { profiles: new Set(), pages: new Set(), buttons: new Set() };
  const movedPages = new Set<string>();
  const movedButtons = new Set<string>();

  // Where each record that was here stands in its list: lists only grow below, so the
  // places hold. Read once, as every lookup through the draft would walk the list.
  const places: Record<RecordKind, Map<string, number>> = {
    profiles: new Map(records.profiles.map((r, i) => [r.id, i])),
    pages: new Map(records.pages.map((r, i) => [r.id, i])),
    buttons: new Map(records.buttons.map((r, i) => [r.id, i])),
  };
  const profileFor = (bundleProfileId: string): string | undefined =>
    landed.profiles.get(bundleProfileId) ?? (places.profiles.has(bundleProfileId) ? bundleProfileId : undefined);

  const place = (kind: RecordKind) => {
    analysis.conflicts[kind].forEach((item, i) => {
      const candidate = bundle[kind][i];
      const decided = outcome(item, mode, selections);
      if (decided === "invalid" || !candidate.record) {
        errors.push({ id: item.id, message: item.error ?? `The ${SINGULAR[kind]} cannot be imported` });
        if (places[kind].has(item.id)) landed[kind].set(item.id, item.id);
        return;
      }
      if (decided === "skip") {
        tally.skipped++;
        landed[kind].set(item.id, item.id);
        return;
      }
      // The bundle's own parse, read by nothing after this: it becomes the record.
      const record: Fields = candidate.record;
      if (kind === "buttons" && !allowScripts && scriptsOf(record).length > 0) {
        errors.push({ id: item.id, message: "Not imported: it runs a script, and importing scripts was not allowed" });
        return;
      }
      if (kind === "pages" && !allowScripts) withoutScripts(record);
      if (kind !== "profiles") {
        const owner = profileFor(record.profileId as string);
        if (owner === undefined) {
          errors.push({ id: item.id, message: "Its profile was not imported" });
          return;
        }
        record.profileId = owner;
      }
      const list = records[kind] as Fields[];
      if (decided === "duplicate") {
        record.id = newId();
        const renamed = copyName(kind === "buttons" ? undefined : record.name);
        if (renamed) record.name = renamed;
        list.push(record);
        tally.duplicated++;
        tally.created.push(record.id as string);
      } else {
        const at = places[kind].get(item.id) ?? -1;
        if (at >= 0) {
          const before = list[at];
          if (kind === "pages" && before.profileId !== record.profileId) movedPages.add(item.id);
          if (kind === "buttons" && before.profileId !== record.profileId) movedButtons.add(item.id);
          list[at] = record;
        } else {
          list.push(record);
          tally.created.push(item.id);
        }
      }
      tally.applied++;
      landed[kind].set(item.id, record.id as string);
      written[kind].add(record.id as string);
    });
  };

  // Profiles first: pages and buttons need to know where their profile went.
  place("profiles");
  for (const profile of records.profiles) {
    if (!written.profiles.has(profile.id)) continue;
    profile.name = typeof profile.name === "string" ? profile.name : "";
    profile.pages = Array.isArray(profile.pages) ? profile.pages.filter((id) => typeof id === "string") : [];
    profile.pinnedButtons = Array.isArray(profile.pinnedButtons) ? profile.pinnedButtons : [];
  }
  place("buttons");
  place("pages");
  // What every handler relies on a page to have.
  for (const page of records.pages) {
    if (!written.pages.has(page.id)) continue;
    page.buttons = Array.isArray(page.buttons) ? page.buttons.filter((p) => isObject(p) && typeof p.id === "string") : [];
    page.tags = Array.isArray(page.tags) ? page.tags : [];
    page.unpinnedButtonIds = Array.isArray(page.unpinnedButtonIds) ? page.unpinnedButtonIds.filter((id) => typeof id === "string") : [];
    page.pinnedOverrides = isObject(page.pinnedOverrides) ? page.pinnedOverrides : {};
  }

  const buttonOwner = new Map(records.buttons.map((b) => [b.id, b.profileId]));
  const pageOwner = new Map(records.pages.map((p) => [p.id, p.profileId]));
  const pagesOf = new Map<string, Set<string>>();
  for (const [pageId, owner] of pageOwner) {
    const own = pagesOf.get(owner) ?? new Set<string>();
    own.add(pageId);
    pagesOf.set(owner, own);
  }
  const mapButton = (id: string) => landed.buttons.get(id) ?? id;
  const mapPage = (id: string) => landed.pages.get(id) ?? id;

  // A page's references follow the buttons to where they landed and name only its own profile's library.
  // Says whether anything changed, which a page that is written anyway need not know.
  const settlePage = (page: Page, remap: boolean): boolean => {
    const own = (id: string) => buttonOwner.get(id) === page.profileId;
    const before = [page.buttons, page.unpinnedButtonIds, page.pinnedOverrides];
    page.buttons = page.buttons
      .map((placement) => {
        const id = placedButtonId(placement);
        if (!remap || id === undefined || !isObject(placement.button)) return placement;
        return { ...placement, button: { ...placement.button, id: mapButton(id), profileId: page.profileId } } as typeof placement;
      })
      .filter((placement) => own(placedButtonId(placement) ?? ""));
    page.unpinnedButtonIds = [...new Set(page.unpinnedButtonIds.map((id) => (remap ? mapButton(id) : id)))].filter(own);
    page.pinnedOverrides = Object.fromEntries(
      Object.entries(page.pinnedOverrides)
        .map(([id, override]) => [remap ? mapButton(id) : id, override] as const)
        .filter(([id]) => own(id)),
    );
    return remap || !sameJson([page.buttons, page.unpinnedButtonIds, page.pinnedOverrides], before);
  };

  // A profile's pins and page groups follow the same way; a pin's source page outside the profile is forgotten.
  const settleProfile = (profile: Profile, remap: boolean, references: boolean): boolean => {
    const before = [profile.pinnedButtons, profile.pageGroups, profile.pages];
    const wanted = remap ? profile.pages.map(mapPage) : profile.pages;
    settlePageOrder(records, profile, wanted, pagesOf.get(profile.id) ?? new Set());
    if (references) settleProfileReferences(profile, remap);
    return remap || !sameJson([profile.pinnedButtons, profile.pageGroups, profile.pages], before);
  };

  const settleProfileReferences = (profile: Profile, remap: boolean): void => {
    const ownButton = (id: string | undefined) => id !== undefined && buttonOwner.get(id) === profile.id;
    const ownPage = (id: string) => pageOwner.get(id) === profile.id;
    profile.pinnedButtons = profile.pinnedButtons
      .map((ref): PinnedButtonRef => {
        if (!remap) return ref;
        if (typeof ref === "string") return mapButton(ref);
        if (!isObject(ref)) return ref;
        const mapped: Fields = { ...ref };
        if (typeof ref.buttonId === "string") mapped.buttonId = mapButton(ref.buttonId);
        if (typeof ref.sourcePageId === "string") mapped.sourcePageId = mapPage(ref.sourcePageId);
        return mapped as PinnedButtonRef;
      })
      .filter((ref) => ownButton(pinnedId(ref)))
      .map((ref) => {
        if (!isObject(ref) || typeof ref.sourcePageId !== "string" || ownPage(ref.sourcePageId)) return ref;
        const { sourcePageId: _gone, ...kept } = ref;
        return kept as PinnedButtonRef;
      });
    if (Array.isArray(profile.pageGroups)) {
      const grouped = new Set<string>();
      profile.pageGroups = profile.pageGroups.map((group: PageGroup) => {
        if (!isObject(group) || !Array.isArray(group.pageIds)) return group;
        const pageIds = group.pageIds
          .map((id) => (remap ? mapPage(id) : id))
          .filter((id) => {
            if (!ownPage(id) || grouped.has(id)) return false;
            grouped.add(id);
            return true;
          });
        return { ...group, pageIds };
      });
    }
  };

  const changedPages = new Set<string>();
  const changedProfiles = new Set<string>();
  for (const page of records.pages) {
    const remap = written.pages.has(page.id);
    const refersToMoved =
      movedButtons.size > 0 && (page.buttons.some((p) => movedButtons.has(placedButtonId(p) ?? "")) || page.unpinnedButtonIds.some((id) => movedButtons.has(id)));
    if ((remap || refersToMoved) && settlePage(page, remap)) changedPages.add(page.id);
  }
  // Every profile's page list follows where the pages are now; the references of the
  // others change only when a record they may name moved to another profile.
  const moved = movedPages.size > 0 || movedButtons.size > 0;
  for (const profile of records.profiles) {
    const remap = written.profiles.has(profile.id);
    if (settleProfile(profile, remap, remap || moved)) changedProfiles.add(profile.id);
  }

  tally.changed.profiles = records.profiles.filter((p) => changedProfiles.has(p.id));
  tally.changed.pages = records.pages.filter((p) => changedPages.has(p.id));
  tally.changed.buttons = records.buttons.filter((b) => written.buttons.has(b.id));
  return tally;
}

// A page's placements and overrides whose button copy runs a script go.
function withoutScripts(page: Fields): void {
  if (Array.isArray(page.buttons)) page.buttons = page.buttons.filter((p) => !(isObject(p) && scriptsOf(p.button).length > 0));
  if (isObject(page.pinnedOverrides)) {
    page.pinnedOverrides = Object.fromEntries(
      Object.entries(page.pinnedOverrides).filter(([, o]) => !(isObject(o) && scriptsOf(o.button).length > 0)),
    );
  }
}

export interface PackTally {
  applied: number;
  skipped: number;
  duplicated: number;
  errors: ImportError[];
}

// Uploads wait here while they are read: inside the data folder, so its holder can clear
// what a killed run left (the system's temporary folder is every program's).
export const IMPORT_UPLOADS_DIR = ".vantel-import-uploads";

// In the content folder while an import puts its packs in place: which hidden folders go
// where, and the number of the records change they belong to.
const PLAN_FILE = ".import-plan.json";
const STAGING_PREFIX = ".import-";
const ASIDE_PREFIX = ".replaced-";

// One pack of an import: written whole into `staging` (a hidden folder beside the
// others), then renamed to `id`; a pack that was there goes to `aside` first.
interface PackMove {
  type: string;
  id: string;
  staging: string;
  aside: string;
}

interface ImportPlan {
  change: number;
  committed: boolean;
  moves: readonly PackMove[];
}

function hiddenName(prefix: string): string {
  return `${prefix}${process.pid}-${randomBytes(6).toString("hex")}`;
}

function freePackId(library: ContentLibrary, type: string, packId: string, taken: Set<string>): string {
  for (let n = 1; ; n++) {
    const id = n === 1 ? `${packId}-copy` : `${packId}-copy-${n}`;
    if (!taken.has(`${type}/${id}`) && !fs.existsSync(path.join(library.root, type, id))) return id;
  }
}

function planFile(library: ContentLibrary): RecordFile {
  return new RecordFile(library.root, PLAN_FILE);
}

function exists(file: string): boolean {
  return fs.existsSync(file);
}

/**
 * The packs of one import, written but not yet in place. They go into place together
 * with the records change of the import (`note` within it, `commit` once it is saved),
 * or not at all (`discard`); a start finishes or undoes what a kill interrupted.
 */
export class StagedPacks {
  constructor(
    private readonly library: ContentLibrary,
    private readonly moves: readonly PackMove[],
    readonly tally: PackTally,
  ) {}

  // Within the records change, before it is saved: should the backend be killed from
  // here on, its next start moves the packs into place exactly when change number
  // `change` was saved.
  note(change: number): void {
    if (this.moves.length === 0) return;
    try {
      planFile(this.library).writeSync(JSON.stringify({ change, committed: false, moves: this.moves } satisfies ImportPlan));
    } catch (err) {
      throw new RequestError(`The import could not be saved (${(err as Error).message}); nothing was imported`);
    }
  }

  async discard(): Promise<void> {
    for (const move of this.moves) await fs.promises.rm(foldersOf(this.library, move).staging, { recursive: true, force: true });
    await removePlan(this.library);
  }

  // The records change is saved: every pack goes into place, the ones it replaces away.
  async commit(): Promise<void> {
    if (this.moves.length === 0) return;
    try {
      planFile(this.library).writeSync(JSON.stringify({ change: 0, committed: true, moves: this.moves } satisfies ImportPlan));
      for (const move of this.moves) await putInPlace(this.library, move);
      await removePlan(this.library);
    } catch (err) {
      // The plan stays: the next start puts the rest in place.
      throw new RequestError(`The import was saved, but its content packs could not all be put in place (${(err as Error).message}); the next start finishes it`);
    }
  }
}

async function removePlan(library: ContentLibrary): Promise<void> {
  const file = path.join(library.root, PLAN_FILE);
  if (!exists(file)) return;
  await fs.promises.rm(file, { force: true });
  syncFolderSync(library.root);
}

// The folders a move names: its type's folder, the pack's place, and its hidden ones beside it.
function foldersOf(library: ContentLibrary, move: PackMove): { typeDir: string; target: string; staging: string; aside: string } {
  const typeDir = path.join(library.root, move.type);
  return { typeDir, target: path.join(typeDir, move.id), staging: path.join(typeDir, move.staging), aside: path.join(typeDir, move.aside) };
}

// Each step can be run again after a kill: the pack there goes aside, the new one takes
// its place, the old one goes.
async function putInPlace(library: ContentLibrary, move: PackMove): Promise<void> {
  const { typeDir, target, staging, aside } = foldersOf(library, move);
  if (exists(staging)) {
    if (exists(target)) await fs.promises.rename(target, aside);
    await fs.promises.rename(staging, target);
    syncFolderSync(typeDir);
  }
  await fs.promises.rm(aside, { recursive: true, force: true });
}

/**
 * Writes each chosen content pack whole into a hidden folder. A pack that cannot be
 * written fails the whole import, and nothing of it stays.
 */
export async function stagePacks(
  reader: BundleReader,
  bundle: ParsedBundle,
  analysis: ImportAnalysis,
  library: ContentLibrary,
  mode: ImportMode,
  selections: ImportSelections,
): Promise<StagedPacks> {
  const tally: PackTally = { applied: 0, skipped: 0, duplicated: 0, errors: [] };
  const moves: PackMove[] = [];
  const taken = new Set<string>();
  const staged = new StagedPacks(library, moves, tally);
  try {
    for (const [i, item] of analysis.conflicts.contentPacks.entries()) {
      const pack = bundle.packs[i];
      const decided = outcome(item, mode, selections);
      if (decided === "skip") {
        tally.skipped++;
        continue;
      }
      const id = decided === "duplicate" ? freePackId(library, pack.type, pack.packId, taken) : pack.packId;
      taken.add(`${pack.type}/${id}`);
      const move: PackMove = { type: pack.type, id, staging: hiddenName(STAGING_PREFIX), aside: hiddenName(ASIDE_PREFIX) };
      moves.push(move);
      const { staging } = foldersOf(library, move);
      try {
        await fs.promises.mkdir(staging, { recursive: true });
        for (const file of pack.files) await reader.extract(file.entry, path.join(staging, file.name));
        if (decided === "duplicate") await renameCopy(staging);
      } catch (err) {
        if (err instanceof BundleRefused) throw err;
        throw new RequestError(`The content pack "${pack.name}" could not be written (${(err as Error).message}); nothing was imported`);
      }
      tally.applied++;
      if (decided === "duplicate") tally.duplicated++;
    }
  } catch (err) {
    await staged.discard();
    throw err;
  }
  return staged;
}

/**
 * At a start, before the library is opened: the packs of an import a kill interrupted
 * go into place when its records change was saved (`savedThrough` is the number of the
 * last change saved), else the ones it wrote go; uploads being read go too. Returns a
 * notice for standard error, or null. Only the holder of the data folder's lock may call it.
 */
export function recoverImport(dataDir: string, library: ContentLibrary, savedThrough: number): string | null {
  fs.rmSync(path.join(dataDir, IMPORT_UPLOADS_DIR), { recursive: true, force: true });
  const file = planFile(library);
  if (!exists(library.root)) return null;
  file.clearLeftovers();
  if (!exists(file.filePath)) return null;
  const outcome = file.read<unknown>();
  const plan = outcome.kind === "read" ? planOf(outcome.value) : null;
  if (!plan) {
    fs.rmSync(file.filePath, { force: true });
    return `the record of an interrupted import could not be read; the packs it was writing were dropped`;
  }
  const finish = plan.committed || savedThrough >= plan.change;
  for (const move of plan.moves) {
    const { typeDir, target, staging, aside } = foldersOf(library, move);
    if (finish) {
      if (exists(staging)) {
        if (exists(target)) fs.renameSync(target, aside);
        fs.renameSync(staging, target);
      }
    } else if (exists(aside) && !exists(target)) {
      fs.renameSync(aside, target);
    }
    fs.rmSync(staging, { recursive: true, force: true });
    fs.rmSync(aside, { recursive: true, force: true });
    if (exists(typeDir)) syncFolderSync(typeDir);
  }
  fs.rmSync(file.filePath, { force: true });
  syncFolderSync(library.root);
  return finish ? `an interrupted import was finished: its content packs were put in place` : null;
}

// A plan names only hidden folders of its own beside packs of the library.
function planOf(value: unknown): ImportPlan | null {
  if (!isObject(value) || !Number.isSafeInteger(value.change) || typeof value.committed !== "boolean" || !Array.isArray(value.moves)) return null;
  const moves = value.moves.filter(
    (m): m is PackMove =>
      isObject(m) &&
      isContentType(m.type) &&
      typeof m.id === "string" &&
      isPlainName(m.id) &&
      typeof m.staging === "string" &&
      isHiddenOwn(m.staging, STAGING_PREFIX) &&
      typeof m.aside === "string" &&
      isHiddenOwn(m.aside, ASIDE_PREFIX),
  );
  return moves.length === value.moves.length ? { change: value.change as number, committed: value.committed, moves } : null;
}

function isHiddenOwn(name: string, prefix: string): boolean {
  return name.startsWith(prefix) && isPlainName(name.slice(1));
}

// A duplicated pack's name says it is a copy.
async function renameCopy(dir: string): Promise<void> {
  const file = path.join(dir, PACK_FILE);
  let meta: unknown;
  try {
    meta = JSON.parse(await fs.promises.readFile(file, "utf8"));
  } catch {
    return;
  }
  if (!isObject(meta) || typeof meta.name !== "string") return;
  await fs.promises.writeFile(file, JSON.stringify({ ...meta, name: `${meta.name} (copy)` }, null, 2));
}

export const KINDS: readonly BundleKind[] = ["profiles", "pages", "buttons", "contentPacks"];
