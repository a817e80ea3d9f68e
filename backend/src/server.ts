// The backend's one port: Socket.IO under "/socket.io/" and plain HTTP beside it, on
// the IPv4 loopback address only.

import http from "node:http";
import { Server } from "socket.io";
import type { ClientToServerEvents, ServerToClientEvents } from "../../protocol";
import { AnswerScript } from "./answer_script";
import { BackendEnvironment } from "./environment";
import { HttpApi } from "./http_api";
import { OriginPolicy } from "./origin_policy";
import { RecordStore } from "./record_store";
import { Broadcast, RequestRouter } from "./request_router";
import { RequestHandlers } from "./request_kit";
import { openTestControl } from "./test_control";
import { buttonHandlers } from "./requests/buttons";
import { commandHandlers } from "./requests/commands";
import { eliteHandlers } from "./requests/elite";
import { allStatuses, integrationHandlers, obsRequest } from "./requests/integrations";
import { pageHandlers } from "./requests/pages";
import { profileHandlers } from "./requests/profiles";
import { repoHandlers } from "./requests/repos";
import { systemHandlers } from "./requests/system";

export const LISTEN_HOST = "127.0.0.1";

export type BackendServer = Server<ClientToServerEvents, ServerToClientEvents>;

export interface RunningBackend {
  http: http.Server;
  io: BackendServer;
}

export function createBackend(env: BackendEnvironment, store: RecordStore): RunningBackend {
  const policy = new OriginPolicy(env.allowedOrigins);
  const api = new HttpApi(policy, store, env.port);
  const httpServer = http.createServer((req, res) => api.handle(req, res));

  const io: BackendServer = new Server(httpServer, {
    path: "/socket.io/",
    serveClient: false,
    transports: ["polling", "websocket"],
    cors: { origin: (origin, cb) => cb(null, origin !== undefined && policy.isAllowedOrigin(origin)) },
    allowRequest: (req, cb) => {
      const verdict = policy.check(req);
      cb(verdict.allowed ? null : verdict.reason, verdict.allowed);
    },
  });

  const script = env.testControl ? new AnswerScript() : null;
  const handlers: RequestHandlers = {
    ...systemHandlers(),
    ...profileHandlers(store),
    ...pageHandlers(store),
    ...buttonHandlers(store),
    ...commandHandlers(store),
    ...integrationHandlers(),
    ...repoHandlers(store),
    ...eliteHandlers(store),
    "integration:get-all-status": () => allStatuses(),
  };
  const fallback = (event: string) => (event.startsWith("obs:get-") ? obsRequest() : undefined);
  // socket.io's typings cannot follow a generic push name to its payload; Broadcast pairs them.
  const broadcast: Broadcast = (event, payload) =>
    void io.of("/").emit(event, ...([payload] as Parameters<ServerToClientEvents[typeof event]>));
  const router = new RequestRouter(handlers, fallback, broadcast, script);

  io.of("/").on("connection", (socket) => {
    socket.onAny((event: string, ...args: unknown[]) => {
      const reply = typeof args[args.length - 1] === "function" ? (args.pop() as (ack: unknown) => void) : undefined;
      void router.answer(event, args[0]).then((ack) => reply?.(ack));
    });
  });

  if (script) openTestControl(io, store, script);
  return { http: httpServer, io };
}
