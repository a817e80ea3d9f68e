// The configuration export as a .zip file: "manifest.json", the records in
// "profiles.json", "pages.json" and "buttons.json", and the content packs' files under
// "content/<type>/<pack id>/<file>". Reading checks every entry before anything is
// read: a bundle with an unsafe name (absolute, "..", backslashes, control characters)
// or a link in it is refused whole, and so is one that unpacks to more than the limits.

import { createHash } from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import type { Readable } from "node:stream";
import { pipeline } from "node:stream/promises";
import yauzl from "yauzl";
import yazl from "yazl";
import type { BundleCounts } from "../../protocol";
import { entryKindProblem, entryNameProblem, shown } from "./bundle_file";
import { CONTENT_TYPES, ContentLibrary, isContentFileName } from "./content_library";
import { Records } from "./records";

export const BUNDLE_FORMAT = "vantel-bundle";
export const BUNDLE_FORMAT_VERSION = 1;
export const MANIFEST_ENTRY = "manifest.json";
export const RECORD_ENTRIES = { profiles: "profiles.json", pages: "pages.json", buttons: "buttons.json" } as const;
const CONTENT_PREFIX = "content/";
export const PACK_FILE = "pack.json";

// A bundle unpacks to at most this much, in at most this many entries; one records
// file is at most the size of the whole records file.
export const MAX_UNPACKED_BYTES = 1024 * 1024 * 1024;
export const MAX_ENTRIES = 20000;
export const MAX_RECORD_ENTRY_BYTES = 64 * 1024 * 1024;

export class BundleRefused extends Error {}

// What the program's bundles are written by.
export function programVersion(): string {
  try {
    const pkg: unknown = JSON.parse(fs.readFileSync(path.resolve(__dirname, "..", "..", "..", "package.json"), "utf8"));
    const version = (pkg as { version?: unknown }).version;
    return typeof version === "string" ? version : "unknown";
  } catch {
    return "unknown";
  }
}

// ---- writing ----

function packFiles(library: ContentLibrary, type: string, packId: string): string[] {
  const dir = path.join(library.root, type, packId);
  return fs
    .readdirSync(dir, { withFileTypes: true })
    .filter((e) => e.isFile() && (e.name === PACK_FILE || library.resolve(`${type}/${encodeURIComponent(packId)}/${encodeURIComponent(e.name)}`) !== null))
    .map((e) => e.name)
    .sort();
}

/** A bundle of the records and the installed content, as a stream of .zip bytes. */
export function writeBundle(records: Readonly<Records>, library: ContentLibrary): Readable {
  const zip = new yazl.ZipFile();
  const mtime = new Date();
  let contentPacks = 0;
  for (const type of CONTENT_TYPES) {
    for (const pack of library.list(type)) {
      contentPacks++;
      const dir = path.join(library.root, type, pack.id);
      for (const name of packFiles(library, type, pack.id)) {
        zip.addFile(fs.realpathSync(path.join(dir, name)), `${CONTENT_PREFIX}${type}/${pack.id}/${name}`, { mtime, mode: 0o100644 });
      }
    }
  }
  const counts: BundleCounts = {
    profiles: records.profiles.length,
    pages: records.pages.length,
    buttons: records.buttons.length,
    contentPacks,
  };
  const manifest = {
    format: BUNDLE_FORMAT,
    formatVersion: BUNDLE_FORMAT_VERSION,
    vantelVersion: programVersion(),
    exportedAt: mtime.toISOString(),
    counts,
  };
  zip.addBuffer(Buffer.from(JSON.stringify(manifest, null, 2)), MANIFEST_ENTRY, { mtime, mode: 0o100644 });
  for (const kind of ["profiles", "pages", "buttons"] as const) {
    zip.addBuffer(Buffer.from(JSON.stringify(records[kind], null, 1)), RECORD_ENTRIES[kind], { mtime, mode: 0o100644 });
  }
  zip.end();
  return zip.outputStream as Readable;
}

// ---- reading ----

/** A file of a content pack in the bundle. */
export interface PackEntry {
  type: string;
  packId: string;
  name: string;
  entry: yauzl.Entry;
}

export class BundleReader {
  private constructor(
    private readonly zip: yauzl.ZipFile,
    readonly entries: ReadonlyMap<string, yauzl.Entry>,
  ) {}

  /** Opens and checks a bundle file; a file that is no .zip, or an unsafe one, is refused. */
  static async open(file: string): Promise<BundleReader> {
    let zip: yauzl.ZipFile;
    try {
      zip = await yauzl.openPromise(file, { lazyEntries: true, autoClose: false, strictFileNames: true, validateEntrySizes: true });
    } catch (err) {
      throw new BundleRefused(`The file is not a .zip bundle (${(err as Error).message})`);
    }
    try {
      if (zip.entryCount > MAX_ENTRIES) throw new BundleRefused(`The bundle holds more than ${MAX_ENTRIES} entries`);
      const entries = new Map<string, yauzl.Entry>();
      let unpacked = 0;
      try {
        for await (const entry of zip.eachEntry()) {
          const name = entry.fileName;
          const unsafe = entryNameProblem(name) ?? entryKindProblem(entry, name);
          if (unsafe) throw new BundleRefused(`The bundle is refused: ${unsafe}`);
          unpacked += entry.uncompressedSize;
          if (unpacked > MAX_UNPACKED_BYTES) throw new BundleRefused("The bundle unpacks to more than 1 GB");
          if (name.endsWith("/")) continue;
          if (entries.has(name)) throw new BundleRefused(`The bundle is refused: the entry ${shown(name)} appears twice`);
          entries.set(name, entry);
        }
      } catch (err) {
        if (err instanceof BundleRefused) throw err;
        // yauzl's own checks of names and sizes.
        throw new BundleRefused(`The bundle is refused: ${(err as Error).message}`);
      }
      return new BundleReader(zip, entries);
    } catch (err) {
      zip.close();
      throw err;
    }
  }

  close(): void {
    this.zip.close();
  }

  private async stream(entry: yauzl.Entry): Promise<Readable> {
    return this.zip.openReadStreamPromise(entry);
  }

  /** An entry's JSON, or undefined when the bundle has no such entry. */
  async json(name: string): Promise<unknown> {
    const entry = this.entries.get(name);
    if (!entry) return undefined;
    if (entry.uncompressedSize > MAX_RECORD_ENTRY_BYTES) throw new BundleRefused(`${name} in the bundle is larger than 64 MB`);
    const chunks: Buffer[] = [];
    try {
      for await (const chunk of await this.stream(entry)) chunks.push(chunk as Buffer);
    } catch (err) {
      throw new BundleRefused(`${name} in the bundle cannot be read (${(err as Error).message})`);
    }
    try {
      return JSON.parse(Buffer.concat(chunks).toString("utf8"));
    } catch {
      throw new BundleRefused(`${name} in the bundle is not JSON`);
    }
  }

  /**
   * The content packs' files, by pack ("<type>/<pack id>"): the files the library serves
   * and pack.json. Other entries under content/ are not content and are left out.
   */
  packs(): Map<string, PackEntry[]> {
    const packs = new Map<string, PackEntry[]>();
    for (const [name, entry] of this.entries) {
      if (!name.startsWith(CONTENT_PREFIX)) continue;
      const parts = name.slice(CONTENT_PREFIX.length).split("/");
      if (parts.length !== 3 || !(CONTENT_TYPES as readonly string[]).includes(parts[0]) || parts[1].startsWith(".")) continue;
      if (parts[2] !== PACK_FILE && !isContentFileName(parts[2])) continue;
      const [type, packId, file] = parts;
      const id = `${type}/${packId}`;
      const list = packs.get(id) ?? [];
      list.push({ type, packId, name: file, entry });
      packs.set(id, list);
    }
    return packs;
  }

  async digest(entry: yauzl.Entry): Promise<string> {
    const hash = createHash("sha256");
    try {
      await pipeline(await this.stream(entry), hash);
    } catch (err) {
      throw new BundleRefused(`${entry.fileName} in the bundle cannot be read (${(err as Error).message})`);
    }
    return hash.digest("hex");
  }

  async extract(entry: yauzl.Entry, to: string): Promise<void> {
    try {
      await pipeline(await this.stream(entry), fs.createWriteStream(to, { flags: "wx", mode: 0o644 }));
    } catch (err) {
      // The disk's failures (a full one, say) are not the bundle's.
      if ((err as NodeJS.ErrnoException).syscall !== undefined) throw err;
      throw new BundleRefused(`${entry.fileName} in the bundle cannot be read (${(err as Error).message})`);
    }
  }
}
