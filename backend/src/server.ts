// The backend's one port: Socket.IO under "/socket.io/" and plain HTTP beside it, on
// the IPv4 loopback address only. Every HTTP request and every upgrade passes the
// origin policy before anything else looks at it.

import http from "node:http";
import type { Duplex } from "node:stream";
import { Server as Engine } from "engine.io";
import { Server } from "socket.io";
import type { ClientToServerEvents, ServerToClientEvents } from "../../protocol";
import { AnswerScript } from "./answer_script";
import { buttonAssetRoutes } from "./button_assets";
import { DataApi } from "./data_api";
import { BackendEnvironment } from "./environment";
import { HttpApi } from "./http_api";
import { LARGE_MESSAGE_BYTES, LARGE_MESSAGES_AT_ONCE_BYTES, LARGEST_MESSAGE_BYTES } from "./limits";
import { MacroRecordings } from "./macro_recordings";
import { MessageGate } from "./message_gate";
import { OriginPolicy } from "./origin_policy";
import { RecordEncoder } from "./packet_encoder";
import { RecordStore } from "./record_store";
import { BackendFiles, prefixHandler, requestHandlers } from "./request_handlers";
import { Broadcast, RequestRouter } from "./request_router";
import { startSystemStats } from "./system_stats";
import { openTestControl } from "./test_control";

export const LISTEN_HOST = "127.0.0.1";
const SOCKET_IO_PATH = "/socket.io/";

export type BackendServer = Server<ClientToServerEvents, ServerToClientEvents>;

export interface RunningBackend {
  http: http.Server;
  io: BackendServer;
}

function refusal(status: number, reason: string): { head: string; body: string } {
  const body = JSON.stringify({ error: reason });
  const head = `${status} ${http.STATUS_CODES[status]}`;
  return { head, body };
}

// An upgrade is refused with a plain HTTP answer on the raw connection.
function refuseUpgrade(socket: Duplex, status: number, reason: string): void {
  const { head, body } = refusal(status, reason);
  socket.end(
    `HTTP/1.1 ${head}\r\nConnection: close\r\nContent-Type: application/json; charset=utf-8\r\n` +
      `Content-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`,
  );
}

function isSocketIoPath(url: string | undefined): boolean {
  return (url ?? "").startsWith(SOCKET_IO_PATH);
}

export function createBackend(env: BackendEnvironment, store: RecordStore, files: BackendFiles): RunningBackend {
  const policy = new OriginPolicy(env.allowedOrigins);
  // socket.io's typings cannot follow a generic push name to its payload; Broadcast pairs them.
  const broadcast: Broadcast = (event, payload) =>
    void io.of("/").emit(event, ...([payload] as Parameters<ServerToClientEvents[typeof event]>));
  const data = new DataApi(store, files.library, broadcast, env.dataDir);
  const api = new HttpApi(store, env.port, files.library, [buttonAssetRoutes(files.assets), (req, res, path, method) => data.route(req, res, path, method)]);

  // Large messages take turns, on both transports, before they are read.
  const gate = new MessageGate({ threshold: LARGE_MESSAGE_BYTES, budget: LARGE_MESSAGES_AT_ONCE_BYTES, largest: LARGEST_MESSAGE_BYTES });
  const engine = new Engine({
    transports: ["polling", "websocket"],
    wsEngine: gate.wsEngine,
    // Each request is held to its own limit as its packet is read (message_limits.ts).
    maxHttpBufferSize: LARGEST_MESSAGE_BYTES,
    cors: { origin: (origin, cb) => cb(null, origin !== undefined && policy.isAllowedOrigin(origin)) },
  });
  const io: BackendServer = new Server({ serveClient: false, parser: { Encoder: RecordEncoder, Decoder: gate.Decoder } });
  io.bind(engine);
  gate.follow(engine);

  const httpServer = http.createServer((req, res) => {
    const verdict = policy.check(req);
    if (!verdict.allowed) {
      const { body } = refusal(403, verdict.reason);
      res.writeHead(403, { "Content-Type": "application/json; charset=utf-8", "Content-Length": Buffer.byteLength(body) });
      res.end(body);
    } else if (isSocketIoPath(req.url)) {
      gate.admitPost(req, () => engine.handleRequest(req, res));
    } else {
      api.handle(req, res, verdict.origin);
    }
  });
  httpServer.on("upgrade", (req: http.IncomingMessage, socket: Duplex, head: Buffer) => {
    socket.on("error", () => socket.destroy());
    const verdict = policy.check(req);
    if (!verdict.allowed) refuseUpgrade(socket, 403, verdict.reason);
    else if (!isSocketIoPath(req.url)) refuseUpgrade(socket, 404, "Not found");
    else engine.handleUpgrade(req, socket, head);
  });

  const script = env.testControl ? new AnswerScript() : null;
  // A recorded key reaches the client that records, and no other.
  const recordings = new MacroRecordings((clientId, key) => io.of("/").sockets.get(clientId)?.emit("macro:record:key", key));
  const router = new RequestRouter(requestHandlers(store, files, recordings), prefixHandler, broadcast, script);

  io.of("/").on("connection", (socket) => {
    // Event names arrive as the client sent them: numbers too.
    socket.onAny((event: unknown, ...args: unknown[]) => {
      const reply = typeof args[args.length - 1] === "function" ? (args.pop() as (ack: unknown) => void) : undefined;
      const answered = gate.dispatch(args[0]);
      void router
        .answer(event, args[0], socket.id)
        .then((ack) => {
          if (reply) acknowledge(reply, ack);
        })
        .finally(answered);
    });
    socket.on("disconnect", () => recordings.clientLeft(socket.id));
  });

  if (script) openTestControl(io, store, script, data.scheduler, recordings);
  data.scheduler.start();
  httpServer.on("close", () => data.scheduler.stop());
  const stopStats = startSystemStats({
    clientCount: () => io.of("/").sockets.size,
    send: (stats) => broadcast("system:stats", stats),
  });
  httpServer.on("close", stopStats);
  return { http: httpServer, io };
}

// An answer that cannot be encoded (a record from an old file nested too deeply, say)
// still gets an acknowledgement.
function acknowledge(reply: (ack: unknown) => void, ack: unknown): void {
  try {
    reply(ack);
  } catch (err) {
    process.stderr.write(`An acknowledgement could not be sent: ${(err as Error)?.stack ?? err}\n`);
    try {
      reply({ success: false, error: "The answer could not be sent" });
    } catch {
      // the connection is gone
    }
  }
}
