// An HTTP proxy for the browser under test that serves the UI's own addresses
// from wherever the test runs them: the built UI at http://localhost:1420 (the
// development server's address, which the backend admits) and the backend at
// its address inside the program (http://localhost:5000 by default). So the UI
// runs unchanged while the test picks free ports. HTTPS hosts a test names (the
// maker's services at their built-in addresses) are tunnelled to the loopback
// ports that stand in for them. Anything else is refused.
import { readFile } from 'node:fs/promises';
import { createServer, request as httpRequest, type IncomingMessage, type Server } from 'node:http';
import { connect, type AddressInfo, type Socket } from 'node:net';
import path from 'node:path';
import { BACKEND_PORT } from '../core/buildSettings';

export const UI_ORIGIN = 'http://localhost:1420';
export const BACKEND_HOST = `localhost:${BACKEND_PORT}`;

const TYPES: Record<string, string> = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.json': 'application/json',
};

export interface LocalhostProxy {
  /** The value for Chromium's --proxy-server. */
  address: string;
  /** Where localhost:5000 goes now; null refuses it, like a backend that is not running. */
  setBackendPort(port: number | null): void;
  /** Tunnels "host:port" (as a browser asks for HTTPS through a proxy) to a loopback port; null refuses it. */
  setTunnel(hostAndPort: string, port: number | null): void;
  close(): Promise<void>;
}

function hostOf(req: IncomingMessage): string {
  try {
    return new URL(req.url ?? '', 'http://invalid').host || (req.headers.host ?? '');
  } catch {
    return '';
  }
}

export async function startLocalhostProxy(distDir: string): Promise<LocalhostProxy> {
  let backendPort: number | null = null;
  const tunnelled = new Map<string, number>();
  const tunnels = new Set<Socket>();

  // The built UI, with the index page for every path the router owns.
  async function serveUi(urlPath: string): Promise<{ status: number; type: string; body: Buffer }> {
    const clean = path.posix.normalize(decodeURIComponent(urlPath.split('?')[0]));
    const file = path.join(distDir, clean);
    if (file.startsWith(distDir + path.sep) && path.extname(file)) {
      try {
        return { status: 200, type: TYPES[path.extname(file)] ?? 'application/octet-stream', body: await readFile(file) };
      } catch {
        return { status: 404, type: 'text/plain', body: Buffer.from('not found') };
      }
    }
    return { status: 200, type: 'text/html', body: await readFile(path.join(distDir, 'index.html')) };
  }

  const server: Server = createServer((req, res) => {
    const host = hostOf(req);
    if (host === 'localhost:1420') {
      const target = new URL(req.url ?? '/', UI_ORIGIN);
      void serveUi(target.pathname).then(({ status, type, body }) => {
        res.writeHead(status, { 'Content-Type': type, 'Cache-Control': 'no-store' });
        res.end(body);
      });
      return;
    }
    if (host === BACKEND_HOST && backendPort !== null) {
      const target = new URL(req.url ?? '/', `http://${BACKEND_HOST}`);
      const forward = httpRequest(
        { host: '127.0.0.1', port: backendPort, method: req.method, path: target.pathname + target.search, headers: req.headers },
        (answer) => {
          res.writeHead(answer.statusCode ?? 502, answer.headers);
          answer.on('error', () => res.destroy());
          answer.pipe(res);
        },
      );
      forward.on('error', () => res.destroy());
      req.on('error', () => forward.destroy());
      req.pipe(forward);
      return;
    }
    res.writeHead(502, { 'Content-Type': 'text/plain' });
    res.end(`nothing at ${host}`);
  });

  // WebSockets (and anything else) through a proxy arrive as CONNECT tunnels.
  server.on('connect', (req: IncomingMessage, client: Socket, head: Buffer) => {
    // Chromium may reset a tunnel at any time (a refused one too): never an unhandled error.
    client.on('error', () => client.destroy());
    const target = req.url === BACKEND_HOST ? backendPort : (tunnelled.get(req.url ?? '') ?? null);
    if (target === null) {
      client.end('HTTP/1.1 502 Bad Gateway\r\n\r\n');
      return;
    }
    const upstream = connect(target, '127.0.0.1', () => {
      client.write('HTTP/1.1 200 Connection Established\r\n\r\n');
      if (head.length) upstream.write(head);
      upstream.pipe(client);
      client.pipe(upstream);
    });
    tunnels.add(client);
    client.on('close', () => tunnels.delete(client));
    const drop = () => {
      upstream.destroy();
      client.destroy();
    };
    upstream.on('error', drop);
    client.on('error', drop);
    upstream.on('close', drop);
  });

  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', () => resolve()));
  const { port } = server.address() as AddressInfo;
  return {
    address: `http://127.0.0.1:${port}`,
    setBackendPort(next) {
      backendPort = next;
    },
    setTunnel(hostAndPort, port) {
      if (port === null) tunnelled.delete(hostAndPort);
      else tunnelled.set(hostAndPort, port);
    },
    close: () =>
      new Promise<void>((resolve) => {
        for (const t of tunnels) t.destroy();
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
