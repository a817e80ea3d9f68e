// A real Socket.IO server on loopback for the link's tests and benchmark.
import { createServer, type Server as HttpServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { Server, type Socket } from 'socket.io';

export interface TestServer {
  io: Server;
  port: number;
  url: string;
  /** Resolves with the next client connection. */
  nextConnection(): Promise<Socket>;
  close(): Promise<void>;
}

export async function startTestServer(port = 0): Promise<TestServer> {
  const http: HttpServer = createServer();
  const io = new Server(http);
  await new Promise<void>((resolve, reject) => {
    http.once('error', reject);
    http.listen(port, '127.0.0.1', () => resolve());
  });
  const actual = (http.address() as AddressInfo).port;
  return {
    io,
    port: actual,
    url: `http://127.0.0.1:${actual}`,
    nextConnection: () => new Promise((resolve) => io.once('connection', resolve)),
    close: () =>
      new Promise<void>((resolve) => {
        io.close(() => resolve());
      }),
  };
}

/** A loopback port that was free a moment ago, for a server started later. */
export async function reservePort(): Promise<number> {
  const server = await startTestServer();
  const { port } = server;
  await server.close();
  return port;
}
