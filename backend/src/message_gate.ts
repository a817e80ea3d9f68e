// Large Socket.IO messages take turns, so that the memory they take while they are read,
// parsed and answered stays bounded however many arrive at once. A message over the
// threshold is admitted while those admitted stay within the budget (one is always
// admitted when none is); the others wait unread, which holds their senders back on
// their own connections (TCP back-pressure). Nothing is refused here: the limits of
// message_limits.ts still decide what may be read.
//
// Both transports are gated before their bytes are read: a WebSocket message at the head
// of its first frame, a polling POST by its stated length. A message's turn ends when the
// requests it carried have been answered, at once when it carried none (an acknowledgement,
// a request whose payload is no object), or when its connection closes before it was read.

import type { IncomingMessage } from "node:http";
import type { Duplex } from "node:stream";
import type { Socket as EngineSocket, Server as Engine } from "engine.io";
import { WebSocket, WebSocketServer, type ServerOptions } from "ws";
import { ByteBudget, type BudgetShare } from "./byte_budget";
import { statedLength } from "./http_api";
import { LimitedDecoder } from "./message_limits";

export interface GateLimits {
  // Messages up to this size pass at once.
  threshold: number;
  // At most this much of large messages is read and worked on at a time.
  budget: number;
  // The largest message the transport takes; a larger one is passed on to be refused.
  largest: number;
}

// engine.io sends its next ping only once the last one is answered, and its client closes
// the connection when pings stop. A large message's pongs are held behind it: while it
// waits its turn they are answered for at once, and while it is read, by the next bytes
// that arrive, so a sender that stops half way through is let go as before.
class HeldHeartbeat {
  private owed = false;
  private readonly onPacket = (packet: { type: string }) => {
    if (packet.type !== "ping") return;
    if (this.waiting) this.answer();
    else this.owed = true;
  };

  constructor(
    private readonly socket: EngineSocket,
    private waiting: boolean,
  ) {
    // A ping may be out already.
    if (waiting) this.answer();
    else this.owed = true;
    socket.on("packetCreate", this.onPacket);
  }

  admitted(): void {
    this.waiting = false;
  }

  progressed(): void {
    if (!this.owed) return;
    this.owed = false;
    this.answer();
  }

  release(): void {
    this.socket.off("packetCreate", this.onPacket);
  }

  // Only a ping that is out is answered: every pong puts the next ping off.
  private answer(): void {
    // After the ping has been sent and its deadline set.
    process.nextTick(() => {
      const socket = this.socket as unknown as { pingTimeoutTimer: unknown; onPacket(packet: { type: string }): void };
      if (socket.pingTimeoutTimer) socket.onPacket({ type: "pong" });
    });
  }
}

// One large message's share of the budget, from the moment its head is seen until its
// requests are answered.
class Turn {
  private state: "waiting" | "reading" | "delivered" | "done" = "waiting";
  private answering = 0;
  private dispatched = false;
  private readonly share: BudgetShare;
  private heartbeat: HeldHeartbeat | null = null;

  constructor(budget: ByteBudget, bytes: number, connection: EngineSocket | undefined) {
    this.share = budget.take(bytes);
    if (connection) this.heartbeat = new HeldHeartbeat(connection, this.share.waiting);
    this.share.whenAdmitted(() => this.admit());
  }

  /** Bytes of the message arrived. */
  progressed(): void {
    this.heartbeat?.progressed();
  }

  get waiting(): boolean {
    return this.state === "waiting";
  }

  whenAdmitted(go: () => void): void {
    this.share.whenAdmitted(go);
  }

  private admit(): void {
    this.state = "reading";
    this.heartbeat?.admitted();
  }

  // The message has been handed to Socket.IO; the requests it carries claim the turn
  // in the same turn of the event loop, so what has claimed nothing by the next one
  // carried nothing.
  delivered(): void {
    if (this.state === "done") return;
    this.state = "delivered";
    this.heartbeat?.release();
    setImmediate(() => {
      this.dispatched = true;
      if (this.answering === 0) this.end();
    });
  }

  // A request of the message is being answered: returns what to call once it is.
  claim(): () => void {
    if (this.state === "done") return () => {};
    this.answering++;
    let answered = false;
    return () => {
      if (answered) return;
      answered = true;
      if (--this.answering === 0 && this.dispatched) this.end();
    };
  }

  // The connection closed: a message not yet delivered is no longer worked on.
  closed(): void {
    if (this.state === "waiting" || this.state === "reading") this.end();
  }

  private end(): void {
    if (this.state === "done") return;
    this.state = "done";
    this.heartbeat?.release();
    this.share.release();
  }
}

// A Socket.IO packet as the decoder hands it on.
interface DecodedPacket {
  type: number;
  data?: unknown;
}

const EVENT = 2;
const BINARY_EVENT = 5;

export class MessageGate {
  private readonly budget: ByteBudget;
  private readonly connections = new Map<string, EngineSocket>();
  // The turn of the message being handed to Socket.IO right now, if it is a large one.
  private delivering: Turn | null = null;
  private readonly byPayload = new WeakMap<object, Turn>();

  /** The WebSocket server class for engine.io's `wsEngine`. */
  readonly wsEngine: new (options: ServerOptions) => WebSocketServer;
  /** Socket.IO's packet reader: the limits of message_limits.ts, and each large message's requests tied to its turn. */
  readonly Decoder: typeof LimitedDecoder;

  constructor(readonly limits: GateLimits) {
    this.budget = new ByteBudget(limits.budget);
    const gate = this;
    class GatedWebSocket extends WebSocket {
      private lane: FrameLane | null = null;

      // Called by ws once the upgrade is done, before any frame is read.
      setSocket(socket: Duplex, head: Buffer, options: object): void {
        (WebSocket.prototype as unknown as { setSocket(s: Duplex, h: Buffer, o: object): void }).setSocket.call(this, socket, head, options);
        const receiver = (this as unknown as { _receiver: { write(chunk: Buffer): boolean } })._receiver;
        const lane = new FrameLane(gate, this, socket, receiver.write.bind(receiver));
        this.lane = lane;
        receiver.write = (chunk: Buffer) => lane.write(chunk);
        this.once("close", () => lane.closed());
      }

      override emit(event: string | symbol, ...args: unknown[]): boolean {
        const turn = event === "message" && this.lane ? this.lane.nextMessage() : null;
        return turn ? gate.deliver(turn, () => super.emit(event, ...args)) : super.emit(event, ...args);
      }
    }
    this.wsEngine = class extends WebSocketServer {
      constructor(options: ServerOptions) {
        super({ ...options, WebSocket: GatedWebSocket });
      }
    };
    this.Decoder = class extends LimitedDecoder {
      constructor(...args: ConstructorParameters<typeof LimitedDecoder>) {
        super(...args);
        // Added before Socket.IO's own listener, so it sees each packet first.
        this.on("decoded", (packet: DecodedPacket) => gate.decoded(packet));
      }
    };
  }

  /** Follows the engine's connections, whose heartbeats wait with their messages. */
  follow(engine: Engine): void {
    engine.on("connection", (socket: EngineSocket) => {
      // The session id a polling request names (engine.io's typings keep it private).
      const { id } = socket as unknown as { id: string };
      this.connections.set(id, socket);
      socket.once("close", () => this.connections.delete(id));
    });
  }

  /** Calls `go` (which hands `req` to engine.io) once a polling POST may be read. */
  admitPost(req: IncomingMessage, go: () => void): void {
    const stated = statedLength(req);
    const { threshold, largest } = this.limits;
    if (req.method !== "POST" || (stated !== null && (stated <= threshold || stated > largest))) return go();
    const sid = new URL(req.url ?? "/", "http://localhost").searchParams.get("sid");
    const turn = this.take(stated ?? largest, sid === null ? undefined : this.connections.get(sid));
    // Before engine.io's own listener, which hands the body's packets to Socket.IO at once.
    req.once("end", () => {
      this.delivering = turn;
      process.nextTick(() => {
        this.delivering = null;
        turn.delivered();
      });
    });
    req.once("close", () => turn.closed());
    turn.whenAdmitted(() => {
      go();
      // Only once engine.io reads the body: a listener of its own would start the flow.
      if (req.listenerCount("data") > 0) req.on("data", () => turn.progressed());
    });
  }

  /** Called as a request is dispatched: returns what to call once it has been answered. */
  dispatch(payload: unknown): () => void {
    const turn = typeof payload === "object" && payload !== null ? this.byPayload.get(payload) : undefined;
    return turn ? turn.claim() : () => {};
  }

  /** A turn for a large message of `bytes`; it waits while the budget is taken. */
  take(bytes: number, connection: EngineSocket | undefined): Turn {
    return new Turn(this.budget, bytes, connection);
  }

  connectionOf(ws: WebSocket): EngineSocket | undefined {
    for (const socket of this.connections.values()) if ((socket.transport as unknown as { socket?: unknown }).socket === ws) return socket;
    return undefined;
  }

  deliver(turn: Turn, handOver: () => boolean): boolean {
    this.delivering = turn;
    try {
      return handOver();
    } finally {
      this.delivering = null;
      turn.delivered();
    }
  }

  private decoded(packet: DecodedPacket): void {
    if (!this.delivering || (packet.type !== EVENT && packet.type !== BINARY_EVENT) || !Array.isArray(packet.data)) return;
    const payload: unknown = packet.data[1];
    if (typeof payload === "object" && payload !== null) this.byPayload.set(payload, this.delivering);
  }
}

const CONTINUATION = 0x0;
const FIRST_CONTROL = 0x8;

// Reads the frame heads of one WebSocket connection as its bytes pass to ws's receiver,
// to learn each data message's size before its payload is read. A message over the
// threshold waits at the end of the head that made it large until its turn comes.
class FrameLane {
  private head: number[] = [];
  private left = 0;
  private frameIsData = false;
  private frameIsLast = false;
  // The data message under way: its bytes so far and its turn, if it is large.
  private messageBytes = 0;
  private turn: Turn | null = null;
  private held: Buffer[] = [];
  // A large frame's payload is gathered into one buffer of its size and passed on whole,
  // which ws takes as it is: the pieces it came in die young, and no second copy is made.
  private gathering = false;
  private whole: Buffer | null = null;
  // Each data message passed on whole, in order, with its turn: ws hands them on in this order.
  private readonly passed: Array<Turn | null> = [];
  private gone = false;

  constructor(
    private readonly gate: MessageGate,
    private readonly ws: WebSocket,
    private readonly socket: Duplex,
    private readonly pass: (chunk: Buffer) => boolean,
  ) {}

  // As the receiver's write: false holds the socket back.
  write(chunk: Buffer): boolean {
    if (this.held.length > 0) {
      this.held.push(chunk);
      return false;
    }
    this.turn?.progressed();
    return this.scan(chunk);
  }

  nextMessage(): Turn | null {
    return this.passed.shift() ?? null;
  }

  closed(): void {
    this.gone = true;
    this.held = [];
    this.whole = null;
    this.turn?.closed();
    for (const turn of this.passed.splice(0)) turn?.closed();
  }

  private scan(chunk: Buffer): boolean {
    let ok = true;
    const pass = (bytes: Buffer) => {
      if (bytes.length > 0) ok = this.pass(bytes) && ok;
    };
    // Bytes from `from` on are neither passed on nor gathered yet.
    let from = 0;
    let at = 0;
    while (at < chunk.length) {
      if (this.left > 0) {
        const n = Math.min(this.left, chunk.length - at);
        if (this.gathering) {
          this.whole ??= Buffer.allocUnsafe(this.left);
          chunk.copy(this.whole, this.whole.length - this.left, at, at + n);
          from = at + n;
        }
        at += n;
        this.left -= n;
        if (this.left === 0) {
          const whole = this.whole;
          this.whole = null;
          this.gathering = false;
          // Ended first: ws hands the message on as it takes its last bytes.
          this.frameEnded();
          if (whole) pass(whole);
        }
        continue;
      }
      this.head.push(chunk[at++]);
      if (this.head.length < headSize(this.head)) continue;
      const wait = this.headRead() === "wait";
      // The head goes on ahead of a payload that waits or is gathered.
      if (wait || this.gathering) {
        pass(chunk.subarray(from, at));
        from = at;
      }
      if (wait) {
        this.held = [chunk.subarray(at)];
        this.turn!.whenAdmitted(() => this.resume());
        return false;
      }
    }
    pass(chunk.subarray(from));
    return ok;
  }

  // A frame's head is complete: "wait" when its message has to wait for a turn.
  private headRead(): "wait" | "go" {
    const first = this.head[0];
    const opcode = first & 0x0f;
    const length = payloadLength(this.head);
    const firstOfMessage = opcode !== CONTINUATION && this.messageBytes === 0;
    this.head = [];
    this.left = length;
    this.frameIsData = opcode < FIRST_CONTROL;
    this.frameIsLast = (first & 0x80) !== 0;
    let wait = false;
    if (this.frameIsData) {
      this.messageBytes += length;
      const { threshold, largest } = this.gate.limits;
      // A message over the transport's limit is left to ws, which refuses it.
      if (!this.turn && this.messageBytes > threshold && this.messageBytes <= largest) {
        // The size of a message sent in pieces is known only at its end.
        const bytes = firstOfMessage && this.frameIsLast ? length : largest;
        this.turn = this.gate.take(bytes, this.gate.connectionOf(this.ws));
        wait = this.turn.waiting;
      }
      this.gathering = length > threshold && this.messageBytes <= largest;
    }
    if (this.left === 0) this.frameEnded();
    return wait ? "wait" : "go";
  }

  private frameEnded(): void {
    if (!this.frameIsData || !this.frameIsLast) return;
    this.passed.push(this.turn);
    this.turn = null;
    this.messageBytes = 0;
  }

  private resume(): void {
    if (this.gone) return;
    const held = this.held;
    this.held = [];
    let ok = true;
    for (let i = 0; i < held.length; i++) {
      ok = this.scan(held[i]) && ok;
      // Waiting again, for the next message: what is left waits with it.
      if (this.held.length > 0) {
        this.held.push(...held.slice(i + 1));
        return;
      }
    }
    // A receiver that took more than it wants resumes the socket itself once it drains.
    if (ok && !this.ws.isPaused) this.socket.resume();
  }
}

// How many bytes a frame head takes, as far as its first bytes tell.
function headSize(head: number[]): number {
  if (head.length < 2) return 2;
  const length = head[1] & 0x7f;
  const mask = head[1] & 0x80 ? 4 : 0;
  return 2 + (length === 126 ? 2 : length === 127 ? 8 : 0) + mask;
}

function payloadLength(head: number[]): number {
  const length = head[1] & 0x7f;
  if (length === 126) return (head[2] << 8) | head[3];
  if (length < 126) return length;
  let value = 0;
  for (let i = 2; i < 10; i++) value = value * 256 + head[i];
  return value;
}
