// A screen end to end: the built UI in Chromium, the real stand-in backend with its
// test-control channel (to play pushes and script answers), both reached at the
// UI's own addresses through the localhost proxy.
import { existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { BrowserContext, Page } from 'playwright-core';
import { CHROMIUM, launchChromium } from './chromium';
import { io, type Socket } from 'socket.io-client';
import { startLocalhostProxy, UI_ORIGIN, type LocalhostProxy } from './localhostProxy';
import { backendLauncher, scratchDir, startStandIn, type StandIn } from './standInBackend';

const DIST = fileURLToPath(new URL('../dist', import.meta.url));
const SHOTS = process.env.VANTEL_E2E_ARTIFACTS ?? fileURLToPath(new URL('../../build/tests/e2e', import.meta.url));

/** Why the session cannot run here, or null. */
export function missing(): string | null {
  if (!existsSync(CHROMIUM)) return `${CHROMIUM} is not installed`;
  if (!existsSync(path.join(DIST, 'index.html'))) return 'ui/dist is missing: run `make build`';
  if (!backendLauncher()) return 'the backend launcher is missing: run `make build`';
  return null;
}

export interface Session {
  page: Page;
  /** Sends a push to every UI client, as the backend would. */
  push(event: string, payload: unknown): Promise<void>;
  /** The next request (or every one) of `event` gets `ack`. */
  script(event: string, ack: unknown, once?: boolean): Promise<void>;
  /** Saves a screenshot beside the other end-to-end artifacts. */
  shot(name: string): Promise<void>;
  close(): Promise<void>;
}

export async function startSession(): Promise<Session> {
  const data = scratchDir('e2e-settings-data');
  const profile = scratchDir('e2e-settings-chromium');
  const proxy: LocalhostProxy = await startLocalhostProxy(DIST);
  const backend: StandIn = await startStandIn(backendLauncher()!, data.dir, { VANTEL_BACKEND_TEST_CONTROL: '1' });
  proxy.setBackendPort(backend.port);
  const control: Socket = io(`http://127.0.0.1:${backend.port}/test-control`, { transports: ['websocket'], forceNew: true });
  await new Promise<void>((resolve, reject) => {
    control.once('connect', () => resolve());
    control.once('connect_error', reject);
  });
  const context: BrowserContext = await launchChromium(profile.dir, proxy.address);
  const page = context.pages()[0] ?? (await context.newPage());
  const ask = async (request: string, body: unknown) => {
    const ack = (await control.timeout(5000).emitWithAck(request, body)) as { success?: boolean; error?: string };
    if (!ack.success) throw new Error(`test control ${request}: ${ack.error}`);
  };
  return {
    page,
    push: (event, payload) => ask('push', { event, payload }),
    script: (event, ack, once = false) => ask('script', { event, ack, once }),
    shot: async (name) => {
      mkdirSync(SHOTS, { recursive: true });
      await page.screenshot({ path: path.join(SHOTS, `chromium_${name}.png`) });
    },
    close: async () => {
      await context.close().catch(() => {});
      control.close();
      await backend.stop();
      await proxy.close();
      data.remove();
      profile.remove();
    },
  };
}

/** Opens an address of the UI (past the splash, the tour already seen) and waits for the frame. */
export async function openUi(session: Session, at: string): Promise<void> {
  const { page } = session;
  if (!page.url().startsWith(UI_ORIGIN)) {
    await page.goto(UI_ORIGIN + '/');
    await page.evaluate(() => localStorage.setItem('setting_onboardingVersion', '2'));
  }
  await page.goto(UI_ORIGIN + at);
  await page.locator('nav[data-tour="sidebar"]').waitFor({ timeout: 15000 });
}
