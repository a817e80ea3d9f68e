// Large messages taking turns, on a real engine.io and Socket.IO server with small limits
// and a quick heartbeat, reached by real clients over both transports: a message waits
// unread while the budget is taken, its connection stays up, and every way a turn can end
// (answered, closed while waiting, nothing dispatched) lets the next one in.

import assert from "node:assert/strict";
import { EventEmitter, once } from "node:events";
import http from "node:http";
import type { AddressInfo, Socket as TcpSocket } from "node:net";
import { after, before, beforeEach, describe, test } from "node:test";
import { Server as Engine } from "engine.io";
import { Server } from "socket.io";
import { Encoder } from "socket.io-parser";
import { io as connect, type Socket } from "socket.io-client";
import { WebSocket } from "ws";
import { MessageGate } from "../src/message_gate";

const LIMITS = { threshold: 1024, budget: 100_000, largest: 1_000_000 };
const LARGE = "x".repeat(60_000);
// What a test may take before it counts as stuck (a turn never given back).
const STUCK_MS = 60_000;

// Socket.IO's emitters are not Node's: the next `name` of one.
function next(emitter: { once(name: string, listener: () => void): unknown }, name: string): Promise<void> {
  return new Promise((resolve) => emitter.once(name, () => resolve()));
}

// Requests of "hold" are answered when the test says so; "echo" at once.
class Fixture {
  readonly gate = new MessageGate(LIMITS);
  readonly calls: Array<{ payload: unknown; answer: () => void }> = [];
  readonly events = new EventEmitter();
  private readonly server: http.Server;
  private readonly clients: Socket[] = [];
  // Upgraded connections leave the HTTP server's hands: closing ends them all.
  private readonly connections = new Set<TcpSocket>();

  constructor() {
    const engine = new Engine({ transports: ["polling", "websocket"], wsEngine: this.gate.wsEngine, maxHttpBufferSize: LIMITS.largest, pingInterval: 250, pingTimeout: 1500 });
    const io = new Server({ serveClient: false, parser: { Encoder, Decoder: this.gate.Decoder } });
    io.bind(engine);
    this.gate.follow(engine);
    this.server = http.createServer((req, res) => this.gate.admitPost(req, () => engine.handleRequest(req, res)));
    this.server.on("upgrade", (req, socket, head) => engine.handleUpgrade(req, socket, head));
    this.server.on("connection", (socket) => {
      this.connections.add(socket);
      socket.once("close", () => this.connections.delete(socket));
    });
    io.on("connection", (socket) =>
      socket.onAny((event: string, payload: unknown, reply?: (ack: unknown) => void) => {
        const answered = this.gate.dispatch(payload);
        const done = (ack: unknown) => {
          reply?.(ack);
          answered();
        };
        if (event === "echo") return done({ echo: true });
        this.calls.push({ payload, answer: () => done({ held: true }) });
        this.events.emit("call");
      }),
    );
    // Every turn taken, as it is taken.
    const take = this.gate.take.bind(this.gate);
    this.gate.take = (bytes, connection) => {
      const turn = take(bytes, connection);
      this.events.emit("take", turn);
      return turn;
    };
  }

  async listen(): Promise<void> {
    await new Promise<void>((resolve) => this.server.listen(0, "127.0.0.1", resolve));
  }

  get url(): string {
    return `http://127.0.0.1:${(this.server.address() as AddressInfo).port}`;
  }

  async client(transport: "websocket" | "polling"): Promise<Socket> {
    const socket = connect(this.url, { transports: [transport], reconnection: false, forceNew: true });
    this.clients.push(socket);
    await next(socket, "connect");
    socket.on("disconnect", (reason) => this.events.emit("disconnect", reason));
    return socket;
  }

  async nthCall(n: number): Promise<{ payload: unknown; answer: () => void }> {
    while (this.calls.length < n) await once(this.events, "call");
    return this.calls[n - 1];
  }

  // Resolves once a turn has had to wait.
  async waitingTurn(): Promise<void> {
    for (;;) {
      const [turn] = await once(this.events, "take");
      if (turn.waiting) return;
    }
  }

  async close(): Promise<void> {
    for (const client of this.clients) client.close();
    for (const socket of this.connections) socket.destroy();
    await new Promise((resolve) => this.server.close(resolve));
  }
}

// A session of its own, spoken by hand, that sends the first part of a large message and
// stops: returns what drops the connection.
async function startHalfMessage(url: string, transport: "websocket" | "polling"): Promise<() => void> {
  const text = `42["hold",{"n":2,"data":"${LARGE}"}]`;
  if (transport === "websocket") {
    const raw = new WebSocket(`${url.replace("http", "ws")}/socket.io/?EIO=4&transport=websocket`);
    raw.on("message", (data) => {
      if (data.toString() === "2") raw.send("3");
    });
    await next(raw, "open");
    raw.send("40");
    raw.send(text.slice(0, 500), { fin: false });
    raw.send(text.slice(500, 30_000), { fin: false });
    return () => raw.terminate();
  }
  const opened = await fetch(`${url}/socket.io/?EIO=4&transport=polling`);
  const { sid } = JSON.parse((await opened.text()).slice(1));
  await fetch(`${url}/socket.io/?EIO=4&transport=polling&sid=${sid}`, { method: "POST", body: "40" });
  const post = http.request(`${url}/socket.io/?EIO=4&transport=polling&sid=${sid}`, { method: "POST", headers: { "Content-Length": text.length + 1 } });
  post.on("error", () => {});
  post.write(`4${text.slice(0, 30_000)}`);
  return () => post.destroy();
}

// The heartbeats of `socket` that pass: enough of them and a pong held back would have timed out.
async function heartbeats(socket: Socket, count: number): Promise<void> {
  for (let i = 0; i < count; i++) await next(socket.io, "ping");
}

for (const transport of ["websocket", "polling"] as const) {
  describe(`large messages over ${transport}`, { timeout: STUCK_MS }, () => {
    let fixture: Fixture;
    beforeEach(async () => {
      await fixture?.close();
      fixture = new Fixture();
      await fixture.listen();
    });
    after(() => fixture?.close());

    test("one waits unread while the budget is taken, keeps its connection, and is answered after the one before it", async () => {
      const [first, second, small] = await Promise.all([fixture.client(transport), fixture.client(transport), fixture.client(transport)]);
      const firstAnswer = first.emitWithAck("hold", { n: 1, data: LARGE });
      const held = await fixture.nthCall(1);
      const waiting = fixture.waitingTurn();
      const secondAnswer = second.emitWithAck("hold", { n: 2, data: LARGE });
      await waiting;
      // Long enough for the waiting connection's pong to have missed its time-out several times.
      await heartbeats(first, 10);
      assert.equal(second.connected, true);
      assert.equal(fixture.calls.length, 1);
      // Small requests are not held back.
      assert.deepEqual(await small.emitWithAck("echo", { n: 3 }), { echo: true });

      held.answer();
      assert.deepEqual(await firstAnswer, { held: true });
      const next = await fixture.nthCall(2);
      assert.deepEqual(next.payload, { n: 2, data: LARGE });
      next.answer();
      assert.deepEqual(await secondAnswer, { held: true });
      assert.equal(second.connected, true);
    });

    test("a connection that sends large messages one after another keeps its heartbeat", async () => {
      const client = await fixture.client(transport);
      let pings = 0;
      client.io.on("ping", () => pings++);
      // Were each message to put the next ping off, the client would see none and give up.
      while (pings < 3) assert.deepEqual(await client.emitWithAck("echo", { data: LARGE }), { echo: true });
      assert.equal(client.connected, true);
    });

    test("a connection that leaves while its message waits, half sent, gives up its turn", async () => {
      const [first, later] = await Promise.all([fixture.client(transport), fixture.client(transport)]);
      const firstAnswer = first.emitWithAck("hold", { n: 1, data: LARGE });
      const held = await fixture.nthCall(1);
      const waiting = fixture.waitingTurn();
      const leave = await startHalfMessage(fixture.url, transport);
      await waiting;
      leave();
      held.answer();
      await firstAnswer;
      // Kept for good, the half message's turn would keep this one waiting.
      const laterAnswer = later.emitWithAck("hold", { n: 3, data: LARGE });
      const next = await fixture.nthCall(2);
      assert.deepEqual(next.payload, { n: 3, data: LARGE });
      next.answer();
      assert.deepEqual(await laterAnswer, { held: true });
    });

    test("a large packet that dispatches nothing gives its turn back at once", async () => {
      const cases: Array<[string, string]> = [
        ["an acknowledgement nobody waits for", `3999["${LARGE}"]`],
        ["a request whose payload is no object", `2["echo","${LARGE}"]`],
      ];
      for (const [what, packet] of cases) {
        const client = await fixture.client(transport);
        const sent = once(fixture.events, "take");
        client.io.engine.send(packet);
        await sent;
        // With that turn kept, the budget could not take this one as well.
        const answer = client.emitWithAck("hold", { what, data: LARGE });
        const call = await fixture.nthCall(fixture.calls.length + 1);
        assert.deepEqual(call.payload, { what, data: LARGE }, what);
        call.answer();
        assert.deepEqual(await answer, { held: true }, what);
      }
    });
  });
}

describe("a WebSocket message sent in pieces", { timeout: STUCK_MS }, () => {
  let fixture: Fixture;
  before(async () => {
    fixture = new Fixture();
    await fixture.listen();
  });
  after(() => fixture?.close());

  test("waits as a whole once its pieces make it large, a ping between them included", async () => {
    const first = await fixture.client("websocket");
    const firstAnswer = first.emitWithAck("hold", { n: 1, data: LARGE });
    const held = await fixture.nthCall(1);

    // An engine.io session of its own, spoken by hand: open, join the namespace, then one
    // event split over three frames.
    const raw = new WebSocket(`${fixture.url.replace("http", "ws")}/socket.io/?EIO=4&transport=websocket`);
    const received: string[] = [];
    const arrived = new EventEmitter();
    raw.on("message", (data) => {
      const text = data.toString();
      received.push(text);
      if (text === "2") raw.send("3");
      arrived.emit("message", text);
    });
    const joined = new Promise<void>((resolve) => arrived.on("message", (text: string) => text.startsWith("40") && resolve()));
    await once(raw, "open");
    raw.send("40");
    await joined;
    const waiting = fixture.waitingTurn();
    const text = `421["hold",{"n":2,"data":"${LARGE}"}]`;
    raw.send(text.slice(0, 500), { fin: false });
    raw.ping();
    raw.send(text.slice(500, 30_000), { fin: false });
    raw.send(text.slice(30_000), { fin: true });
    await waiting;
    assert.equal(fixture.calls.length, 1);

    held.answer();
    await firstAnswer;
    const answered = new Promise<string>((resolve) => arrived.on("message", (t: string) => t.startsWith("431") && resolve(t)));
    const next = await fixture.nthCall(2);
    assert.deepEqual(next.payload, { n: 2, data: LARGE });
    next.answer();
    assert.equal(await answered, '431[{"held":true}]');
    raw.close();
  });
});
