// The backend's records in memory, saved to one JSON file under DATA_DIR. One file keeps
// changes that touch several records (a page and its profile, a button and its
// placements) atomic together. A change is saved before it is acknowledged.

import { current, isDraft, produce } from "immer";
import { RecordFile } from "./record_file";
import { RecordsWriter } from "./records_text";
import { RequestError } from "./request_kit";
import { Records, isObject, normaliseRecords, emptyRecords } from "./records";

export const RECORDS_FILE_NAME = "vantel-records.json";

// Frozen records may be shared between the state before and after a change. Walks with
// its own stack: a file written before nesting was limited may hold very deep records.
function freezeAll<T>(value: T): T {
  const pending: unknown[] = [value];
  while (pending.length > 0) {
    const item = pending.pop();
    if (typeof item === "object" && item !== null && !Object.isFrozen(item)) {
      Object.freeze(item);
      for (const child of Object.values(item)) pending.push(child);
    }
  }
  return value;
}

// What a change hands back may hold drafts, which end with the change: keep their content.
// Results are a record, a list of records or a small object of those.
function settled<T>(value: T, level = 0): T {
  if (isDraft(value)) return current(value as never) as T;
  if (level >= 2) return value;
  if (Array.isArray(value)) return value.map((item) => settled(item, level + 1)) as T;
  if (isObject(value)) return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, settled(v, level + 1)])) as T;
  return value;
}

export class RecordStore {
  private records: Records;
  private savedBytes: number;
  private readonly writer = new RecordsWriter();
  private queue: Promise<unknown> = Promise.resolve();

  private constructor(private readonly file: RecordFile, records: Records) {
    // Before freezing: frozen lists take more stack to turn into JSON.
    this.savedBytes = this.writer.adopt(records);
    this.records = freezeAll(records);
  }

  // Returns the store and a notice for standard error when the file had to be set aside.
  // The caller holds the data folder's lock.
  static open(dataDir: string): { store: RecordStore; notice: string | null } {
    const file = new RecordFile(dataDir, RECORDS_FILE_NAME);
    file.clearLeftovers();
    const outcome = file.read<unknown>();
    if (outcome.kind === "read") {
      try {
        return { store: new RecordStore(file, normaliseRecords(outcome.value)), notice: null };
      } catch (err) {
        // A hand-edited file can nest deeper than JSON text can be made again.
        if (!(err instanceof RangeError)) throw err;
        const movedTo = file.setAside();
        const notice = `records file is nested too deeply to be saved again; it was kept as ${movedTo} and the backend starts empty`;
        return { store: new RecordStore(file, emptyRecords()), notice };
      }
    }
    const notice =
      outcome.kind === "unreadable"
        ? `records file was not valid JSON (${outcome.error}); it was kept as ${outcome.movedTo} and the backend starts empty`
        : null;
    return { store: new RecordStore(file, emptyRecords()), notice };
  }

  get data(): Readonly<Records> {
    return this.records;
  }

  // Changes run one at a time, each on what the one before left. A change works on a
  // draft that shares every record it does not touch; the draft is saved, then becomes
  // current. A change that throws, or a save that fails, leaves the records as they were.
  // The saving runs off the event loop: other requests are answered meanwhile.
  transact<T>(change: (draft: Records) => T): Promise<T> {
    const run = this.queue.then(() => this.apply(change));
    this.queue = run.catch(() => undefined);
    return run;
  }

  private async apply<T>(change: (draft: Records) => T): Promise<T> {
    let result: T | undefined;
    const next = produce(this.records, (draft) => {
      result = settled(change(draft as Records));
    });
    if (next !== this.records) {
      const { text, bytes } = this.writer.render(next, this.savedBytes);
      try {
        await this.file.write(text);
      } catch (err) {
        throw new RequestError(`Could not save the change: ${(err as Error).message}`);
      }
      this.records = next;
      this.savedBytes = bytes;
    }
    return result as T;
  }
}
