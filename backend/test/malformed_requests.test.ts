// Every request the backend serves, sent wrong in every way a client can send it wrong,
// over both transports: the process stays up, each request gets a readable answer, and
// the records file stays whole, consistent and writable.

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import type { Socket } from "socket.io-client";
import { RecordStore } from "../src/record_store";
import { requestHandlers } from "../src/request_handlers";
import { Ack, BackendProcess, brokenReferences, connectClient, makeDataDir, request, startBackend } from "./backend_process";
import { readRecords, storedText } from "./stored_records";

const SERVED = [...Object.keys(requestHandlers({} as RecordStore)), "obs:get-scenes"];
const ESCAPE = "../../../etc/passwd";
const MB = 1024 * 1024;

function nested(levels: number): unknown {
  let value: unknown = "bottom";
  for (let i = 0; i < levels; i++) value = [value];
  return value;
}

const ids = { profileId: ESCAPE, pageId: ESCAPE, buttonId: ESCAPE, placementId: ESCAPE, id: ESCAPE, key: ESCAPE };
const wrongTypes = {
  profileId: 7,
  pageId: [],
  buttonId: {},
  placementId: true,
  id: 1.5,
  key: null,
  name: 5,
  label: [],
  path: {},
  journalPath: 9,
  button: "button",
  buttons: "buttons",
  pinnedButtons: { a: 1 },
  orderedIds: 3,
  position: "here",
  size: 9,
  tags: "tag",
  action: 6,
  actionConfig: "config",
  partialButton: 1,
};

interface Case {
  label: string;
  payload?: unknown;
  noPayload?: boolean;
  error?: string | RegExp;
}

const CASES: Case[] = [
  { label: "no payload", noPayload: true },
  { label: "null", payload: null },
  { label: "a number", payload: 42, error: /needs an object as its payload$/ },
  { label: "text", payload: "profile", error: /needs an object as its payload$/ },
  { label: "a list", payload: [{ profileId: ESCAPE }], error: /needs an object as its payload$/ },
  { label: "missing fields", payload: {} },
  { label: "wrong types", payload: wrongTypes },
  { label: '"../" ids', payload: { ...ids, name: "Escape", label: "Escape", path: "/src/escape", journalPath: "/no/such/../../folder" } },
  { label: "deep nesting", payload: { ...ids, name: "Deep", button: nested(3000) }, error: "The request is nested deeper than 64 levels" },
  { label: "nesting in a list", payload: { ...ids, name: "Deep", pinnedButtons: [nested(100)] }, error: "The request is nested deeper than 64 levels" },
  { label: "huge texts", payload: { ...ids, name: "n".repeat(2.1 * MB), label: "l".repeat(2.1 * MB), path: "/p", description: "d" } },
  { label: "binary data", payload: { ...ids, name: "Binary", data: Buffer.from("abc") }, error: "The request carries binary data; send it as JSON text" },
  {
    label: "a __proto__ field",
    payload: JSON.parse(`{"profileId": "${ESCAPE}", "name": "Proto", "__proto__": {"polluted": true}}`),
    error: 'The field name "__proto__" is not allowed',
  },
  {
    label: "a nested constructor field",
    payload: JSON.parse(`{"name": "Ctor", "button": {"constructor": {"prototype": {"polluted": true}}}}`),
    error: 'The field name "constructor" is not allowed',
  },
];

// A readable answer: an error text the user can be shown, or a request that was served.
function assertReadable(ack: Ack, what: string, expected?: string | RegExp): void {
  assert.equal(typeof ack, "object", what);
  assert.notEqual(ack, null, what);
  if (expected !== undefined) {
    assert.equal(ack.success, false, what);
    if (typeof expected === "string") assert.equal(ack.error, expected, what);
    else assert.match(ack.error!, expected, what);
  } else if (ack.error !== undefined) {
    assert.equal(typeof ack.error, "string", what);
    assert.notEqual(ack.error, "", what);
    assert.doesNotMatch(ack.error, /Internal error/, what);
  } else {
    assert.notEqual(ack.success, false, what);
  }
}

function closed(socket: Socket): Promise<void> {
  return new Promise((resolve) => (socket.connected ? socket.once("disconnect", () => resolve()) : resolve()));
}

describe("malformed requests", () => {
  let backend: BackendProcess;
  let dataDir: string;
  before(async () => {
    dataDir = makeDataDir();
    backend = await startBackend({ dataDir });
  });
  after(() => backend.stop());

  for (const transport of ["websocket", "polling"] as const) {
    describe(`over ${transport}`, () => {
      let socket: Socket;
      before(async () => {
        socket = await connectClient(backend.url, { origin: "app://localhost", transports: [transport] });
      });
      after(() => socket.close());

      test("every served request, sent wrong, gets a readable answer", async () => {
        // Hundreds of requests, some of megabytes that are saved to disk: one may
        // take seconds on a busy machine.
        const patience = 60_000;
        for (const event of SERVED) {
          for (const c of CASES) {
            const ack = c.noPayload
              ? await socket.timeout(patience).emitWithAck(event)
              : await request(socket, event, c.payload, patience);
            assertReadable(ack, `${event} with ${c.label}`, c.error);
          }
        }
        assert.equal(backend.child.exitCode, null);
        assert.doesNotMatch(backend.stderr, /failed:/);
      });

      test("requests that are no request name get a readable answer", async () => {
        const numbered = await (socket.timeout(5000) as any).emitWithAck(123, {});
        assert.deepEqual(numbered, { success: false, error: 'Unknown request "123"' });
        const names: Array<[string, string]> = [
          ["", 'Unknown request ""'],
          ["__proto__", 'Unknown request "__proto__"'],
          ["constructor", 'Unknown request "constructor"'],
          ["hasOwnProperty", 'Unknown request "hasOwnProperty"'],
          ["x".repeat(10_000), `Unknown request "${"x".repeat(80)}..."`],
        ];
        for (const [name, error] of names) assert.deepEqual(await request(socket, name, {}), { success: false, error });
      });

      test("a request up to 16 MB is served, a larger one is refused readably", async () => {
        // Megabytes over long-polling take seconds on a busy machine.
        const served = await request(socket, "profile:list", { padding: "p".repeat(10 * MB) }, 60_000);
        assert.equal(served.success, true);
        const refused = await request(socket, "profile:create", { name: "Big", description: "d".repeat(17 * MB) }, 60_000);
        assert.deepEqual(refused, { success: false, error: "The request is larger than 16 MB" });
        assert.equal(socket.connected, true);
      });

      test("a packet whose event name is no name closes only that connection", async () => {
        for (const packet of ['42[{"not":"a name"},{}]', "421[null,{}]", '42[["profile:list"]]']) {
          const victim = await connectClient(backend.url, { transports: [transport] });
          (victim.io as any).engine.write(packet);
          await closed(victim);
          victim.close();
        }
        assert.equal((await request(socket, "system:info")).success, true);
      });
    });
  }

  test("beyond what the transport reads, the connection closes and the backend stays up", async () => {
    const socket = await connectClient(backend.url);
    socket.emit("profile:create", { name: "Huge", description: "d".repeat(33 * MB) });
    await closed(socket);
    socket.close();
    const again = await connectClient(backend.url);
    assert.equal((await request(again, "system:info")).success, true);
    again.close();
  });

  test("afterwards the records are whole, consistent and still writable", async () => {
    const text = storedText(dataDir);
    assert.ok(text.length < MB, `the records grew to ${text.length} bytes`);
    assert.doesNotMatch(text, /polluted|__proto__|constructor|bottom/);
    assert.deepEqual(brokenReferences(readRecords(dataDir)), []);
    assert.deepEqual(fs.readdirSync(dataDir).filter((f) => f.endsWith(".tmp")), []);

    const socket = await connectClient(backend.url);
    const ack = await request(socket, "profile:create", { name: "After" });
    assert.equal(ack.success, true, ack.error);
    socket.close();
    assert.ok(readRecords(dataDir).profiles.some((p: any) => p.id === ack.profile.id));

    await backend.stop();
    backend = await startBackend({ dataDir });
    const reader = await connectClient(backend.url);
    const listed = await request(reader, "profile:list");
    assert.ok(listed.profiles.some((p: any) => p.id === ack.profile.id));
    reader.close();
  });
});
