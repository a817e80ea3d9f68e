// The backend's one port: Socket.IO under "/socket.io/" and plain HTTP beside it, on
// the IPv4 loopback address only.

import http from "node:http";
import { Server } from "socket.io";
import { AnswerScript } from "./answer_script";
import { BackendEnvironment } from "./environment";
import { HttpApi } from "./http_api";
import { OriginPolicy } from "./origin_policy";
import { RecordStore } from "./record_store";
import { RequestRouter } from "./request_router";
import { Handler } from "./request_kit";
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

export interface RunningBackend {
  http: http.Server;
  io: Server;
}

export function createBackend(env: BackendEnvironment, store: RecordStore): RunningBackend {
  const policy = new OriginPolicy(env.allowedOrigins);
  const api = new HttpApi(policy, store, env.port);
  const httpServer = http.createServer((req, res) => api.handle(req, res));

  const io = new Server(httpServer, {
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
  const handlers: Record<string, Handler> = {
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
  const router = new RequestRouter(handlers, fallback, (event, payload) => io.of("/").emit(event, payload), script);

  io.of("/").on("connection", (socket) => {
    socket.onAny((event: string, ...args: unknown[]) => {
      const reply = typeof args[args.length - 1] === "function" ? (args.pop() as (ack: unknown) => void) : undefined;
      void router.answer(event, args[0]).then((ack) => reply?.(ack));
    });
  });

  if (script) openTestControl(io, store, script);
  return { http: httpServer, io };
}
