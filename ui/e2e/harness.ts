// The UI end to end: the real backend (with its test-control channel), the UI
// served by Vite's development server on free ports, and Chromium driving it.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer as createNetServer, type AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { io, type Socket } from 'socket.io-client';
import { createServer, type ViteDevServer } from 'vite';

export const CHROMIUM = '/usr/bin/chromium';
const UI_ROOT = fileURLToPath(new URL('..', import.meta.url));
const LAUNCHER = process.env.VANTEL_BACKEND_LAUNCHER ?? resolve(UI_ROOT, '../build/bin/vantel-backend');

export function canRun(): string | false {
  if (!existsSync(CHROMIUM)) return `${CHROMIUM} is not installed`;
  if (!existsSync(LAUNCHER)) return `the backend launcher ${LAUNCHER} is not built`;
  return false;
}

function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const probe = createNetServer();
    probe.once('error', fail);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address() as AddressInfo;
      probe.close(() => done(port));
    });
  });
}

export interface Session {
  page: Page;
  uiUrl: string;
  /** Sends a push to every UI client, as the backend would. */
  push(event: string, payload: unknown): Promise<void>;
  /** The next request(s) of `event` get `ack`. */
  script(event: string, ack: unknown, once?: boolean): Promise<void>;
  /** Saves a screenshot under the build's tests/e2e-ui/. */
  screenshot(name: string): Promise<string>;
  close(): Promise<void>;
}

async function startBackend(port: number, dataDir: string, uiOrigin: string): Promise<ChildProcess> {
  const child = spawn(LAUNCHER, [], {
    env: {
      ...process.env,
      DATA_DIR: dataDir,
      PORT: String(port),
      HTTPS_PORT: '5443',
      VANTEL_BACKEND_TEST_CONTROL: '1',
      VANTEL_BACKEND_ALLOWED_ORIGINS: uiOrigin,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  await new Promise<void>((done, fail) => {
    const seen = (chunk: Buffer) => {
      output += chunk.toString();
      if (output.includes('listening on')) done();
    };
    child.stdout!.on('data', seen);
    child.stderr!.on('data', (chunk: Buffer) => (output += chunk.toString()));
    child.once('exit', (code) => fail(new Error(`the backend ended (${code}): ${output}`)));
  });
  return child;
}

async function startUi(port: number, backendPort: number): Promise<ViteDevServer> {
  // The UI's build settings come from the environment when vite.config.ts loads.
  process.env.VITE_BACKEND_PORT = String(backendPort);
  const server = await createServer({
    root: UI_ROOT,
    configFile: resolve(UI_ROOT, 'vite.config.ts'),
    logLevel: 'error',
    server: { host: '127.0.0.1', port, strictPort: true, hmr: false },
  });
  await server.listen();
  return server;
}

export async function startSession(): Promise<Session> {
  const [backendPort, uiPort] = [await freePort(), await freePort()];
  const uiOrigin = `http://127.0.0.1:${uiPort}`;
  const scratch = mkdtempSync(join(tmpdir(), 'vantel-ui-e2e-'));
  const backend = await startBackend(backendPort, join(scratch, 'data'), uiOrigin);
  const ui = await startUi(uiPort, backendPort);
  const control: Socket = io(`http://127.0.0.1:${backendPort}/test-control`, { transports: ['websocket'], forceNew: true });
  await new Promise<void>((done, fail) => {
    control.once('connect', () => done());
    control.once('connect_error', fail);
  });
  const context: BrowserContext = await chromium.launchPersistentContext(join(scratch, 'chromium'), {
    executablePath: CHROMIUM,
    headless: true,
    viewport: { width: 1440, height: 900 },
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  const page = context.pages()[0] ?? (await context.newPage());
  const shots = process.env.VANTEL_UI_SCREENSHOTS ?? resolve(UI_ROOT, '../build/tests/e2e-ui');
  const ask = async (request: string, body: unknown) => {
    const ack = (await control.timeout(5000).emitWithAck(request, body)) as { success?: boolean; error?: string };
    if (!ack.success) throw new Error(`test control ${request}: ${ack.error}`);
  };
  return {
    page,
    uiUrl: uiOrigin,
    push: (event, payload) => ask('push', { event, payload }),
    script: (event, ack, once = false) => ask('script', { event, ack, once }),
    screenshot: async (name) => {
      const file = join(shots, `${name}.png`);
      await page.screenshot({ path: file, fullPage: false });
      return file;
    },
    close: async () => {
      await context.close().catch(() => {});
      control.close();
      await ui.close();
      backend.kill('SIGTERM');
      rmSync(scratch, { recursive: true, force: true });
    },
  };
}

/** Opens an address of the UI past the splash, with the tour already seen. */
export async function openUi(session: Session, path: string): Promise<void> {
  const { page, uiUrl } = session;
  if (page.url() === 'about:blank') {
    await page.goto(`${uiUrl}/`);
    await page.evaluate(() => localStorage.setItem('setting_onboardingVersion', '2'));
  }
  await page.goto(`${uiUrl}${path}`);
}
