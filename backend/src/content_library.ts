// Installed content packs, as folders under DATA_DIR/content: <type>/<pack id>/ holds the
// pack's files, and an optional pack.json its name, author, tags and source. The files
// are served over HTTP under "/content/<type>/<pack id>/<file>".

import { randomBytes } from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import type { ContentItem, ContentType } from "../../protocol";
import { syncFolderSync, writeSynced } from "./record_file";
import { isObject } from "./records";

export const CONTENT_TYPES: readonly ContentType[] = ["iconpacks", "backgrounds", "screensavers"];
const PACK_FILE = "pack.json";

const MEDIA_TYPES: Record<string, string> = {
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".jpeg": "image/jpeg",
  ".gif": "image/gif",
  ".webp": "image/webp",
  ".svg": "image/svg+xml",
  ".mp4": "video/mp4",
  ".webm": "video/webm",
};

/** A file name the library serves: a plain name with an image or video extension. */
export function isContentFileName(name: string): boolean {
  return isPlainName(name) && name !== PACK_FILE && path.extname(name).toLowerCase() in MEDIA_TYPES;
}

export function isContentType(value: unknown): value is ContentType {
  return typeof value === "string" && (CONTENT_TYPES as readonly string[]).includes(value);
}

// One path segment of a pack id or file name: no separators, no "." or "..", no hidden files.
export function isPlainName(name: string): boolean {
  return name !== "" && !name.startsWith(".") && !/[\\/\0]/.test(name);
}

function textList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : [];
}

/** A file of a pack as a bundle carries it. */
export interface PackFile {
  name: string;
  data: Buffer;
}

export interface PackMeta {
  name: string;
  author?: string;
  tags: string[];
  source: string;
}

// Packs being installed are written under a hidden name first, then renamed into place;
// packs being removed go under such a name before their files go.
const INSTALLING = ".installing-";
// What an import writes before it is in place, and the packs it replaces (bundle_import.ts).
const LEFTOVER_PREFIXES = [INSTALLING, ".import-", ".replaced-"];
// Beside the files being added to a pack: which names they take.
const ADD_NOTE = ".json";

// An add of files to a pack a kill interrupted is undone: the files its note names (new
// to the pack, as an add never replaces one) go, and so does every file it had not yet
// put in place.
function undoAdds(packDir: string): void {
  let names: string[];
  try {
    names = fs.readdirSync(packDir);
  } catch {
    return;
  }
  for (const name of names) {
    if (!name.startsWith(INSTALLING)) continue;
    const file = path.join(packDir, name);
    if (name.endsWith(ADD_NOTE)) {
      let added: unknown;
      try {
        added = JSON.parse(fs.readFileSync(file, "utf8"));
      } catch {
        added = [];
      }
      if (Array.isArray(added)) for (const n of added) if (typeof n === "string" && isServedFileName(n)) fs.rmSync(path.join(packDir, n), { force: true });
    }
    fs.rmSync(file, { recursive: true, force: true });
  }
}

/** A file added to a pack under a name the pack holds already. */
export class PackFileExists extends Error {
  constructor(readonly fileName: string) {
    super(`The pack holds "${fileName}" already`);
  }
}

export function isServedFileName(name: string): boolean {
  return isPlainName(name) && name !== PACK_FILE && path.extname(name).toLowerCase() in MEDIA_TYPES;
}

export class ContentLibrary {
  readonly root: string;

  constructor(dataDir: string) {
    this.root = path.join(dataDir, "content");
  }

  // Half-written installs and imports a kill left behind go, and the packs they were
  // replacing or removing. Only the holder of the data folder's lock may call it, after
  // an interrupted import was finished or undone.
  open(): void {
    for (const type of CONTENT_TYPES) {
      const typeDir = path.join(this.root, type);
      let entries: fs.Dirent[];
      try {
        entries = fs.readdirSync(typeDir, { withFileTypes: true });
      } catch {
        continue;
      }
      for (const entry of entries) {
        if (LEFTOVER_PREFIXES.some((prefix) => entry.name.startsWith(prefix))) {
          fs.rmSync(path.join(typeDir, entry.name), { recursive: true, force: true });
        } else if (entry.isDirectory()) {
          undoAdds(path.join(typeDir, entry.name));
        }
      }
    }
  }

  /** The pack of that id, or null. */
  find(type: ContentType, id: string): ContentItem | null {
    if (!isPlainName(id)) return null;
    return this.list(type).find((p) => p.id === id) ?? null;
  }

  /** A pack's meta data and its served files, for a bundle. */
  packContent(type: ContentType, id: string): { meta: PackMeta; files: PackFile[] } | null {
    const item = this.find(type, id);
    if (!item) return null;
    const files = item.assetPaths.map((assetPath) => {
      const served = this.resolve(assetPath)!;
      return { name: path.posix.basename(assetPath), data: fs.readFileSync(served.file) };
    });
    return { meta: { name: item.name, ...(item.author ? { author: item.author } : {}), tags: item.tags ?? [], source: item.source ?? "local-upload" }, files };
  }

  // Writes a new pack whole or not at all: into a hidden folder, then renamed into place.
  // Returns null when a pack of that id is there already (nothing is written then).
  async installPack(type: ContentType, id: string, meta: PackMeta, files: readonly PackFile[]): Promise<ContentItem | null> {
    if (!isPlainName(id) || id.startsWith(INSTALLING)) throw new Error(`"${id}" cannot name a pack`);
    for (const file of files) if (!isServedFileName(file.name)) throw new Error(`"${file.name}" cannot name a pack's file`);
    const typeDir = path.join(this.root, type);
    await fs.promises.mkdir(typeDir, { recursive: true });
    if (this.find(type, id) || fs.existsSync(path.join(typeDir, id))) return null;
    const staging = path.join(typeDir, INSTALLING + randomBytes(8).toString("hex"));
    await fs.promises.mkdir(staging);
    try {
      for (const file of files) await fs.promises.writeFile(path.join(staging, file.name), file.data, { flag: "wx" });
      await fs.promises.writeFile(path.join(staging, PACK_FILE), JSON.stringify(meta), { flag: "wx" });
      try {
        // A folder that appeared meanwhile is not replaced: renaming onto it fails.
        await fs.promises.rename(staging, path.join(typeDir, id));
      } catch (err) {
        const code = (err as NodeJS.ErrnoException).code;
        if (code === "ENOTEMPTY" || code === "EEXIST") return null;
        throw err;
      }
    } finally {
      await fs.promises.rm(staging, { recursive: true, force: true });
    }
    return this.find(type, id);
  }

  // Adds files to an installed pack, whole or not at all: each is written under a hidden
  // name, a note names them all, then each is renamed into place and the note goes. A
  // kill before the note leaves hidden files only; after it, open() undoes the add. Null
  // when there is no such pack.
  async addFiles(type: ContentType, id: string, files: readonly PackFile[]): Promise<ContentItem | null> {
    const pack = this.find(type, id);
    if (!pack) return null;
    const dir = path.join(this.root, type, id);
    const present = new Set(fs.readdirSync(dir).map((n) => n.toLowerCase()));
    for (const file of files) {
      if (!isServedFileName(file.name)) throw new Error(`"${file.name}" cannot name a pack's file`);
      if (present.has(file.name.toLowerCase())) throw new PackFileExists(file.name);
    }
    const token = INSTALLING + randomBytes(8).toString("hex");
    const hidden = files.map((_, i) => path.join(dir, `${token}-${i}`));
    const note = path.join(dir, token + ADD_NOTE);
    const placed: string[] = [];
    try {
      for (const [i, file] of files.entries()) await fs.promises.writeFile(hidden[i], file.data, { flag: "wx" });
      await writeSynced(note, JSON.stringify(files.map((f) => f.name)), "wx");
      syncFolderSync(dir);
      for (const [i, file] of files.entries()) {
        const target = path.join(dir, file.name);
        await fs.promises.rename(hidden[i], target);
        placed.push(target);
      }
      syncFolderSync(dir);
      await fs.promises.rm(note);
    } catch (err) {
      for (const file of [...hidden, ...placed, note]) await fs.promises.rm(file, { force: true });
      throw err;
    }
    return this.find(type, id);
  }

  /** Removes one file of a pack; the pack as it is then, or null when there is no such file. */
  async removeFile(type: ContentType, id: string, name: string): Promise<ContentItem | null> {
    if (!this.find(type, id) || !isServedFileName(name)) return null;
    const served = this.servedFile(type, id, name);
    if (!served) return null;
    await fs.promises.rm(served.file);
    return this.find(type, id);
  }

  // Takes a pack out of the list at once (renamed to a hidden name), then removes its files;
  // a kill in between leaves only the hidden folder, which open() clears. False when there is
  // no such pack.
  async removePack(type: ContentType, id: string): Promise<boolean> {
    if (!this.find(type, id)) return false;
    const typeDir = path.join(this.root, type);
    const hidden = path.join(typeDir, INSTALLING + randomBytes(8).toString("hex"));
    try {
      await fs.promises.rename(path.join(typeDir, id), hidden);
    } catch (err) {
      if ((err as NodeJS.ErrnoException).code === "ENOENT") return false;
      throw err;
    }
    await fs.promises.rm(hidden, { recursive: true, force: true });
    return true;
  }

  // The packs of one type in name order, with the files "/content/" serves: a pack whose
  // folder lies outside the library (its type folder a link out of it, say) is left out,
  // and so is a file that is not served. A type folder that does not exist holds none.
  list(type: ContentType): ContentItem[] {
    const dir = path.join(this.root, type);
    let entries: fs.Dirent[];
    try {
      entries = fs.readdirSync(dir, { withFileTypes: true });
    } catch (err) {
      if ((err as NodeJS.ErrnoException).code === "ENOENT") return [];
      throw err;
    }
    const packs = entries
      .filter((e) => e.isDirectory() && isPlainName(e.name) && this.isInside(path.join(dir, e.name)))
      .map((e) => this.pack(type, e.name));
    return packs.sort((a, b) => a.name.localeCompare(b.name) || a.id.localeCompare(b.id));
  }

  private pack(type: ContentType, id: string): ContentItem {
    const dir = path.join(this.root, type, id);
    const files = fs
      .readdirSync(dir, { withFileTypes: true })
      .filter((e) => e.isFile() && isPlainName(e.name) && e.name !== PACK_FILE && path.extname(e.name).toLowerCase() in MEDIA_TYPES)
      .map((e) => e.name)
      .sort();
    let meta: Record<string, unknown> = {};
    try {
      const parsed: unknown = JSON.parse(fs.readFileSync(path.join(dir, PACK_FILE), "utf8"));
      if (isObject(parsed)) meta = parsed;
    } catch {
      // No or unreadable pack.json: the folder name serves as the name.
    }
    return {
      id,
      name: typeof meta.name === "string" && meta.name.trim() !== "" ? meta.name : id,
      ...(typeof meta.author === "string" ? { author: meta.author } : {}),
      tags: textList(meta.tags),
      assetPaths: files.filter((f) => this.servedFile(type, id, f) !== null).map((f) => `${type}/${id}/${f}`),
      source: typeof meta.source === "string" ? meta.source : "local-upload",
    };
  }

  // The file behind "/content/<rest>", or null when the address names no served file.
  resolve(rest: string): { file: string; mediaType: string } | null {
    let parts: string[];
    try {
      parts = rest.split("/").map((p) => decodeURIComponent(p));
    } catch {
      return null;
    }
    if (parts.length !== 3) return null;
    const [type, packId, name] = parts;
    return this.servedFile(type, packId, name);
  }

  private servedFile(type: string, packId: string, name: string): { file: string; mediaType: string } | null {
    if (!isContentType(type) || !isPlainName(packId) || !isPlainName(name) || name === PACK_FILE) return null;
    const mediaType = MEDIA_TYPES[path.extname(name).toLowerCase()];
    if (!mediaType) return null;
    const file = path.join(this.root, type, packId, name);
    // A link inside the library must not lead out of it.
    const real = this.realInside(file);
    if (!real || !fs.statSync(real).isFile()) return null;
    return { file: real, mediaType };
  }

  private isInside(entry: string): boolean {
    return this.realInside(entry) !== null;
  }

  // The entry's real path when it lies inside the library, else null.
  private realInside(entry: string): string | null {
    try {
      const real = fs.realpathSync(entry);
      const root = fs.realpathSync(this.root);
      return real.startsWith(root + path.sep) ? real : null;
    } catch {
      return null;
    }
  }
}
