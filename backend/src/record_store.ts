// The backend's records in memory, saved to one JSON file under DATA_DIR. One file keeps
// changes that touch several records (a page and its profile, a button and its
// placements) atomic together. A change is saved before it is acknowledged.

import { RecordFile } from "./record_file";
import { RequestError } from "./request_kit";
import { Records, normaliseRecords, emptyRecords } from "./records";

export const RECORDS_FILE_NAME = "vantel-records.json";

export class RecordStore {
  private records: Records;

  private constructor(private readonly file: RecordFile, records: Records) {
    this.records = records;
  }

  // Returns the store and a notice for standard error when the file had to be set aside.
  static open(dataDir: string): { store: RecordStore; notice: string | null } {
    const file = new RecordFile(dataDir, RECORDS_FILE_NAME);
    file.prepare();
    const outcome = file.read<unknown>();
    if (outcome.kind === "read") return { store: new RecordStore(file, normaliseRecords(outcome.value)), notice: null };
    const notice =
      outcome.kind === "unreadable"
        ? `records file was not valid JSON (${outcome.error}); it was kept as ${outcome.movedTo} and the backend starts empty`
        : null;
    return { store: new RecordStore(file, emptyRecords()), notice };
  }

  get data(): Readonly<Records> {
    return this.records;
  }

  // Runs the change on a copy, saves the copy, then makes it current. A change that
  // throws, or a save that fails, leaves the records as they were.
  transact<T>(change: (draft: Records) => T): T {
    const draft = structuredClone(this.records);
    const result = change(draft);
    try {
      this.file.write(draft);
    } catch (err) {
      throw new RequestError(`Could not save the change: ${(err as Error).message}`);
    }
    this.records = draft;
    return result;
  }
}
