// The records file's text, one record per line. Stored records are never changed in
// place (a change makes new objects), so each record's JSON is made once and reused:
// a save costs what changed plus joining the lines, however many records there are.
// Records that a change made new are held to the size limits here, before anything is
// written.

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

interface Line {
  text: string;
  bytes: number;
}

export interface RecordsText {
  text: string;
  bytes: number;
}

export class RecordsWriter {
  private readonly lines = new WeakMap<object, Line>();

  // Records read from the file are taken whatever their size: they can still be deleted.
  adopt(records: Readonly<Records>): number {
    return this.compose(records, false).bytes;
  }

  // savedBytes is the size of the file as it is: a change that shrinks it is always taken.
  render(records: Readonly<Records>, savedBytes: number): RecordsText {
    const text = this.compose(records, true);
    if (text.bytes > MAX_RECORDS_BYTES && text.bytes > savedBytes) {
      throw new RequestError(`The records would grow past ${megabytes(MAX_RECORDS_BYTES)}; the change was not saved`);
    }
    return text;
  }

  private compose(records: Readonly<Records>, check: boolean): RecordsText {
    const parts: string[] = ["{\n"];
    let bytes = 2;
    for (const [collection, label] of COLLECTIONS) {
      const items = records[collection] as readonly object[];
      const head = `  "${collection}": [`;
      parts.push(head);
      bytes += head.length;
      items.forEach((item, index) => {
        const line = this.lineOf(item, check ? label : null);
        const lead = index === 0 ? "\n    " : ",\n    ";
        parts.push(lead, line.text);
        bytes += lead.length + line.bytes;
      });
      const tail = items.length === 0 ? "],\n" : "\n  ],\n";
      parts.push(tail);
      bytes += tail.length;
    }
    const rest = `  "activeRepoId": ${JSON.stringify(records.activeRepoId)},\n  "eliteJournalPath": ${JSON.stringify(records.eliteJournalPath)}\n}\n`;
    parts.push(rest);
    bytes += Buffer.byteLength(rest);
    return { text: parts.join(""), bytes };
  }

  private lineOf(item: object, checkAs: string | null): Line {
    const known = this.lines.get(item);
    if (known) return known;
    let text: string;
    try {
      text = JSON.stringify(item);
    } catch (err) {
      if (!(err instanceof RangeError) || !checkAs) throw err;
      throw new RequestError(`The ${checkAs} is nested too deeply to be saved; the change was not saved`);
    }
    const line = { text, bytes: Buffer.byteLength(text) };
    if (checkAs && line.bytes > MAX_RECORD_BYTES) {
      throw new RequestError(`The ${checkAs} would be larger than ${megabytes(MAX_RECORD_BYTES)}; the change was not saved`);
    }
    this.lines.set(item, line);
    return line;
  }
}
