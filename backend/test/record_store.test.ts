// The record store on its own, in this process: what a restart reads back from the records
// file and the journal, and the running size of the records file.

import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, test } from "node:test";
import { produce } from "immer";
import { RECORDS_FILE_NAME, RecordStore } from "../src/record_store";
import { RecordFile } from "../src/record_file";
import { JOURNAL_FILE_NAME } from "../src/record_journal";
import { RecordsWriter, parseLayout } from "../src/records_text";
import { Records, emptyRecords } from "../src/records";

function folder(): string {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "vantel-store-test-"));
  process.on("exit", () => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

const button = (id: string, label = id) => ({ id, profileId: "p", label, color: "#3366CC" });
const placement = (id: string, x: number) => ({ id, button: button(`copy-${id}`), position: { x, y: 0 }, size: { width: 10, height: 10 } });

// Changes of every kind the handlers make: records added, changed in place, deleted from
// the middle of a list, lists replaced, moved, and the single fields.
const CHANGES: Array<[string, (r: Records) => void]> = [
  ["a profile", (r) => void r.profiles.push({ id: "p", name: "P", pages: ["g"], pinnedButtons: [] })],
  ["buttons", (r) => void r.buttons.push(button("b1"), button("b2"), button("b3"), button("b4"))],
  ["a page", (r) => void r.pages.push({ id: "g", profileId: "p", name: "G", buttons: [placement("q1", 0), placement("q2", 1)], tags: [], unpinnedButtonIds: [], pinnedOverrides: {} })],
  ["a label", (r) => void Object.assign(r.buttons[1], { label: "changed", extra: { deep: [1, "é", null, true, -0, 1.5e300, [[]]], quote: 'a"b\n\u2028', gone: undefined, "ключ": {} } })],
  ["a field gone", (r) => void delete (r.buttons[1] as Record<string, unknown>).extra],
  ["a placement moved", (r) => void (r.pages[0].buttons[1].position = { x: 5, y: 7 })],
  ["a button from the middle", (r) => void (r.buttons = r.buttons.filter((b) => b.id !== "b2"))],
  ["a button spliced out", (r) => void r.buttons.splice(0, 1)],
  ["two swapped", (r) => void r.buttons.reverse()],
  ["an override", (r) => void (r.pages[0].pinnedOverrides.b3 = { position: { x: 1, y: 1 } })],
  ["the single fields", (r) => Object.assign(r, { activeRepoId: "repo", eliteJournalPath: "/j", screensaver: { idleTimeoutMinutes: 5, screensaverAssetId: "a" } })],
  ["the last one of a list", (r) => void (r.pages[0].buttons = [])],
  ["every button", (r) => void (r.buttons = [])],
];

describe("records under a data folder", () => {
  test("a restart reads back every saved change", async () => {
    const dir = folder();
    const { store } = RecordStore.open(dir);
    for (const [index, [what, change]] of CHANGES.entries()) {
      await store.transact(change);
      // Every other start takes the records file read ahead, as the program does.
      const again = index % 2 === 0 ? RecordStore.open(dir) : RecordStore.open(dir, await RecordStore.readAhead(dir));
      assert.equal(again.notice, null, what);
      // As JSON: what is stored is JSON (-0 comes back as 0, undefined fields not at all).
      assert.deepEqual(again.store.data, JSON.parse(JSON.stringify(store.data)), what);
      // The start wrote the change into the file, taking the other records' lines from it.
      const written = fs.readFileSync(path.join(dir, RECORDS_FILE_NAME), "utf8");
      assert.equal(written, new RecordsWriter().compose(again.store.data, again.store.lastChange), what);
    }
  });

  test("a file read ahead is read whole, whatever size the system gives it, and a missing one is no records", async () => {
    // The system gives files under /proc the size 0.
    const fields = (text: string) => text.split("\n").map((line) => line.split(":")[0]);
    const status = await new RecordFile("/proc/self", "status").readAhead();
    assert.deepEqual(fields(status!.toString("utf8")), fields(fs.readFileSync("/proc/self/status", "utf8")));
    const dir = folder();
    assert.equal(await RecordStore.readAhead(dir), null);
    assert.deepEqual(RecordStore.open(dir, null).store.data, emptyRecords());
  });

  test("a journal line a kill cut short is dropped; a line that cannot be read is kept aside with those after it", async () => {
    const dir = folder();
    const journal = path.join(dir, JOURNAL_FILE_NAME);
    const { store } = RecordStore.open(dir);
    await store.transact((r) => void r.profiles.push({ id: "p1", name: "One", pages: [], pinnedButtons: [] }));
    const saved = structuredClone(store.data);
    const good = fs.readFileSync(journal, "utf8");
    fs.appendFileSync(journal, `{"seq":2,"patches":[{"op":"add","path":["profiles",1],"val`);
    const torn = RecordStore.open(dir);
    assert.equal(torn.notice, null);
    assert.deepEqual(torn.store.data, saved);

    await torn.store.transact((r) => void r.profiles.push({ id: "p2", name: "Two", pages: [], pinnedButtons: [] }));
    const later = fs.readFileSync(journal, "utf8");
    fs.writeFileSync(journal, `not json\n${later}`);
    const damaged = RecordStore.open(dir);
    assert.match(damaged.notice ?? "", /a change in the journal could not be read .*; the changes from there on were kept as .*vantel-records\.journal\.unreadable-/);
    assert.deepEqual(damaged.store.data, saved);
    const kept = fs.readdirSync(dir).filter((f) => f.startsWith(`${JOURNAL_FILE_NAME}.unreadable-`));
    assert.equal(fs.readFileSync(path.join(dir, kept[0]), "utf8"), `not json\n${later}`);
    assert.ok(good.length > 0);
  });

  test("a records file of an earlier version opens as it was and is written again for the journal", async () => {
    const dir = folder();
    const old = { profiles: [{ id: "p", name: "Old" }], buttons: [button("b")], pages: [{ id: "g", profileId: "p", buttons: [placement("q", 3)] }] };
    fs.writeFileSync(path.join(dir, RECORDS_FILE_NAME), JSON.stringify(old));
    fs.writeFileSync(path.join(dir, JOURNAL_FILE_NAME), `{"seq":1,"patches":[{"op":"replace","path":["buttons"],"value":[]}]}\n`);
    const { store, notice } = RecordStore.open(dir);
    // A journal beside a file that never had one is not its own.
    assert.match(notice ?? "", /the journal does not belong to the records file; it was kept as /);
    assert.deepEqual(store.data.buttons, old.buttons);
    assert.deepEqual(store.data.pages[0].buttons, old.pages[0].buttons);
    assert.equal(JSON.parse(fs.readFileSync(path.join(dir, RECORDS_FILE_NAME), "utf8")).journalThrough, 0);
    await store.transact((r) => void (r.pages[0].buttons[0].position = { x: 9, y: 9 }));
    assert.deepEqual(RecordStore.open(dir).store.data, store.data);
  });
});

test("a records file read a record at a time gives what reading it whole gives, or nothing where it is laid out otherwise", () => {
  let records = emptyRecords();
  for (const [, change] of CHANGES.slice(0, 4)) records = produce(records, change);
  const file = new RecordsWriter().compose(records, 4);
  const cases: Array<[string, string, boolean]> = [
    ["as written", file, true],
    ["no records at all", new RecordsWriter().compose(emptyRecords(), 0), true],
    ["a field given twice, the later one holding", file.replace('  "journalThrough": 4', '  "profiles": [],\n  "journalThrough": 4'), true],
    ["a record spread over two lines, two on one", file.replace('},\n    {"id":"b2"', '},{"id":"b2"').replace('"position":{"x":0', '"position":\n    {"x":0'), false],
    ["lines ending in CR LF", file.replaceAll("\n", "\r\n"), false],
    ["an empty list on two lines", file.replace('"repos": [],', '"repos": [\n  ],'), false],
    ["a record that is not an object", file.replace('"devices": [],', '"devices": [\n    7\n  ],'), false],
    ["a comma after the last record", file.replace(/(\n {4}.*)\n {2}\],\n {2}"pages"/, '$1,\n  ],\n  "pages"'), false],
  ];
  for (const [what, text, inLayout] of cases) {
    const read = parseLayout(text);
    assert.equal(read !== null, inLayout, what);
    if (read) assert.deepEqual(read.value, JSON.parse(text), what);
  }
});

test("the running size of the records file is the size of the file written afresh", () => {
  const writer = new RecordsWriter();
  let records = emptyRecords();
  writer.adopt(records);
  for (const [what, change] of CHANGES) {
    const next = produce(records, change);
    const bytes = writer.measure(records, next);
    assert.equal(bytes, new RecordsWriter().adopt(next), what);
    const tail = Buffer.byteLength(`  "journalThrough": 7\n}\n`);
    assert.equal(Buffer.byteLength(writer.compose(next, 7)) - tail, bytes, what);
    writer.accept(bytes);
    records = next;
  }
});
