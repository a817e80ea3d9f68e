// A profile's marketplace images (data URLs), kept apart from the records because they
// are large: one file per profile under DATA_DIR/drafts, written like the records file.
// They are held to what the profile form can attach (a thumbnail and five previews of
// at most 10 MiB each), and all of them together to a bound.

import { createHash } from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import type { DraftAssets } from "../../protocol";
import { MAX_DRAFT_FILES_BYTES, MAX_DRAFT_IMAGE_BYTES, megabytes } from "./limits";
import { RecordFile } from "./record_file";
import { isObject } from "./records";
import { RequestError } from "./request_kit";

export const MAX_DRAFT_PREVIEWS = 5;

const DRAFT_FILE = /^[0-9a-f]{64}\.json$/;
const TOO_MUCH = `The marketplace images of all profiles would take more than ${megabytes(MAX_DRAFT_FILES_BYTES)}; remove some from other profiles first`;

// The size of the draft's JSON: data URLs need no escaping.
function jsonBytes(draft: DraftAssets): number {
  const urls = [draft.thumbnailDataUrl ?? "null", ...draft.previewDataUrls];
  return urls.reduce((sum, url) => sum + url.length + 3, 48);
}

function fileName(profileId: string): string {
  return createHash("sha256").update(profileId).digest("hex") + ".json";
}

// The bytes a base64 data URL stands for.
export function dataUrlBytes(dataUrl: string): number {
  const base64 = dataUrl.slice(dataUrl.indexOf(",") + 1);
  const padding = base64.endsWith("==") ? 2 : base64.endsWith("=") ? 1 : 0;
  return Math.floor((base64.length * 3) / 4) - padding;
}

export function draftImageProblem(dataUrl: string, what: string): string | null {
  const bytes = dataUrlBytes(dataUrl);
  if (bytes <= MAX_DRAFT_IMAGE_BYTES) return null;
  return `${what} is ${(bytes / 1024 / 1024).toFixed(1)} MB; an image may be at most ${megabytes(MAX_DRAFT_IMAGE_BYTES)}`;
}

export class DraftAssetStore {
  private readonly dir: string;
  // One change at a time: writes of one file share its temporary file.
  private queue: Promise<unknown> = Promise.resolve();
  // The size of each profile's file, once open() has looked.
  private readonly sizes = new Map<string, number>();
  // What the saves waiting their turn will write, as far as it is known.
  private reserved = 0;

  constructor(dataDir: string) {
    this.dir = path.join(dataDir, "drafts");
  }

  // Tidies the folder and notes what it holds: temporary files a killed save left go, and
  // so do the images of profiles that are gone (a kill between a profile's deletion and
  // its images'). Only the holder of the data folder's lock may call it.
  open(profileIds: readonly string[]): void {
    let entries: string[];
    try {
      entries = fs.readdirSync(this.dir);
    } catch (err) {
      if ((err as NodeJS.ErrnoException).code === "ENOENT") return;
      throw err;
    }
    const kept = new Set(profileIds.map(fileName));
    for (const entry of entries) {
      const file = path.join(this.dir, entry);
      if ((entry.startsWith(".") && entry.endsWith(".tmp")) || (DRAFT_FILE.test(entry) && !kept.has(entry))) {
        fs.rmSync(file, { force: true });
      } else if (DRAFT_FILE.test(entry)) {
        this.sizes.set(entry, fs.statSync(file).size);
      }
    }
  }

  // Profile ids come from the records file, which may have been edited by hand: the file
  // name is a digest of the id, so no id can name a path of its own.
  private file(profileId: string): RecordFile {
    return new RecordFile(this.dir, fileName(profileId));
  }

  async read(profileId: string): Promise<DraftAssets> {
    let value: unknown;
    try {
      value = JSON.parse(await fs.promises.readFile(this.file(profileId).filePath, "utf8"));
    } catch {
      // None saved, or a file that cannot be read back: no images.
      return { thumbnailDataUrl: null, previewDataUrls: [] };
    }
    const draft = isObject(value) ? value : {};
    return {
      thumbnailDataUrl: typeof draft.thumbnailDataUrl === "string" ? draft.thumbnailDataUrl : null,
      previewDataUrls: Array.isArray(draft.previewDataUrls)
        ? draft.previewDataUrls.filter((u): u is string => typeof u === "string")
        : [],
    };
  }

  // Saving no images at all removes the profile's file. stillThere is asked when the save's
  // turn comes: images of a profile deleted meanwhile are not written. A save that could
  // not fit beside the files and the saves before it in line is refused at once, so saves
  // that wait hold no more images in memory than the files may take.
  write(profileId: string, draft: DraftAssets, stillThere: () => boolean): Promise<void> {
    if (draft.thumbnailDataUrl === null && draft.previewDataUrls.length === 0) return this.forget(profileId);
    const name = fileName(profileId);
    const estimate = jsonBytes(draft);
    if (this.total() - (this.sizes.get(name) ?? 0) + this.reserved + estimate > MAX_DRAFT_FILES_BYTES) {
      return Promise.reject(new RequestError(TOO_MUCH));
    }
    this.reserved += estimate;
    return this.serially(async () => {
      if (!stillThere()) throw new RequestError("Profile not found");
      const text = JSON.stringify(draft);
      if (this.total() - (this.sizes.get(name) ?? 0) + text.length > MAX_DRAFT_FILES_BYTES) throw new RequestError(TOO_MUCH);
      await fs.promises.mkdir(this.dir, { recursive: true });
      await this.file(profileId).write(text);
      this.sizes.set(name, text.length);
    }).finally(() => {
      this.reserved -= estimate;
    });
  }

  private total(): number {
    let sum = 0;
    for (const size of this.sizes.values()) sum += size;
    return sum;
  }

  forget(profileId: string): Promise<void> {
    return this.serially(async () => {
      const file = this.file(profileId);
      await fs.promises.rm(file.filePath, { force: true });
      this.sizes.delete(file.name);
    });
  }

  private serially(work: () => Promise<void>): Promise<void> {
    const run = this.queue.then(work);
    this.queue = run.catch(() => undefined);
    return run;
  }
}
