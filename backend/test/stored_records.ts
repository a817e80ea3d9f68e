// What a data folder holds, read as a restart reads it: the records file, then the journal's
// changes made after it. A torn records file or a journal line that is not JSON throws; a
// last line without its newline is a change a kill cut short, never acknowledged.

import fs from "node:fs";
import path from "node:path";
import { Immer, enablePatches, type Patch } from "immer";

enablePatches();
const immer = new Immer({ autoFreeze: false });

const RECORDS = "vantel-records.json";
const JOURNAL = "vantel-records.journal";

function journalLines(dataDir: string): string[] {
  const file = path.join(dataDir, JOURNAL);
  if (!fs.existsSync(file)) return [];
  const lines = fs.readFileSync(file, "utf8").split("\n");
  lines.pop();
  return lines;
}

export function readRecords(dataDir: string): any {
  let records = JSON.parse(fs.readFileSync(path.join(dataDir, RECORDS), "utf8"));
  for (const line of journalLines(dataDir)) {
    const entry = JSON.parse(line) as { seq: number; patches: Patch[] };
    if (entry.seq > records.journalThrough) records = immer.applyPatches(records, entry.patches);
  }
  return records;
}

// Everything stored, as text: what a change that is refused must leave as it was.
export function storedText(dataDir: string): string {
  const journal = path.join(dataDir, JOURNAL);
  return fs.readFileSync(path.join(dataDir, RECORDS), "utf8") + (fs.existsSync(journal) ? fs.readFileSync(journal, "utf8") : "");
}
