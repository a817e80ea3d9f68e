// The backend's records in memory, kept under DATA_DIR as a records file and a journal of
// the changes made since it was written. A change, however many records it touches (a
// page and its profile, a button and its placements), is one line of the journal: saved
// together, before it is acknowledged. Once the journal is as large as the records file,
// the records file is written again whole and the journal emptied; a start does the same.

import { Immer, Patch, current, enablePatches, isDraft, produceWithPatches } from "immer";
import { FileBytes, RecordFile } from "./record_file";
import { RecordJournal } from "./record_journal";
import { JOURNAL_THROUGH_FIELD, RecordsWriter, parseLayout, tail } from "./records_text";
import { RequestError } from "./request_kit";
import { fileProblem, isOutOfSpace } from "./file_problems";
import { Records, isObject, readRecordsFile, emptyRecords } from "./records";

export const RECORDS_FILE_NAME = "vantel-records.json";

// A journal smaller than this is never folded in, however small the records file.
const JOURNAL_MIN_BYTES = 4 * 1024 * 1024;

enablePatches();
// Replaying the journal works on plain parsed JSON, frozen only once it is all applied.
const replayer = new Immer({ autoFreeze: false });

// Frozen records may be shared between the state before and after a change. Walks with
// its own stack: a file written before nesting was limited may hold very deep records.
// An item is frozen once its children are taken: that walks a large file's records faster.
function freezeAll<T>(value: T): T {
  const pending: object[] = typeof value === "object" && value !== null ? [value] : [];
  while (pending.length > 0) {
    const item = pending.pop()!;
    if (Array.isArray(item)) {
      for (let i = 0; i < item.length; i++) {
        const child: unknown = item[i];
        if (typeof child === "object" && child !== null && !Object.isFrozen(child)) pending.push(child);
      }
    } else {
      for (const key in item) {
        const child: unknown = (item as Record<string, unknown>)[key];
        if (typeof child === "object" && child !== null && !Object.isFrozen(child)) pending.push(child);
      }
    }
    Object.freeze(item);
  }
  return value;
}

// How the store opens: from the file as it is, or by writing it afresh.
type Opening =
  // The file holds exactly the records but for the journal's changes after `through`.
  // `fileLines`: the file's records as parseLayout read them, with their lines.
  | { kind: "as-is"; fileBytes: number; through: number; journal: boolean; fileLines: { raw: unknown; lines: Map<object, string> } | null }
  | { kind: "write"; fileText: string | null };

const tailBytes = (through: number) => Buffer.byteLength(tail(through));

// What a change hands back may hold drafts, which end with the change: keep their content.
// Results are a record, a list of records or a small object of those.
function settled<T>(value: T, level = 0): T {
  if (isDraft(value)) return current(value as never) as T;
  if (level >= 2) return value;
  if (Array.isArray(value)) return value.map((item) => settled(item, level + 1)) as T;
  if (isObject(value)) return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, settled(v, level + 1)])) as T;
  return value;
}

interface JournalEntry {
  seq: number;
  patches: Patch[];
}

function isEntry(value: unknown): value is JournalEntry {
  return isObject(value) && Number.isSafeInteger(value.seq) && Array.isArray(value.patches);
}

// Which journal change a records file holds the changes up to; null for a file written
// before there was a journal.
function journalThrough(raw: unknown): number | null {
  const value = isObject(raw) ? raw[JOURNAL_THROUGH_FIELD] : undefined;
  return Number.isSafeInteger(value) && (value as number) >= 0 ? (value as number) : null;
}

// The records file as read, with the journal's later changes applied. The journal's changes
// name records by their place in the file as it was written, so they apply to the file's
// own content, before anything is filled in.
function replay(raw: unknown, through: number, journal: RecordJournal): { raw: unknown; seq: number; notice: string | null; lines: number } {
  let seq = through;
  const lines = journal.readLines();
  for (const line of lines) {
    try {
      const entry: unknown = JSON.parse(line);
      if (!isEntry(entry)) throw new Error("not a change");
      if (entry.seq <= seq) continue; // already in the records file
      raw = replayer.applyPatches(raw as object, entry.patches);
      seq = entry.seq;
    } catch (err) {
      const movedTo = journal.setAside();
      return { raw, seq, notice: `a change in the journal could not be read (${(err as Error).message}); the changes from there on were kept as ${movedTo}`, lines: 0 };
    }
  }
  return { raw, seq, notice: null, lines: lines.length };
}

export class RecordStore {
  private records: Records;
  private readonly writer = new RecordsWriter();
  private queue: Promise<unknown> = Promise.resolve();
  // The last change given a place in the journal, saved or not: a number is never reused.
  private seq: number;
  private fileBytes: number;

  private constructor(
    private readonly file: RecordFile,
    private readonly journal: RecordJournal,
    records: Records,
    seq: number,
    opening: Opening,
  ) {
    this.seq = seq;
    if (opening.kind === "as-is" && !opening.journal) {
      // Nothing is made of the records at a start: their JSON is made once it is needed.
      this.writer.adoptSize(opening.fileBytes - tailBytes(opening.through));
      this.records = freezeAll(records);
      this.fileBytes = opening.fileBytes;
      journal.openEmpty();
      return;
    }
    if (opening.kind === "as-is") {
      // The journal's changes go into the file now. Where the disk has no room for a second
      // file, the file and its journal stay as they are and take the changes from here on.
      if (opening.fileLines) this.writer.reuse(records, opening.fileLines.raw, opening.fileLines.lines);
      const text = this.writer.compose(records, seq);
      this.fileBytes = Buffer.byteLength(text);
      this.writer.adoptSize(this.fileBytes - tailBytes(seq));
      this.records = freezeAll(records);
      try {
        file.writeSync(text);
      } catch (err) {
        if (!isOutOfSpace(err)) throw err;
        process.stderr.write(`vantel-backend: ${fileProblem("could not write the records file", err)}; the journal keeps the changes until there is room\n`);
        journal.openKeeping();
        return;
      }
      journal.openEmpty();
      return;
    }
    // Before freezing: frozen lists take more stack to turn into JSON.
    this.writer.adopt(records);
    this.records = freezeAll(records);
    // The file is written again unless it already says exactly this (a file of an earlier
    // version or one edited by hand never does).
    const text = this.writer.compose(this.records, seq);
    this.fileBytes = Buffer.byteLength(text);
    if (text !== opening.fileText) file.writeSync(text);
    journal.openEmpty();
  }

  // Starts reading the records file off the event loop, for open to take: a start on a
  // large configuration reads it while the program loads. The caller holds the lock.
  static readAhead(dataDir: string): Promise<FileBytes> {
    return new RecordFile(dataDir, RECORDS_FILE_NAME).readAhead();
  }

  // Returns the store and a notice for standard error when a file had to be set aside.
  // The caller holds the data folder's lock. `ahead`: what readAhead found.
  static open(dataDir: string, ahead?: FileBytes): { store: RecordStore; notice: string | null } {
    const file = new RecordFile(dataDir, RECORDS_FILE_NAME);
    const journal = new RecordJournal(dataDir);
    file.clearLeftovers();
    // Where the journal holds changes, the file is written again at once: read a record at a
    // time, it is then written again from its own lines but for what the changes made new.
    const layout: { read: ReturnType<typeof parseLayout> } = { read: null };
    const outcome = journal.isEmpty() ? file.read<unknown>(ahead) : file.read<unknown>(ahead, (text) => (layout.read = parseLayout(text))?.value ?? JSON.parse(text));
    const through = outcome.kind === "read" ? journalThrough(outcome.value) : null;
    const notices: string[] = [];
    if (outcome.kind === "unreadable") {
      notices.push(`records file was not valid JSON (${outcome.error}); it was kept as ${outcome.movedTo} and the backend starts empty`);
    }
    // A journal belongs to the records file it was started beside.
    if (through === null && journal.readLines().length > 0) {
      notices.push(`the journal does not belong to the records file; it was kept as ${journal.setAside()}`);
    }
    if (outcome.kind !== "read") return { store: new RecordStore(file, journal, emptyRecords(), 0, { kind: "write", fileText: null }), notice: notices.join("; ") || null };

    const replayed = through === null ? { raw: outcome.value, seq: 0, notice: null, lines: 0 } : replay(outcome.value, through, journal);
    if (replayed.notice) notices.push(replayed.notice);
    const read = readRecordsFile(replayed.raw);
    if (read.dropped.length > 0) {
      // Nothing of the file is dropped before the file as it was is kept.
      const kept = [file.keepCopy("other-shape"), ...(replayed.lines > 0 ? [journal.keepCopy("other-shape")] : [])];
      notices.push(`records file held what this version cannot keep (${read.dropped.join("; ")}); the rest was read, and the file as it was is kept as ${kept.join(" and ")}`);
    }
    // A file this version wrote is used as it is: a start makes nothing of it again, and
    // writes it again only to take in the journal's changes.
    const asIs = read.exact && through !== null && notices.length === 0 && outcome.text.endsWith(tail(through));
    const opening: Opening = asIs
      ? { kind: "as-is", fileBytes: Buffer.byteLength(outcome.text), through: through!, journal: replayed.lines > 0, fileLines: layout.read && { raw: replayed.raw, lines: layout.read.lines } }
      : { kind: "write", fileText: outcome.text };
    try {
      const store = new RecordStore(file, journal, read.records, replayed.seq, opening);
      return { store, notice: notices.join("; ") || null };
    } catch (err) {
      // A hand-edited file can nest deeper than JSON text can be made again.
      if (!(err instanceof RangeError)) throw err;
      const movedTo = file.setAside();
      notices.push(`records file is nested too deeply to be saved again; it was kept as ${movedTo} and the backend starts empty`);
      if (journal.readLines().length > 0) notices.push(`its journal was kept as ${journal.setAside()}`);
      return { store: new RecordStore(file, journal, emptyRecords(), 0, { kind: "write", fileText: null }), notice: notices.join("; ") };
    }
  }

  get data(): Readonly<Records> {
    return this.records;
  }

  // The number of the last change given a place in the journal: read within a change, the
  // change being made gets the next one; at a start, the last change saved.
  get lastChange(): number {
    return this.seq;
  }

  // Changes run one at a time, each on what the one before left. A change works on a
  // draft that shares every record it does not touch; what it changed is saved, then the
  // draft becomes current. A change that throws, or a save that fails, leaves the records
  // as they were. The saving runs off the event loop: other requests are answered meanwhile.
  transact<T>(change: (draft: Records) => T): Promise<T> {
    const run = this.queue.then(() => this.apply(change));
    this.queue = run.catch(() => undefined).then(() => this.foldJournalIfLarge());
    return run;
  }

  private async apply<T>(change: (draft: Records) => T): Promise<T> {
    let result: T | undefined;
    const [next, patches] = produceWithPatches(this.records, (draft) => {
      result = settled(change(draft as Records));
    });
    if (next === this.records) return result as T;
    const bytes = this.writer.measure(this.records, next);
    try {
      // A failed append that could not be cut off again may have left part of a line: the
      // records file, written now, holds every change up to and past it.
      if (!this.journal.usable) await this.foldJournal();
      await this.journal.append(this.journalLine(++this.seq, patches));
    } catch (err) {
      throw new RequestError(fileProblem("Could not save the change", err));
    }
    this.records = next;
    this.writer.accept(bytes);
    return result as T;
  }

  private journalLine(seq: number, patches: Patch[]): string {
    const parts = patches.map((p) => {
      const head = `{"op":${JSON.stringify(p.op)},"path":${JSON.stringify(p.path)}`;
      return p.value === undefined ? `${head}}` : `${head},"value":${this.writer.json(p.value)}}`;
    });
    return `{"seq":${seq},"patches":[${parts.join(",")}]}`;
  }

  private async foldJournalIfLarge(): Promise<void> {
    if (this.journal.bytes < Math.max(JOURNAL_MIN_BYTES, this.fileBytes)) return;
    try {
      await this.foldJournal();
    } catch (err) {
      // The journal still holds every change: the next change tries again.
      process.stderr.write(`vantel-backend: ${fileProblem("could not write the records file", err)}\n`);
    }
  }

  // Writes the records file whole, then empties the journal it now holds.
  private async foldJournal(): Promise<void> {
    const text = this.writer.compose(this.records, this.seq);
    const bytes = Buffer.byteLength(text);
    this.writer.adoptSize(bytes - tailBytes(this.seq));
    await this.file.write(text);
    this.fileBytes = bytes;
    await this.journal.clear();
  }
}
