// Bundles as the marketplace keeps them: a ZIP file with "manifest.json", which names
// its kind, and then either "profile.json" (a profile, its pages and its buttons) or
// the files of a content pack under "files/". Any other entry refuses the bundle.

import type { ContentItem, ContentType } from "../../protocol";
import { BundleEntry, bundleEntryJson, bundleRefusal, readBundle, writeBundle } from "./bundle_file";
import { CONTENT_TYPES, ContentLibrary, PackFile, PackMeta, isContentType, isPlainName, isServedFileName } from "./content_library";
import { PROFILE_ENTRY, ProfileContent, parseProfileEntry, profileContent, profileEntryData } from "./profile_bundle";
import { Records, isObject } from "./records";
import { RequestError } from "./request_kit";

export const BUNDLE_FORMAT = "vantel-bundle";
export const BUNDLE_VERSION = 1;
const MANIFEST = "manifest.json";
const FILES = "files/";
const MAX_MANIFEST_BYTES = 64 * 1024;

export type BundleKind = "profile" | ContentType;

interface Manifest {
  format: typeof BUNDLE_FORMAT;
  version: number;
  kind: BundleKind;
  name: string;
  /** The pack's id, for a content pack. */
  id?: string;
  author?: string;
  tags?: string[];
}

export type OpenedBundle =
  | { kind: "profile"; name: string; content: ProfileContent }
  | { kind: ContentType; name: string; id: string; meta: PackMeta; files: PackFile[] };

// A file name for the bundle: the name's letters and digits, joined by "-".
function fileNameFor(name: string, fallback: string): string {
  const slug = name
    .normalize("NFKD")
    .replace(/[^A-Za-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .slice(0, 60)
    .replace(/-+$/, "");
  return `${slug || fallback}.zip`;
}

function manifestEntry(manifest: Manifest): BundleEntry {
  return { name: MANIFEST, data: Buffer.from(JSON.stringify(manifest), "utf8") };
}

export async function exportProfileBundle(records: Readonly<Records>, profileId: string): Promise<{ file: Buffer; filename: string }> {
  const content = profileContent(records, profileId);
  const name = typeof content.profile.name === "string" ? content.profile.name : "";
  const file = await writeBundle([
    manifestEntry({ format: BUNDLE_FORMAT, version: BUNDLE_VERSION, kind: "profile", name }),
    { name: PROFILE_ENTRY, data: profileEntryData(content) },
  ]);
  return { file, filename: fileNameFor(name, "profile") };
}

export async function exportPackBundle(library: ContentLibrary, type: unknown, id: unknown): Promise<{ file: Buffer; filename: string }> {
  if (!isContentType(type)) throw new RequestError(`Unknown content type; use one of ${CONTENT_TYPES.join(", ")}`);
  if (typeof id !== "string" || id.trim() === "") throw new RequestError("Content id is required");
  const pack = library.packContent(type, id);
  if (!pack) throw new RequestError("Content pack not found");
  const { name, author, tags } = pack.meta;
  const file = await writeBundle([
    manifestEntry({ format: BUNDLE_FORMAT, version: BUNDLE_VERSION, kind: type, name, id, ...(author ? { author } : {}), tags }),
    ...pack.files.map((f) => ({ name: FILES + f.name, data: f.data })),
  ]);
  return { file, filename: fileNameFor(name, id) };
}

function readManifest(data: Buffer | undefined): Manifest {
  const value = bundleEntryJson(data, MANIFEST, MAX_MANIFEST_BYTES, "is too large");
  if (!isObject(value) || value.format !== BUNDLE_FORMAT) throw bundleRefusal("it is not a Vantel bundle");
  if (value.version !== BUNDLE_VERSION) throw bundleRefusal(`it has version ${JSON.stringify(value.version)} of the format; this version reads ${BUNDLE_VERSION}`);
  if (value.kind !== "profile" && !isContentType(value.kind)) throw bundleRefusal(`it holds a kind of content this version does not know (${JSON.stringify(value.kind)})`);
  if (typeof value.name !== "string") throw bundleRefusal(`its ${MANIFEST} has no name`);
  return value as unknown as Manifest;
}

// Reads and checks a whole bundle; nothing is written here.
export async function openBundle(file: Buffer): Promise<OpenedBundle> {
  const files = await readBundle(file);
  const manifest = readManifest(files.get(MANIFEST));
  if (manifest.kind === "profile") {
    for (const name of files.keys()) {
      if (name !== MANIFEST && name !== PROFILE_ENTRY) throw bundleRefusal(`it holds ${JSON.stringify(name)}, which a profile bundle does not`);
    }
    return { kind: "profile", name: manifest.name, content: parseProfileEntry(files.get(PROFILE_ENTRY)) };
  }
  const id = manifest.id;
  if (typeof id !== "string" || !isPlainName(id) || !/^[\w.-]{1,128}$/.test(id)) throw bundleRefusal("its pack has no usable id");
  const packFiles: PackFile[] = [];
  for (const [name, data] of files) {
    if (name === MANIFEST) continue;
    const base = name.startsWith(FILES) ? name.slice(FILES.length) : "";
    if (!isServedFileName(base)) throw bundleRefusal(`it holds ${JSON.stringify(name)}, which a content pack does not`);
    packFiles.push({ name: base, data });
  }
  if (packFiles.length === 0) throw bundleRefusal("its pack has no files");
  const tags = Array.isArray(manifest.tags) ? manifest.tags.filter((t): t is string => typeof t === "string") : [];
  const meta: PackMeta = {
    name: manifest.name.trim() || id,
    ...(typeof manifest.author === "string" ? { author: manifest.author } : {}),
    tags,
    source: "marketplace",
  };
  return { kind: manifest.kind, name: meta.name, id, meta, files: packFiles };
}

export type PackInstall = { installed: ContentItem } | { existing: ContentItem | null };

export async function installPackBundle(library: ContentLibrary, bundle: Extract<OpenedBundle, { id: string }>): Promise<PackInstall> {
  const installed = await library.installPack(bundle.kind, bundle.id, bundle.meta, bundle.files);
  return installed ? { installed } : { existing: library.find(bundle.kind, bundle.id) };
}
