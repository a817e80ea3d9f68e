// The built UI as a user meets it, for the decks' end-to-end tests: the real
// backend (with its test-control channel) behind the localhost proxy, and Chromium.
import { existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type BrowserContext } from 'playwright-core';
import { io, type Socket } from 'socket.io-client';
import { startLocalhostProxy, UI_ORIGIN, type LocalhostProxy } from './localhostProxy';
import { backendLauncher, scratchDir, startStandIn, type StandIn } from './standInBackend';

export const CHROMIUM = '/usr/bin/chromium';
const DIST = fileURLToPath(new URL('../dist', import.meta.url));

/** Why the stack cannot run here, or null. */
export function missingPart(): string | null {
  if (!existsSync(CHROMIUM)) return `${CHROMIUM} is not installed`;
  if (!existsSync(path.join(DIST, 'index.html'))) return 'ui/dist is missing: run `make build`';
  if (!backendLauncher()) return 'the backend launcher is missing: run `make build`';
  return null;
}

export interface Stack {
  uiUrl: string;
  backendPort: number;
  context: BrowserContext;
  /** Sends a request on the backend's test-control channel. */
  control(event: string, payload: object): Promise<{ success?: boolean; error?: string }>;
  /** Sends a request as another client of the UI's namespace would. */
  request(event: string, payload: object): Promise<Record<string, unknown>>;
  stop(): Promise<void>;
}

function connect(url: string): Promise<Socket> {
  return new Promise((resolve, reject) => {
    const socket = io(url, { transports: ['websocket'], reconnection: false, forceNew: true });
    socket.once('connect', () => resolve(socket));
    socket.once('connect_error', reject);
  });
}

export interface StackOptions {
  /** Fills the data folder before the backend starts. */
  prepare?: (dataDir: string) => void;
  /** The built pages to serve at the UI's address; ui/dist by default. */
  dist?: string;
  /** Names the scratch folders. */
  name?: string;
}

export async function startStack({ prepare, dist = DIST, name = 'decks' }: StackOptions = {}): Promise<Stack> {
  const data = scratchDir(`e2e-${name}-data`);
  prepare?.(data.dir);
  const profile = scratchDir(`e2e-${name}-chromium`);
  const proxy: LocalhostProxy = await startLocalhostProxy(dist);
  const backend: StandIn = await startStandIn(backendLauncher()!, data.dir, { VANTEL_BACKEND_TEST_CONTROL: '1' });
  proxy.setBackendPort(backend.port);
  const direct = `http://127.0.0.1:${backend.port}`;
  const [control, client] = [await connect(`${direct}/test-control`), await connect(direct)];
  const context = await chromium.launchPersistentContext(profile.dir, {
    executablePath: CHROMIUM,
    headless: true,
    viewport: { width: 1280, height: 800 },
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      `--proxy-server=${proxy.address}`,
      '--proxy-bypass-list=<-loopback>',
    ],
  });
  return {
    uiUrl: UI_ORIGIN,
    backendPort: backend.port,
    context,
    control: (event, payload) => control.timeout(10000).emitWithAck(event, payload),
    request: (event, payload) => client.timeout(10000).emitWithAck(event, payload),
    stop: async () => {
      control.close();
      client.close();
      await context.close();
      await backend.stop();
      await proxy.close();
      data.remove();
      profile.remove();
    },
  };
}

/** Where the tests leave their screenshots. */
export function screenshotDir(): string {
  const dir = process.env.VANTEL_E2E_ARTIFACTS ?? fileURLToPath(new URL('../../build/tests/e2e', import.meta.url));
  mkdirSync(dir, { recursive: true });
  return dir;
}
