// A content pack the user uploads ("content:install-local"): its files checked and
// decoded, its name and tags, and an id made from what it holds, so the same files
// uploaded again are found as the pack they already are.

import { createHash } from "node:crypto";
import path from "node:path";
import { CONTENT_UPLOAD_EXTENSIONS, MAX_CONTENT_UPLOAD_BYTES, type ContentItem, type ContentType, type Incoming, type InstallLocalPayload } from "../../protocol";
import { CONTENT_TYPES, ContentLibrary, PackFile, PackFileExists, PackMeta, isContentType, isPlainName } from "./content_library";
import { looksLike, type KnownMediaType } from "./file_kinds";
import { megabytes } from "./limits";
import { isObject } from "./records";
import { RequestError } from "./request_kit";

export const UPLOAD_SOURCE = "local-upload";
const MAX_PACK_FILES = 500;
const MAX_TAGS = 20;
const BASE64 = /^[A-Za-z0-9+/]*={0,2}$/;
// Base64 is checked and decoded this many characters at a time, the event loop let run
// in between, so a large upload never holds the other connections (and their heartbeats).
const DECODE_SLICE_CHARS = 4 * 1024 * 1024;

const MEDIA_TYPES: Readonly<Record<string, KnownMediaType>> = {
  png: "image/png",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  gif: "image/gif",
  webp: "image/webp",
  svg: "image/svg+xml",
  mp4: "video/mp4",
};

const KIND_WORDS: Readonly<Record<ContentType, string>> = { iconpacks: "an icon", backgrounds: "a background", screensavers: "a screensaver" };

export interface ContentUpload {
  type: ContentType;
  /** Made from the files (the same files give the same id), or the pack they go into. */
  id: string;
  meta: PackMeta;
  files: PackFile[];
  /** The files go into the installed pack `id`. */
  target: boolean;
}

// The last part of a path given as the name, split at "/" or "\".
function baseName(name: string): string {
  return name.split(/[\\/]/).pop() ?? "";
}

// The bytes of standard base64 text, or null when it is none.
async function decodeBase64(text: string): Promise<Buffer | null> {
  if (text.length % 4 !== 0) return null;
  // Decoded straight into one buffer of the final size: pieces joined at the end would
  // hold a large upload's bytes twice.
  const padding = text.endsWith("==") ? 2 : text.endsWith("=") ? 1 : 0;
  const data = Buffer.allocUnsafe((text.length / 4) * 3 - padding);
  let written = 0;
  for (let at = 0; at < text.length; at += DECODE_SLICE_CHARS) {
    const slice = text.slice(at, at + DECODE_SLICE_CHARS);
    // Padding may only end the whole text.
    if (!BASE64.test(slice) || (slice.includes("=") && at + DECODE_SLICE_CHARS < text.length)) return null;
    written += data.write(slice, written, "base64");
    await new Promise((resolve) => setImmediate(resolve));
  }
  return written === data.length ? data : null;
}

async function decodedFile(type: ContentType, entry: unknown): Promise<PackFile> {
  if (!isObject(entry) || typeof entry.filename !== "string" || typeof entry.fileBase64 !== "string") {
    throw new RequestError("Each file needs a filename and its fileBase64");
  }
  const name = baseName(entry.filename);
  if (!isPlainName(name)) throw new RequestError(`"${name}" cannot name a file`);
  const extension = path.extname(name).slice(1).toLowerCase();
  const allowed = CONTENT_UPLOAD_EXTENSIONS[type];
  if (!allowed.includes(extension)) {
    throw new RequestError(`"${name}" cannot be ${KIND_WORDS[type]}: use ${allowed.map((e) => e.toUpperCase()).join(", ")}`);
  }
  const data = await decodeBase64(entry.fileBase64);
  if (!data) throw new RequestError(`The contents of "${name}" are not valid base64`);
  if (data.length === 0) throw new RequestError(`"${name}" is empty`);
  const mediaType = MEDIA_TYPES[extension];
  if (!looksLike(mediaType, data)) throw new RequestError(`"${name}" is not a ${extension.toUpperCase()} file`);
  return { name, data };
}

async function uploadFiles(type: ContentType, payload: Incoming<InstallLocalPayload>): Promise<PackFile[]> {
  let entries: unknown[];
  if (payload.files !== undefined) {
    if (!Array.isArray(payload.files)) throw new RequestError("files must be a list");
    entries = payload.files;
  } else if (payload.filename !== undefined || payload.fileBase64 !== undefined) {
    entries = [{ filename: payload.filename, fileBase64: payload.fileBase64 }];
  } else {
    throw new RequestError("Give the file (filename and fileBase64) or the files");
  }
  if (entries.length === 0) throw new RequestError("There is no file to install");
  if (type !== "iconpacks" && entries.length > 1) throw new RequestError(`Only one file can be uploaded as ${KIND_WORDS[type]}`);
  if (entries.length > MAX_PACK_FILES) throw new RequestError(`A pack holds at most ${MAX_PACK_FILES} files`);

  const files: PackFile[] = [];
  let total = 0;
  for (const entry of entries) {
    const file = await decodedFile(type, entry);
    total += file.data.length;
    if (total > MAX_CONTENT_UPLOAD_BYTES) throw new RequestError(`The upload is larger than ${megabytes(MAX_CONTENT_UPLOAD_BYTES)}`);
    if (files.some((f) => f.name.toLowerCase() === file.name.toLowerCase())) throw new RequestError(`"${file.name}" is given twice`);
    files.push(file);
  }
  return files;
}

function packName(type: ContentType, displayName: unknown, files: readonly PackFile[]): string {
  if (typeof displayName === "string" && displayName.trim() !== "") return displayName.trim().slice(0, 200);
  if (type === "iconpacks") return "My Icon Pack";
  const name = files[0].name;
  const dot = name.lastIndexOf(".");
  return (dot < 0 ? name : name.slice(0, dot)) || "Untitled";
}

function tagList(value: unknown): string[] {
  if (value === undefined || value === null) return [];
  if (!Array.isArray(value)) throw new RequestError("tags must be a list");
  return value
    .filter((t): t is string => typeof t === "string" && t.trim() !== "")
    .map((t) => t.trim())
    .slice(0, MAX_TAGS);
}

// The same files (names and bytes) give the same id.
function packId(files: readonly PackFile[]): string {
  const hash = createHash("sha256");
  for (const file of [...files].sort((a, b) => (a.name < b.name ? -1 : 1))) {
    hash.update(`${file.name.length}:${file.name}:${file.data.length}:`);
    hash.update(file.data);
  }
  return `upload-${hash.digest("hex").slice(0, 20)}`;
}

/** The pack an install request brings, or the reason it is refused. */
export async function contentUpload(payload: Incoming<InstallLocalPayload>): Promise<ContentUpload> {
  const type = payload.type;
  if (!isContentType(type)) throw new RequestError(`Unknown content type; use one of ${CONTENT_TYPES.join(", ")}`);
  if (payload.packId !== undefined && (typeof payload.packId !== "string" || !isPlainName(payload.packId))) {
    throw new RequestError("Content pack not found");
  }
  const files = await uploadFiles(type, payload);
  const meta: PackMeta = { name: packName(type, payload.displayName, files), tags: tagList(payload.tags), source: UPLOAD_SOURCE };
  // Files for an installed pack go into it; its id is the one given.
  if (typeof payload.packId === "string") return { type, id: payload.packId, meta, files, target: true };
  return { type, id: packId(files), meta, files, target: false };
}

// A pack keeps the id it was made with when files are added to it or removed (pages name
// its files by it), so the id alone does not say the files are the same: they are compared.
const MAX_ID_TRIES = 100;

export type UploadInstall = { installed: ContentItem } | { existingName: string };

/** Installs the upload as a new pack, or names the installed pack that holds the very same files. */
export async function installUpload(library: ContentLibrary, upload: ContentUpload): Promise<UploadInstall> {
  if (upload.target) return { installed: await addToPack(library, upload) };
  for (let n = 1; n <= MAX_ID_TRIES; n++) {
    const id = n === 1 ? upload.id : `${upload.id}-${n}`;
    let installed: ContentItem | null;
    try {
      installed = await library.installPack(upload.type, id, upload.meta, upload.files);
    } catch (err) {
      throw new RequestError(`The pack could not be written (${(err as Error).message}); nothing was installed`);
    }
    if (installed) return { installed };
    const present = library.packContent(upload.type, id);
    if (present && packId(present.files) === upload.id) return { existingName: present.meta.name };
  }
  throw new RequestError("Too many packs were made from these files; remove one first");
}

async function addToPack(library: ContentLibrary, upload: ContentUpload): Promise<ContentItem> {
  let changed: ContentItem | null;
  try {
    changed = await library.addFiles(upload.type, upload.id, upload.files);
  } catch (err) {
    if (err instanceof PackFileExists) throw new RequestError(err.message);
    throw new RequestError(`The files could not be added (${(err as Error).message}); the pack is as it was`);
  }
  if (!changed) throw new RequestError("Content pack not found");
  return changed;
}
