// The file a bundle travels in: a ZIP file. Reading one checks every entry before
// anything is handed on, so a bundle that names a path outside its own folder, holds a
// link or another special file, or unpacks to more than it may, is refused whole and
// nothing of it is ever written.

import yauzl from "yauzl";
import yazl from "yazl";
import { MAX_BUNDLE_BYTES, MAX_BUNDLE_ENTRIES, MAX_BUNDLE_UNPACKED_BYTES, megabytes } from "./limits";
import { RequestError } from "./request_kit";

export interface BundleEntry {
  name: string;
  data: Buffer;
}

// A fixed time stamp keeps the same content the same file.
const STAMP = new Date(Date.UTC(2020, 0, 1));

const S_IFMT = 0o170000;
const S_IFREG = 0o100000;
const S_IFDIR = 0o040000;
const S_IFLNK = 0o120000;

export function bundleRefusal(reason: string): RequestError {
  return new RequestError(`The bundle cannot be installed: ${reason}`);
}

// The JSON an entry holds, read only within `limit` bytes; `tooLarge` says how one over it is.
export function bundleEntryJson(data: Buffer | undefined, entry: string, limit: number, tooLarge: string): unknown {
  if (!data) throw bundleRefusal(`it has no ${entry}`);
  if (data.length > limit) throw bundleRefusal(`its ${entry} ${tooLarge}`);
  try {
    return JSON.parse(data.toString("utf8"));
  } catch {
    throw bundleRefusal(`its ${entry} is not valid JSON`);
  }
}

// What is unsafe about an entry's name: one that is absolute, climbs out with "..",
// uses "\" or ":" (which other systems read as separators and drives), or holds
// control characters. Null when it is a plain relative path.
export function entryNameProblem(name: string): string | null {
  if (name === "") return "an entry has no name";
  if (/[\u0000-\u001f\u007f]/.test(name)) return "an entry's name holds control characters";
  if (name.includes("\\") || name.includes(":")) return `the entry ${JSON.stringify(name)} uses "\\" or ":"`;
  if (name.startsWith("/")) return `the entry ${JSON.stringify(name)} is an absolute path`;
  const segments = (name.endsWith("/") ? name.slice(0, -1) : name).split("/");
  if (segments.some((s) => s === "" || s === "." || s === "..")) return `the entry ${JSON.stringify(name)} leaves its folder`;
  return yauzl.validateFileName(name);
}

export function shown(name: string): string {
  return JSON.stringify(name.length > 80 ? `${name.slice(0, 80)}...` : name);
}

// What is unsafe about an entry's kind: a link or another special file, a folder entry
// that is not a folder, or an encrypted one. Null for a plain file or folder.
export function entryKindProblem(entry: yauzl.Entry, name: string): string | null {
  const kind = (entry.externalFileAttributes >>> 16) & S_IFMT;
  if (kind === S_IFLNK) return `the entry ${shown(name)} is a link`;
  if (kind !== 0 && kind !== S_IFREG && kind !== S_IFDIR) return `the entry ${shown(name)} is not a plain file`;
  if (kind !== 0 && (kind === S_IFDIR) !== name.endsWith("/")) return `the entry ${shown(name)} is not a plain file`;
  if (entry.isEncrypted()) return `the entry ${shown(name)} is encrypted`;
  return null;
}

export function writeBundle(entries: readonly BundleEntry[]): Promise<Buffer> {
  const zip = new yazl.ZipFile();
  for (const { name, data } of entries) zip.addBuffer(data, name, { mtime: STAMP, mode: S_IFREG | 0o644 });
  zip.end();
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    zip.outputStream.on("data", (chunk: Buffer) => chunks.push(chunk));
    zip.outputStream.on("error", reject);
    zip.outputStream.on("end", () => {
      const file = Buffer.concat(chunks);
      if (file.length > MAX_BUNDLE_BYTES) reject(new RequestError(`The bundle would be larger than ${megabytes(MAX_BUNDLE_BYTES)}`));
      else resolve(file);
    });
  });
}

function readAll(stream: NodeJS.ReadableStream): Promise<Buffer> {
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    stream.on("data", (chunk: Buffer) => chunks.push(chunk));
    stream.on("error", reject);
    stream.on("end", () => resolve(Buffer.concat(chunks)));
  });
}

// Every file of the bundle by name (folders left out), after every entry passed.
export async function readBundle(file: Buffer): Promise<Map<string, Buffer>> {
  if (file.length > MAX_BUNDLE_BYTES) throw bundleRefusal(`it is larger than ${megabytes(MAX_BUNDLE_BYTES)}`);
  let zip: yauzl.ZipFile;
  try {
    zip = await yauzl.fromBufferPromise(file, { lazyEntries: true, decodeStrings: false, validateEntrySizes: true });
  } catch (err) {
    throw bundleRefusal(`it is not a ZIP file (${(err as Error).message})`);
  }
  if (zip.entryCount > MAX_BUNDLE_ENTRIES) throw bundleRefusal(`it holds more than ${MAX_BUNDLE_ENTRIES} entries`);

  // The names and kinds of all entries are checked before any entry is unpacked.
  const entries: Array<{ name: string; entry: yauzl.Entry }> = [];
  const names = new Set<string>();
  let unpacked = 0;
  await new Promise<void>((resolve, reject) => {
    zip.on("error", (err: Error) => reject(bundleRefusal(`it is damaged (${err.message})`)));
    zip.on("end", () => resolve());
    zip.on("entry", (entry: yauzl.Entry) => {
      const name = yauzl.getFileNameLowLevel(entry.generalPurposeBitFlag, entry.fileNameRaw, entry.extraFields, true);
      const problem = entryNameProblem(name);
      if (problem) return reject(bundleRefusal(problem));
      const kindProblem = entryKindProblem(entry, name);
      if (kindProblem) return reject(bundleRefusal(kindProblem));
      const folder = name.endsWith("/");
      const key = folder ? name.slice(0, -1) : name;
      if (names.has(key)) return reject(bundleRefusal(`it holds ${shown(name)} twice`));
      names.add(key);
      unpacked += entry.uncompressedSize;
      if (unpacked > MAX_BUNDLE_UNPACKED_BYTES) return reject(bundleRefusal(`it unpacks to more than ${megabytes(MAX_BUNDLE_UNPACKED_BYTES)}`));
      if (!folder) entries.push({ name, entry });
      zip.readEntry();
    });
    zip.readEntry();
  }).catch((err) => {
    zip.close();
    throw err;
  });

  const files = new Map<string, Buffer>();
  try {
    for (const { name, entry } of entries) {
      // validateEntrySizes holds each entry to the size it declared.
      files.set(name, await readAll(await zip.openReadStreamPromise(entry)));
    }
  } catch (err) {
    throw bundleRefusal(`it is damaged (${(err as Error).message})`);
  } finally {
    zip.close();
  }
  return files;
}
