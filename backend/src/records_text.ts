// The records file's text, one record per line. Stored records are never changed in
// place (a change makes new objects), so each record's JSON is made once and reused.
// The size of the file is kept up to date change by change: a change costs the parts of
// records it made new and a comparison per record of each list it replaced, never the
// JSON of everything stored. Records that a change made new are held to the size limits
// here, before anything is written.

import { MAX_RECORD_BYTES, MAX_RECORDS_BYTES, megabytes } from "./limits";
import { Records } from "./records";
import { RequestError } from "./request_kit";

const COLLECTIONS = [
  ["profiles", "profile"],
  ["pages", "page"],
  ["buttons", "button"],
  ["repos", "repository"],
  ["devices", "device"],
  ["windowPresets", "window preset"],
] as const;

// The field of the records file naming the last journal change it holds.
export const JOURNAL_THROUGH_FIELD = "journalThrough";

// The records file's last line, naming the last journal change it holds.
export function tail(journalThrough: number): string {
  return `  "${JOURNAL_THROUGH_FIELD}": ${journalThrough}\n}\n`;
}

interface Line {
  text: string;
  bytes: number;
}

// A records file in the layout compose writes, each record parsed from a line of its own,
// with that line's text: what a start writes again then takes the lines of the records the
// journal did not change as they are. Gives what JSON.parse gives for the whole text, or
// null for a file in any other layout (an earlier version's, or one edited by hand).
export function parseLayout(text: string): { value: Record<string, unknown>; lines: Map<object, string> } | null {
  const value: Record<string, unknown> = {};
  const lines = new Map<object, string>();
  let at = 0;
  const next = (): string | null => {
    const end = text.indexOf("\n", at);
    if (end < 0) return null;
    const line = text.slice(at, end);
    at = end + 1;
    return line;
  };
  if (next() !== "{") return null;
  for (const [collection] of COLLECTIONS) {
    const items: unknown[] = [];
    value[collection] = items;
    const head = next();
    if (head === `  "${collection}": [],`) continue;
    if (head !== `  "${collection}": [`) return null;
    for (let last = false; !last; ) {
      const line = next();
      if (line === null || !line.startsWith("    ")) return null;
      last = !line.endsWith(",");
      const json = line.slice(4, last ? line.length : -1);
      let item: unknown;
      try {
        item = JSON.parse(json);
      } catch {
        return null;
      }
      // A record is an object: anything else is for the whole file's reading to tell.
      if (typeof item !== "object" || item === null || Array.isArray(item)) return null;
      items.push(item);
      lines.set(item, json);
    }
    if (next() !== "  ],") return null;
  }
  // The single fields and the journal's mark, after the lists as in the text.
  let fields: unknown;
  try {
    fields = JSON.parse(`{${text.slice(at)}`);
  } catch {
    return null;
  }
  return { value: { ...value, ...(fields as Record<string, unknown>) }, lines };
}

// What a collection of n records takes beside the records' own lines.
function frame(collection: string, n: number): number {
  const head = `  "${collection}": [`.length;
  return n === 0 ? head + "],\n".length : head + "\n    ".length + (n - 1) * ",\n    ".length + "\n  ],\n".length;
}

function rest(records: Readonly<Records>): string {
  return `  "activeRepoId": ${JSON.stringify(records.activeRepoId)},\n  "eliteJournalPath": ${JSON.stringify(records.eliteJournalPath)},\n  "screensaver": ${JSON.stringify(records.screensaver)},\n`;
}

export class RecordsWriter {
  private readonly lines = new WeakMap<object, Line>();
  // Sizes of the parts of records, for records not written yet.
  private readonly sizes = new WeakMap<object, number>();
  // The file's size as compose writes it, without its last line (the journal field).
  private size = 0;

  get bytes(): number {
    return this.size;
  }

  // Records read from the file are taken whatever their size: they can still be deleted.
  adopt(records: Readonly<Records>): number {
    let bytes = 2 + Buffer.byteLength(rest(records));
    for (const [collection] of COLLECTIONS) {
      const items = records[collection] as readonly object[];
      bytes += frame(collection, items.length);
      for (const item of items) bytes += this.lineOf(item).bytes;
    }
    this.size = bytes;
    return bytes;
  }

  // Takes the lines of records as parseLayout read them (`raw`, with `lines`), for `records`
  // made of those by reading them: record for record in place, as a file read exactly is.
  reuse(records: Readonly<Records>, raw: unknown, lines: Map<object, string>): void {
    for (const [collection] of COLLECTIONS) {
      const items = records[collection] as readonly object[];
      const read = (raw as Record<string, unknown>)[collection];
      if (!Array.isArray(read) || read.length !== items.length) continue;
      items.forEach((item, i) => {
        const text = lines.get(read[i] as object);
        if (text !== undefined && !this.lines.has(item)) this.lines.set(item, { text, bytes: Buffer.byteLength(text) });
      });
    }
  }

  // The size of records a file holds exactly, from the file's size without its last line:
  // their JSON is made when it is first needed.
  adoptSize(bytes: number): void {
    this.size = bytes;
  }

  // The size after a change, found by comparing only the collections it replaced, place by
  // place (a record that merely moved has its line already). A change that shrinks the
  // records is always taken.
  measure(before: Readonly<Records>, after: Readonly<Records>): number {
    let bytes = this.size - Buffer.byteLength(rest(before)) + Buffer.byteLength(rest(after));
    for (const [collection, label] of COLLECTIONS) {
      const was = before[collection] as readonly object[];
      const now = after[collection] as readonly object[];
      if (was === now) continue;
      bytes += frame(collection, now.length) - frame(collection, was.length);
      const shared = Math.min(was.length, now.length);
      for (let i = 0; i < shared; i++) {
        if (was[i] !== now[i]) bytes += this.sizeOf(now[i], label) - this.sizeOf(was[i], null);
      }
      for (let i = shared; i < was.length; i++) bytes -= this.sizeOf(was[i], null);
      for (let i = shared; i < now.length; i++) bytes += this.sizeOf(now[i], label);
    }
    if (bytes > MAX_RECORDS_BYTES && bytes > this.size) {
      throw new RequestError(`The records would grow past ${megabytes(MAX_RECORDS_BYTES)}; the change was not saved`);
    }
    return bytes;
  }

  // The size measure found, once the change is saved.
  accept(bytes: number): void {
    this.size = bytes;
  }

  // The records file, naming the last journal change it holds.
  compose(records: Readonly<Records>, journalThrough: number): string {
    const parts: string[] = ["{\n"];
    for (const [collection] of COLLECTIONS) {
      const items = records[collection] as readonly object[];
      parts.push(`  "${collection}": [`);
      items.forEach((item, index) => parts.push(index === 0 ? "\n    " : ",\n    ", this.lineOf(item).text));
      parts.push(items.length === 0 ? "],\n" : "\n  ],\n");
    }
    parts.push(rest(records), tail(journalThrough));
    return parts.join("");
  }

  // A value's JSON, reusing what is known of the records in it: a change that replaces a
  // whole collection (a record deleted from it) repeats the lines of the records it keeps.
  json(value: unknown): string {
    if (typeof value === "object" && value !== null) {
      const known = this.lines.get(value);
      if (known) return known.text;
      if (Array.isArray(value) && value.length > 0 && value.every((item) => typeof item === "object" && item !== null && this.lines.has(item))) {
        return `[${value.map((item: object) => this.lines.get(item)!.text).join(",")}]`;
      }
    }
    return JSON.stringify(value);
  }

  // The record's size, held to the limits when checkAs names it: what a change made new.
  private sizeOf(item: object, checkAs: string | null): number {
    const known = this.lines.get(item);
    if (known) return known.bytes;
    let bytes: number;
    try {
      bytes = this.bytesOf(item);
    } catch (err) {
      if (!(err instanceof RangeError) || !checkAs) throw err;
      throw new RequestError(`The ${checkAs} is nested too deeply to be saved; the change was not saved`);
    }
    if (checkAs && bytes > MAX_RECORD_BYTES) {
      throw new RequestError(`The ${checkAs} would be larger than ${megabytes(MAX_RECORD_BYTES)}; the change was not saved`);
    }
    return bytes;
  }

  // What JSON.stringify would make of the value, counted in bytes from its parts: a changed
  // record shares all but a few of its parts with the one before, whose sizes are known.
  private bytesOf(value: unknown): number {
    switch (typeof value) {
      case "string":
        return Buffer.byteLength(JSON.stringify(value));
      case "number":
        return Number.isFinite(value) ? String(value).length : 4;
      case "boolean":
        return value ? 4 : 5;
      case "object": {
        if (value === null) return 4;
        const known = this.sizes.get(value) ?? this.lines.get(value)?.bytes;
        if (known !== undefined) return known;
        if (typeof (value as { toJSON?: unknown }).toJSON === "function") return Buffer.byteLength(JSON.stringify(value));
        let bytes = 2;
        let count = 0;
        if (Array.isArray(value)) {
          for (const item of value) bytes += (inJson(item) ? this.bytesOf(item) : 4) + (count++ > 0 ? 1 : 0);
        } else {
          for (const [key, item] of Object.entries(value)) {
            if (inJson(item)) bytes += Buffer.byteLength(JSON.stringify(key)) + 1 + this.bytesOf(item) + (count++ > 0 ? 1 : 0);
          }
        }
        this.sizes.set(value, bytes);
        return bytes;
      }
      default:
        return Buffer.byteLength(JSON.stringify(value) ?? "null");
    }
  }

  private lineOf(item: object): Line {
    const known = this.lines.get(item);
    if (known) return known;
    const text = JSON.stringify(item);
    const line = { text, bytes: Buffer.byteLength(text) };
    this.lines.set(item, line);
    return line;
  }
}

// Undefined, functions and symbols are left out of objects and written as null in lists.
function inJson(value: unknown): boolean {
  return value !== undefined && typeof value !== "function" && typeof value !== "symbol";
}
