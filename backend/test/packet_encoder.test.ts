// The backend's packet writer against Socket.IO's own: the same wire text for every packet,
// records it has written before and records a change replaced included, and what the real
// backend sends read back by the UI's client as the records file holds it.

import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, test } from "node:test";
import { current, freeze, produce } from "immer";
import { Encoder, PacketType, type Packet } from "socket.io-parser";
import { RecordEncoder } from "../src/packet_encoder";
import { RecordStore } from "../src/record_store";
import { connectClient, makeDataDir, recordPushes, request, startBackend, until } from "./backend_process";
import { readRecords } from "./stored_records";

const TRICKY = 'quote " backslash \\ slash / newline \n tab \t nul \u0000 \u001f del \u007f sep \u2028\u2029 é 😀 lone \ud800 \udfff';

const button = (id: string, label: string) => ({ id, profileId: "p", name: `Button ${id}`, label, color: "#3366CC", action: "key_binding", actionConfig: { keyCombo: "Ctrl+F1" } });
const placement = (i: number, label = `B${i}`) => ({ id: `pl-${i}`, button: button(`b-${i}`, label), position: { x: i, y: 0 }, size: { width: 10, height: 10 } });
const page = (n: number) => ({ id: "g", profileId: "p", name: TRICKY, buttons: Array.from({ length: n }, (_, i) => placement(i)), tags: ["a", TRICKY], unpinnedButtonIds: [], pinnedOverrides: { "b-1": { position: { x: 1, y: 2 } } } });
// Frozen throughout, as the record store hands records out.
const stored = <T>(value: T): T => freeze(value, true);
const frozenPage = stored(page(40));

class Account {
  toJSON(key: string) {
    return { key, kind: "account" };
  }
}
const circular: Record<string, unknown> = { name: "loop" };
circular.self = circular;
const nested = (levels: number) => {
  let value: unknown = "bottom";
  for (let i = 0; i < levels; i++) value = { a: [value] };
  return value;
};
const deep = nested(1700);
const tooDeep = nested(50_000);

const event = (data: unknown[], extra: Partial<Packet> = {}): Packet => ({ type: PacketType.EVENT, nsp: "/", data, ...extra });
const ack = (id: number, data: unknown[], nsp = "/"): Packet => ({ type: PacketType.ACK, nsp, id, data });

const CASES: Array<[string, () => Packet]> = [
  ["a push carrying a stored page", () => event(["page:updated", { page: frozenPage }])],
  ["an acknowledgement carrying it", () => ack(7, [{ success: true, page: frozenPage }])],
  ["a page copied out of a change (not frozen)", () => ack(8, [{ success: true, page: { ...frozenPage, buttons: [...frozenPage.buttons] } }])],
  ["an event asking for an acknowledgement", () => event(["macro:record:key", { key: "F1" }], { id: 12 })],
  ["another namespace", () => ack(3, [{ success: true }], "/test-control")],
  ["a push with an event name only", () => event(["system:ping"])],
  ["nested and empty lists and objects", () => event(["x", { a: [[], [[1, [2, [3]]]], {}, [{}]], b: { c: { d: { e: [] } } } }])],
  ["strings needing escapes, as values and keys", () => event(["x", { [TRICKY]: TRICKY, list: [TRICKY, "", "\\u0041"] }])],
  ["left-out and nulled values", () => event(["x", { gone: undefined, fn: () => 1, sym: Symbol("s"), kept: null, list: [undefined, () => 1, Symbol("s"), null] }])],
  ["numbers", () => event(["x", { n: [0, -0, 1.5, -2e-7, 1e21, 1e300 * 10, -1e300 * 10, NaN, 5e-324, Number.MAX_SAFE_INTEGER, 0.1 + 0.2] }])],
  ["booleans and a list with holes", () => event(["x", { t: true, f: false, holes: [1, , 3] }])],
  ["keys in property order, numeric ones first", () => event(["x", { b: 1, 2: "two", a: 3, 1: "one", "-1": "minus" }])],
  ["an object without a prototype", () => event(["x", Object.assign(Object.create(null), { a: 1, b: [Object.assign(Object.create(null), { c: 2 })] })])],
  ["a frozen record holding a list frozen and not", () => event(["x", Object.freeze({ kept: Object.freeze([1, 2]), open: [3, { d: 4 }], pad: "p".repeat(300) })])],
  ["a date", () => event(["x", { at: new Date(Date.UTC(2020, 1, 2, 3, 4, 5)) }])],
  ["a toJSON that is given its key", () => event(["x", { owner: new Account(), list: [new Account()] }])],
  ["an own toJSON on a plain object", () => event(["x", { a: { toJSON: () => "replaced", b: 1 } }])],
  ["a function with a toJSON", () => event(["x", { f: Object.assign(() => 1, { toJSON: () => "fn" }) }])],
  ["class instances, maps, sets and boxed values", () => event(["x", { m: new Map([[1, 2]]), s: new Set([1]), n: new Number(3), str: new String("s"), err: new Error("e"), re: /x/g }])],
  ["binary attachments", () => event(["file", { name: "a.png", data: Buffer.from([1, 2, 3]), more: [new Uint8Array([4]), new ArrayBuffer(2)] }])],
  ["binary in an acknowledgement", () => ack(4, [{ success: true, file: Buffer.from("hi") }])],
  ["binary inside a frozen record", () => event(["x", stored({ id: "r", pad: "p".repeat(300), blob: Buffer.from([9]) })])],
  ["the connect answer", () => ({ type: PacketType.CONNECT, nsp: "/", data: { sid: "abc" } })],
  ["a connect refusal", () => ({ type: PacketType.CONNECT_ERROR, nsp: "/", data: { message: "Not allowed", data: { why: TRICKY } } })],
  ["a disconnect", () => ({ type: PacketType.DISCONNECT, nsp: "/admin" })],
  ["a bigint", () => event(["x", { n: 1n }])],
  ["a circular object", () => event(["x", circular])],
  ["nesting the default writer still takes", () => event(["x", deep])],
  ["nesting too deep for either", () => event(["x", tooDeep])],
];

// What an encoder makes of a packet: its wire pieces, or the kind of error it throws.
function outcome(encoder: Encoder, packet: Packet): unknown {
  try {
    return { wire: encoder.encode(packet) };
  } catch (err) {
    return { threw: (err as Error).constructor.name };
  }
}

describe("packets are written as Socket.IO writes them", () => {
  const ours = new RecordEncoder();
  const theirs = new Encoder();
  for (const [name, packet] of CASES) {
    test(name, () => {
      assert.deepEqual(outcome(ours, packet()), outcome(theirs, packet()));
      // Again, with whatever the first one kept.
      assert.deepEqual(outcome(ours, packet()), outcome(theirs, packet()));
    });
  }

  test("records written before, then changed, read as they now are", () => {
    const same = (value: unknown) => {
      const packet = event(["page:updated", { page: value }]);
      assert.deepEqual(ours.encode(packet), theirs.encode(packet));
    };
    const first = stored(page(30));
    same(first);
    let copy: unknown;
    const moved = produce(first, (draft) => {
      draft.buttons[3].position = { x: 99, y: 98 };
      draft.buttons[4].button.label = TRICKY;
      draft.buttons.splice(10, 1);
      draft.buttons.push(placement(100, "added"));
      delete (draft.pinnedOverrides as Record<string, unknown>)["b-1"];
      copy = current(draft);
    });
    same(moved);
    same(copy);
    same(first);
    const renamed = produce(moved, (draft) => void (draft.name = "renamed"));
    same(renamed);
    same(moved);

    // An object not frozen is never taken as written, even inside a frozen one.
    const open = { label: "before".repeat(50) };
    const holder = Object.freeze({ open, pad: "p".repeat(300) });
    same(holder);
    open.label = "after";
    same(holder);
  });

  test("what the record store hands out, before and after its changes", async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "vantel-encoder-test-"));
    try {
      const { store } = RecordStore.open(dir);
      const same = (value: unknown) => {
        const packet = ack(1, [{ success: true, page: value }]);
        assert.deepEqual(ours.encode(packet), theirs.encode(packet));
      };
      const created = await store.transact((records) => {
        records.pages.push(page(25));
        return records.pages[0];
      });
      same(created);
      same(store.data.pages[0]);
      const moved = await store.transact((records) => {
        records.pages[0].buttons[2].position = { x: 7, y: 7 };
        records.pages[0].buttons[5].button = { ...records.pages[0].buttons[5].button, label: TRICKY };
        return records.pages[0];
      });
      same(moved);
      same(store.data.pages[0]);
      assert.equal(store.data.pages[0].buttons[2].position.x, 7);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});

test("the UI's client reads pages as the records file holds them, over both transports", async () => {
  const dataDir = makeDataDir();
  const profile = { id: "p", name: TRICKY, pages: ["g"], pinnedButtons: [] };
  const records = { profiles: [profile], pages: [page(60)], buttons: [button("b-lib", TRICKY)], repos: [], activeRepoId: null, devices: [], eliteJournalPath: null };
  fs.writeFileSync(path.join(dataDir, "vantel-records.json"), JSON.stringify(records));
  const backend = await startBackend({ dataDir });
  const socket = await connectClient(backend.url);
  const polling = await connectClient(backend.url, { transports: ["polling"] });
  try {
    const pushes = [recordPushes(socket), recordPushes(polling)];
    const storedPage = () => readRecords(dataDir).pages[0];
    for (const client of [socket, polling]) assert.deepEqual((await request(client, "page:get", { pageId: "g" })).page, storedPage());

    for (const [i, placementId] of ["pl-7", "pl-8", "pl-7"].entries()) {
      const moved = await request(socket, "page:updateButton", { pageId: "g", placementId, position: { x: 30 + i, y: 40 } });
      assert.equal(moved.success, true, moved.error);
      const expected = storedPage();
      assert.deepEqual(expected.buttons[7 + (i % 2)].position, { x: 30 + i, y: 40 });
      assert.deepEqual(moved.page, expected);
      for (const seen of pushes) {
        await until(() => seen.length === i + 1, "page:updated");
        assert.deepEqual(seen[i], { event: "page:updated", payload: { page: expected } });
      }
      for (const client of [socket, polling]) assert.deepEqual((await request(client, "page:get", { pageId: "g" })).page, expected);
    }
    assert.deepEqual((await request(polling, "button:list", { profileId: "p" })).buttons, readRecords(dataDir).buttons);
  } finally {
    socket.close();
    polling.close();
    await backend.stop();
  }
});
