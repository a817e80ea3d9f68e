// A profile's marketplace images (data URLs), kept apart from the records because they
// are large: one file per profile under DATA_DIR/drafts, written like the records file.

import { createHash } from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import type { DraftAssets } from "../../protocol";
import { RecordFile } from "./record_file";
import { isObject } from "./records";

export class DraftAssetStore {
  private readonly dir: string;
  // One change at a time: writes of one file share its temporary file.
  private queue: Promise<unknown> = Promise.resolve();

  constructor(dataDir: string) {
    this.dir = path.join(dataDir, "drafts");
  }

  // Profile ids come from the records file, which may have been edited by hand: the file
  // name is a digest of the id, so no id can name a path of its own.
  private file(profileId: string): RecordFile {
    return new RecordFile(this.dir, createHash("sha256").update(profileId).digest("hex") + ".json");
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

  // Saving no images at all removes the profile's file.
  write(profileId: string, draft: DraftAssets): Promise<void> {
    if (draft.thumbnailDataUrl === null && draft.previewDataUrls.length === 0) return this.forget(profileId);
    return this.serially(async () => {
      await fs.promises.mkdir(this.dir, { recursive: true });
      await this.file(profileId).write(JSON.stringify(draft));
    });
  }

  forget(profileId: string): Promise<void> {
    return this.serially(() => fs.promises.rm(this.file(profileId).filePath, { force: true }));
  }

  private serially(work: () => Promise<void>): Promise<void> {
    const run = this.queue.then(work);
    this.queue = run.catch(() => undefined);
    return run;
  }
}
