// The configuration's HTTP routes: "/api/export" streams a bundle of the records and
// the content packs, "/api/import/analyze" and "/api/import/apply" take a bundle
// upload (multipart, at most 200 MB), and "/api/schedule/*" manage the one automatic
// backup. Registered with HttpApi; its handler answers what these throw.

import type { IncomingMessage, ServerResponse } from "node:http";
import fs from "node:fs";
import path from "node:path";
import { pipeline } from "node:stream/promises";
import busboy from "busboy";
import {
  BACKUP_TASK_NAME,
  EXPORT_PATH,
  IMPORT_ANALYZE_PATH,
  IMPORT_APPLY_PATH,
  IMPORT_FILE_FIELD,
  IMPORT_LIMIT_BYTES,
  IMPORT_MODE_FIELD,
  IMPORT_SCRIPT_CONSENT_FIELD,
  IMPORT_SELECTIONS_FIELD,
  SCHEDULE_CREATE_PATH,
  SCHEDULE_REMOVE_PATH,
  SCHEDULE_STATUS_PATH,
  type ImportMode,
  type ImportResult,
  type ImportSelections,
} from "../../protocol";
import { BackupScheduler, ScheduleRefused } from "./backup_schedule";
import { BundleReader, BundleRefused, writeBundle } from "./config_bundle";
import { IMPORT_UPLOADS_DIR, analyse, applyRecords, readBundle, stagePacks, type ApplyTally } from "./bundle_import";
import { ContentLibrary } from "./content_library";
import { HttpError, readJson, send } from "./http_api";
import { RecordStore } from "./record_store";
import { Broadcast } from "./request_router";

const MODES: readonly ImportMode[] = ["overwrite", "skip", "duplicate"];
// Past the limit an upload is still read this much further (and dropped), so the 413
// answer reaches the browser; beyond that the connection closes.
const MAX_DRAINED_BYTES = 64 * 1024 * 1024;

interface Upload {
  file: string;
  fields: Record<string, string>;
  remove(): Promise<void>;
}

function exportName(now = new Date()): string {
  return `vantel-export-${now.toISOString().slice(0, 10)}.zip`;
}

// The upload's file goes to a private folder of its own; the fields are kept as text.
function readUpload(req: IncomingMessage, res: ServerResponse, uploadsDir: string): Promise<Upload> {
  return new Promise((resolve, reject) => {
    if (req.destroyed || res.destroyed) {
      reject(new HttpError(400, "The upload was cut short"));
      return;
    }
    let parser: busboy.Busboy;
    try {
      parser = busboy({ headers: req.headers, limits: { files: 1, fields: 8, fieldSize: 1024 * 1024, fileSize: IMPORT_LIMIT_BYTES } });
    } catch {
      reject(new HttpError(400, "The request must be multipart form data with the bundle as \"file\""));
      return;
    }
    let dir: string;
    try {
      fs.mkdirSync(uploadsDir, { recursive: true, mode: 0o700 });
      dir = fs.mkdtempSync(path.join(uploadsDir, "import-"));
    } catch (err) {
      reject(new HttpError(500, `The upload cannot be kept while it is read: ${(err as Error).message}`));
      return;
    }
    const remove = () => fs.promises.rm(dir, { recursive: true, force: true });
    const fields: Record<string, string> = {};
    let file: string | null = null;
    let written: Promise<void> = Promise.resolve();
    let tooLarge = false;
    let settled = false;
    const fail = (err: Error) => {
      if (settled) return;
      settled = true;
      void remove();
      reject(err);
    };
    let size = 0;
    req.on("data", (chunk: Buffer) => {
      size += chunk.length;
      if (size > IMPORT_LIMIT_BYTES + MAX_DRAINED_BYTES && !settled) {
        res.setHeader("Connection", "close");
        req.unpipe(parser);
        req.pause();
        fail(new HttpError(413, "The bundle is larger than 200 MB"));
      }
    });
    parser.on("file", (name, stream) => {
      if (name !== IMPORT_FILE_FIELD || file !== null) {
        stream.resume();
        return;
      }
      file = path.join(dir, "bundle.zip");
      stream.on("limit", () => {
        tooLarge = true;
      });
      written = pipeline(stream, fs.createWriteStream(file, { mode: 0o600 }));
      written.catch(() => undefined);
    });
    parser.on("field", (name, value) => {
      fields[name] = value;
    });
    parser.on("error", (err: Error) => fail(new HttpError(400, `The upload cannot be read: ${err.message}`)));
    // A client that goes away mid-upload must not hold the next import back.
    req.on("close", () => {
      if (!req.complete) fail(new HttpError(400, "The upload was cut short"));
    });
    parser.on("close", () => {
      void written.then(
        () => {
          if (settled) return;
          if (tooLarge) return fail(new HttpError(413, "The bundle is larger than 200 MB"));
          if (file === null) return fail(new HttpError(400, 'The upload has no bundle: the form needs a "file"'));
          settled = true;
          resolve({ file, fields, remove });
        },
        (err: Error) => fail(err),
      );
    });
    req.pipe(parser);
  });
}

function importChoices(fields: Record<string, string>): { mode: ImportMode; selections: ImportSelections; allowScripts: boolean } {
  const mode = fields[IMPORT_MODE_FIELD] ?? "duplicate";
  if (!(MODES as readonly string[]).includes(mode)) throw new HttpError(400, "mode must be overwrite, skip or duplicate");
  let selections: unknown = {};
  const text = fields[IMPORT_SELECTIONS_FIELD];
  if (text !== undefined && text !== "") {
    try {
      selections = JSON.parse(text);
    } catch {
      throw new HttpError(400, "selections must be JSON");
    }
  }
  if (typeof selections !== "object" || selections === null || Array.isArray(selections)) {
    throw new HttpError(400, "selections must map item ids to overwrite, skip or duplicate");
  }
  const chosen: ImportSelections = {};
  for (const [id, value] of Object.entries(selections)) {
    if (value === "default") continue;
    if (!(MODES as readonly string[]).includes(value as string)) throw new HttpError(400, "selections must map item ids to overwrite, skip or duplicate");
    Object.defineProperty(chosen, id, { value, enumerable: true, writable: true, configurable: true });
  }
  return { mode: mode as ImportMode, selections: chosen, allowScripts: fields[IMPORT_SCRIPT_CONSENT_FIELD] === "true" };
}

function refusal(err: unknown): never {
  if (err instanceof BundleRefused || err instanceof ScheduleRefused) throw new HttpError(400, err.message);
  throw err;
}

export class DataApi {
  readonly scheduler: BackupScheduler;
  // One import at a time: the second waits for the first to finish.
  private importing: Promise<unknown> = Promise.resolve();
  private readonly uploadsDir: string;

  constructor(
    private readonly store: RecordStore,
    private readonly library: ContentLibrary,
    private readonly broadcast: Broadcast,
    dataDir: string,
  ) {
    this.scheduler = new BackupScheduler({ dataDir, bundle: () => writeBundle(this.store.data, this.library) });
    this.uploadsDir = path.join(dataDir, IMPORT_UPLOADS_DIR);
  }

  async route(req: IncomingMessage, res: ServerResponse, urlPath: string, method: string): Promise<boolean> {
    const routes: Record<string, Record<string, () => Promise<void>>> = {
      [EXPORT_PATH]: { POST: () => this.exportBundle(res) },
      [IMPORT_ANALYZE_PATH]: { POST: () => this.importBundle(req, res, false) },
      [IMPORT_APPLY_PATH]: { POST: () => this.importBundle(req, res, true) },
      [SCHEDULE_STATUS_PATH]: { GET: async () => send(res, 200, this.scheduler.status(taskName(req))) },
      [SCHEDULE_CREATE_PATH]: { POST: () => this.createSchedule(req, res) },
      [SCHEDULE_REMOVE_PATH]: { DELETE: () => this.removeSchedule(req, res) },
    };
    const methods = Object.prototype.hasOwnProperty.call(routes, urlPath) ? routes[urlPath] : undefined;
    if (!methods) return false;
    const handler = Object.prototype.hasOwnProperty.call(methods, method) ? methods[method] : undefined;
    if (!handler) throw new HttpError(405, `${method} is not allowed on ${urlPath}`);
    await handler();
    return true;
  }

  private async exportBundle(res: ServerResponse): Promise<void> {
    const bundle = writeBundle(this.store.data, this.library);
    res.writeHead(200, {
      "Content-Type": "application/zip",
      "Content-Disposition": `attachment; filename="${exportName()}"`,
      // The UI reads the name from another origin.
      "Access-Control-Expose-Headers": "Content-Disposition",
      "Cache-Control": "no-store",
    });
    await pipeline(bundle, res);
  }

  private importBundle(req: IncomingMessage, res: ServerResponse, apply: boolean): Promise<void> {
    // Watched from its arrival: a client that goes away while its import waits its turn
    // has nothing more to say, and its turn passes at once.
    let gone = false;
    res.once("close", () => {
      gone = true;
    });
    const run = this.importing.then(() => (gone ? undefined : this.importOnce(req, res, apply)));
    this.importing = run.catch(() => undefined);
    return run;
  }

  private async importOnce(req: IncomingMessage, res: ServerResponse, apply: boolean): Promise<void> {
    const upload = await readUpload(req, res, this.uploadsDir);
    let reader: BundleReader | null = null;
    try {
      const choices = apply ? importChoices(upload.fields) : null;
      reader = await BundleReader.open(upload.file).catch(refusal);
      const bundle = await readBundle(reader).catch(refusal);
      const analysis = analyse(bundle, this.store.data, this.library);
      if (!choices) return send(res, 200, analysis);
      // One change: the packs are written aside first, go into place with the records
      // change once it is saved, and go again when it is not.
      const packs = await stagePacks(reader, bundle, analysis, this.library, choices.mode, choices.selections);
      let tally: ApplyTally;
      try {
        tally = await this.store.transact((records) => {
          const written = applyRecords(bundle, analysis, records, choices.mode, choices.selections, choices.allowScripts);
          packs.note(this.store.lastChange + 1);
          return written;
        });
      } catch (err) {
        await packs.discard();
        throw err;
      }
      await packs.commit();
      const created = new Set(tally.created);
      for (const profile of tally.changed.profiles) {
        this.broadcast(created.has(profile.id) ? "profile:created" : "profile:updated", { profile });
      }
      for (const button of tally.changed.buttons) {
        this.broadcast(created.has(button.id) ? "button:created" : "button:updated", { button });
      }
      for (const page of tally.changed.pages) {
        this.broadcast(created.has(page.id) ? "page:created" : "page:updated", { page });
      }
      const result: ImportResult = {
        success: true,
        applied: tally.applied + packs.tally.applied,
        skipped: tally.skipped + packs.tally.skipped,
        duplicated: tally.duplicated + packs.tally.duplicated,
        errors: [...tally.errors, ...packs.tally.errors],
      };
      send(res, 200, result);
    } finally {
      reader?.close();
      await upload.remove();
    }
  }

  private async createSchedule(req: IncomingMessage, res: ServerResponse): Promise<void> {
    const body = await readJson(req, res);
    await this.scheduler.create(body).catch(refusal);
    send(res, 200, { success: true });
  }

  private async removeSchedule(req: IncomingMessage, res: ServerResponse): Promise<void> {
    const removed = await this.scheduler.remove(taskName(req));
    if (!removed) throw new HttpError(404, `No task named "${BACKUP_TASK_NAME}" is scheduled`);
    send(res, 200, { success: true });
  }
}

function taskName(req: IncomingMessage): string {
  try {
    return new URL(req.url ?? "/", "http://localhost").searchParams.get("taskName") ?? "";
  } catch {
    return "";
  }
}
