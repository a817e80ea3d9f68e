// The built UI as a user meets it, for every end-to-end test: the real stand-in
// backend (by default with its test-control channel, to play pushes and script
// answers) behind the localhost proxy, so the UI reaches both at its own
// addresses, and the Chromium of the Debian package.
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type BrowserContext, type Locator, type Page } from 'playwright-core';
import type { PushName, PushPayload, RequestAck, RequestName, RequestPayload } from '../../protocol';
import {
  connectBackendClient,
  connectTestControl,
  missingBackend,
  startBackend,
  type BackendClient,
  type BackendProcess,
  type TestControl,
} from '../test/standInBackend';
import { CLICK_DELAY_MS } from '../core/canvas/geometry';
import { startLocalhostProxy, UI_ORIGIN } from './localhostProxy';

export const CHROMIUM = '/usr/bin/chromium';
const DIST = fileURLToPath(new URL('../dist', import.meta.url));

/** Why the stack cannot run here, or null. */
export function missingPart(): string | null {
  if (!existsSync(CHROMIUM)) return `${CHROMIUM} is not installed`;
  if (!existsSync(path.join(DIST, 'index.html'))) return 'ui/dist is missing: run `make build`';
  return missingBackend();
}

export function scratchDir(name: string): { dir: string; remove(): void } {
  const dir = mkdtempSync(path.join(os.tmpdir(), `vantel-${name}-`));
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

/** Where the tests leave their screenshots. */
export function screenshotDir(): string {
  const dir = process.env.VANTEL_E2E_ARTIFACTS ?? fileURLToPath(new URL('../../build/tests/e2e', import.meta.url));
  mkdirSync(dir, { recursive: true });
  return dir;
}

/** Chromium as every end-to-end test starts it: headless, a fresh profile, every address through the proxy. */
export function launchChromium(profileDir: string, proxyAddress: string, extraArgs: readonly string[] = []): Promise<BrowserContext> {
  return chromium.launchPersistentContext(profileDir, {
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
      `--proxy-server=${proxyAddress}`,
      // Chromium sends nothing for localhost through a proxy unless told to.
      '--proxy-bypass-list=<-loopback>',
      ...extraArgs,
    ],
  });
}

export interface Stack {
  uiUrl: string;
  /** The port the backend listens on now (a restart picks another). */
  readonly backendPort: number;
  context: BrowserContext;
  /** The browser's first tab. */
  page: Page;
  /** Sends a request on the backend's test-control channel; its acknowledgement as it comes. */
  control(event: string, payload: object): Promise<{ success?: boolean; error?: string }>;
  /** Sends a push to every UI client, as the backend would. */
  push<E extends PushName>(event: E, payload?: PushPayload<E>): Promise<void>;
  /** The next request (or every one) of `event` gets `ack`. */
  script<E extends RequestName>(event: E, ack: RequestAck<E>, once?: boolean): Promise<void>;
  /** An outside program is connected from now on, holding `facts` (its lists). */
  connectService(key: string, facts?: Record<string, unknown>): Promise<void>;
  /** Sends a request as another client of the UI's namespace would. */
  request<E extends RequestName>(event: E, payload: RequestPayload<E>): Promise<RequestAck<E>>;
  /** Saves a screenshot of `page` (the first tab by default) beside the other artifacts. */
  shot(name: string, page?: Page): Promise<void>;
  /** Tunnels the browser's HTTPS requests for "host:port" to a loopback port. */
  tunnel(hostAndPort: string, port: number): void;
  /** The backend goes away; the UI's addresses to it lead nowhere. */
  stopBackend(): Promise<void>;
  /** The backend starts again on the same data folder. */
  restartBackend(): Promise<void>;
  stop(): Promise<void>;
}

export interface StackOptions {
  /** Fills the data folder before the backend starts. */
  prepare?: (dataDir: string) => void;
  /** The built pages to serve at the UI's address; ui/dist by default. */
  dist?: string;
  /** Names the scratch folders. */
  name?: string;
  /** The backend's test-control channel; on by default. */
  testControl?: boolean;
  /** More environment for the backend (a certificate it may trust, say). */
  backendEnv?: Record<string, string>;
  /** More command-line switches for Chromium. */
  chromiumArgs?: readonly string[];
  /**
   * The browser's user has seen the first-run tour (a user who never did has it
   * open over every screen); true by default. A test of the tour starts without.
   */
  tourSeen?: boolean;
}

/** For page.addInitScript: the first-run tour counts as seen unless a setting says otherwise. */
export function markTourSeen(): void {
  try {
    if (localStorage.getItem('setting_onboardingVersion') === null) localStorage.setItem('setting_onboardingVersion', '2');
  } catch {
    // A page without storage (about:blank).
  }
}

export async function startStack({
  prepare,
  dist = DIST,
  name = 'decks',
  testControl = true,
  backendEnv = {},
  chromiumArgs = [],
  tourSeen = true,
}: StackOptions = {}): Promise<Stack> {
  const data = scratchDir(`e2e-${name}-data`);
  prepare?.(data.dir);
  const profile = scratchDir(`e2e-${name}-chromium`);
  const proxy = await startLocalhostProxy(dist);
  const env: Record<string, string> = { ...(testControl ? { VANTEL_BACKEND_TEST_CONTROL: '1' } : {}), ...backendEnv };
  let backend: BackendProcess | null = null;
  let client: BackendClient | null = null;
  let control: TestControl | null = null;

  const up = async () => {
    backend = await startBackend({ dataDir: data.dir, env });
    proxy.setBackendPort(backend.port);
    client = await connectBackendClient(backend);
    if (testControl) control = await connectTestControl(backend);
  };
  const down = async () => {
    proxy.setBackendPort(null);
    control?.close();
    client?.close();
    control = client = null;
    await backend?.stop();
    backend = null;
  };
  const controlled = () => {
    if (!control) throw new Error('this stack runs the backend without its test-control channel');
    return control;
  };

  await up();
  const context = await launchChromium(profile.dir, proxy.address, chromiumArgs);
  if (tourSeen) await context.addInitScript(markTourSeen);
  const page = context.pages()[0] ?? (await context.newPage());
  return {
    uiUrl: UI_ORIGIN,
    get backendPort() {
      return backend!.port;
    },
    context,
    page,
    control: (event, payload) => controlled().raw(event, payload),
    push: (event, payload) => controlled().push(event, payload),
    script: (event, ack, once) => controlled().script(event, ack, once),
    connectService: (key, facts) => controlled().connectService(key, facts),
    request: (event, payload) => client!.request(event, payload),
    tunnel: (hostAndPort, port) => proxy.setTunnel(hostAndPort, port),
    shot: async (shotName, of = page) => {
      await of.screenshot({ path: path.join(screenshotDir(), `chromium_${shotName}.png`) });
    },
    stopBackend: down,
    restartBackend: up,
    stop: async () => {
      await context.close().catch(() => {});
      await down();
      await proxy.close();
      data.remove();
      profile.remove();
    },
  };
}

/** Opens an address of the UI and waits for the frame of a screen, past the splash. */
export async function openFrame(page: Page, at = '/'): Promise<void> {
  await page.goto(UI_ORIGIN + at);
  await page.locator('nav[data-tour="sidebar"]').waitFor({ timeout: 15000 });
}

/** The same, as a user who has seen the first-run tour already. */
export async function openUi(page: Page, at: string): Promise<void> {
  if (!page.url().startsWith(UI_ORIGIN)) {
    await page.goto(UI_ORIGIN + '/');
    await page.evaluate(() => localStorage.setItem('setting_onboardingVersion', '2'));
  }
  await openFrame(page, at);
}

/**
 * Opens the page editor at an address of the UI (past the splash), selects the
 * page's first placement and opens the Action tab of its button editor, which
 * it returns.
 */
export async function openFirstButtonAction(page: Page, at: string): Promise<Locator> {
  await page.goto(at);
  await page.getByRole('listbox', { name: 'Page canvas' }).waitFor({ timeout: 60000 });
  const placed = page.locator('[data-placement-id]').first();
  await placed.click();
  await placed.and(page.locator('[aria-selected="true"]')).waitFor({ timeout: 15000 });
  const panel = page.getByRole('region', { name: 'Button Editor' });
  await panel.getByRole('tab', { name: 'Action' }).click();
  return panel;
}

/**
 * What the shell's script bridge offers a page, for page.addInitScript: commands
 * answered from `answers` (by command; a table of values by the argument "key" for
 * per-key commands such as the credential store), "install_update" that never ends,
 * anything else refused as the shell refuses it. The test reaches it in the page as
 * window.__fakeShell: its calls, emit(event, payload) and listening(event).
 */
export function fakeShellBridge(answers: Record<string, unknown>, keyed: Record<string, Record<string, unknown>> = {}): string {
  return `(() => {
  const listeners = new Map();
  const calls = [];
  let next = 1;
  const answers = ${JSON.stringify(answers)};
  const keyed = ${JSON.stringify(keyed)};
  window.__VANTEL_BRIDGE__ = {
    invoke: async (command, args) => {
      calls.push(command);
      if (command === 'install_update') return new Promise(() => {});
      if (command in keyed) return keyed[command][args && args.key] ?? null;
      if (command in answers) return answers[command];
      throw 'Command ' + command + ' not allowed by ACL';
    },
    listen: async (event, handler) => {
      const id = next++;
      listeners.set(id, { event, handler });
      return () => listeners.delete(id);
    },
  };
  window.__fakeShell = {
    calls,
    emit(event, payload) { for (const l of listeners.values()) if (l.event === event) l.handler(payload); },
    listening(event) { return [...listeners.values()].filter((l) => l.event === event).length; },
  };
})();`;
}

/** Delivers a shell event to the page through its fake bridge, once the page listens for it. */
export async function emitShellEvent(page: Page, event: string, payload: unknown): Promise<void> {
  await page.waitForFunction((e) => (window as unknown as { __fakeShell: { listening(e: string): number } }).__fakeShell.listening(e) > 0, event);
  await page.evaluate(
    ([e, p]) => (window as unknown as { __fakeShell: { emit(e: string, p: unknown): void } }).__fakeShell.emit(e as string, p),
    [event, payload] as const,
  );
}

/**
 * A realtime link whose deliveries to the page can be held back: while held,
 * what the backend sends waits, in order, until released, as on a slow link
 * where answers arrive after the user has gone on typing. Call before the page
 * opens the UI.
 */
export async function holdableLink(page: Page): Promise<{ hold(): void; release(): void }> {
  let held: (() => void)[] | null = null;
  await page.routeWebSocket(/\/socket\.io\//, (ws) => {
    const server = ws.connectToServer();
    ws.onMessage((message) => server.send(message));
    server.onMessage((message) => {
      if (held) held.push(() => ws.send(message));
      else ws.send(message);
    });
    ws.onClose((code, reason) => server.close({ code, reason }));
    server.onClose((code, reason) => ws.close({ code, reason }));
  });
  return {
    hold: () => {
      held ??= [];
    },
    release: () => {
      const waiting = held ?? [];
      held = null;
      for (const deliver of waiting) deliver();
    },
  };
}

/** Two animation frames of the page: what an input started has been handled and drawn. */
export async function framesPassed(page: Page): Promise<void> {
  await page.evaluate(() => new Promise<void>((done) => requestAnimationFrame(() => requestAnimationFrame(() => done()))));
}

/** Until no CSS animation or transition of the page is running (a fade-in, a panel sliding). */
export async function animationsDone(page: Page, timeout = 15000): Promise<void> {
  await page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== 'running' || a.effect?.getTiming().iterations === Infinity), undefined, { polling: 'raf', timeout });
}

/**
 * Until what `read` measures (boxes, as a string) is the same across two
 * animation frames with no animation or transition running: a glide has ended
 * and nothing has started another.
 */
export async function settledOn(page: Page, read: () => Promise<string>, timeout = 15000): Promise<void> {
  const until = Date.now() + timeout;
  for (;;) {
    await animationsDone(page, Math.max(1, until - Date.now()));
    const before = await read();
    await framesPassed(page);
    if ((await read()) === before) return;
    if (Date.now() > until) throw new Error('the measured boxes kept moving');
  }
}

/** On a page whose clock the test installed: the open a click left waiting has fired and been drawn. */
export async function clickDelayOver(page: Page): Promise<void> {
  await page.clock.runFor(CLICK_DELAY_MS);
  await framesPassed(page);
}
