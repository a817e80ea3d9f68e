// The built UI in Chromium against the real stand-in backend: the splash, the
// frame, the backend going away, a shell (stood in for by a fake bridge)
// offering an update, and the theme's overlays.
import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { APP_VERSION } from '../core/buildSettings';
import { animationsDone, fakeShellBridge, framesPassed, missingPart, openFrame, startStack, type Stack } from './harness';
import { UI_ORIGIN } from './localhostProxy';
import { SPLASH_MESSAGES } from '../kit/splashTiming';

const missing = missingPart();

// The shell's script bridge as the first start offers it: an app version, an empty
// credential store, an update that installs forever.
const FAKE_BRIDGE = fakeShellBridge({
  'plugin:app|version': '2.8.3',
  'plugin:credentials|get': null,
  'plugin:credentials|set': null,
  'plugin:credentials|delete': null,
});

describe.skipIf(missing !== null)('the UI in Chromium', () => {
  // The backend as a user's program starts it: no test-control channel.
  let stack: Stack;
  let context: BrowserContext;

  const shot = (page: Page, name: string) => stack.shot(name, page);

  beforeAll(async () => {
    stack = await startStack({ name: 'root', testControl: false });
    context = stack.context;
  });

  afterAll(async () => {
    await stack?.stop();
  });

  it('shows the splash, then the frame connected to the backend, in the bundled fonts', async () => {
    const page = await context.newPage();
    await page.goto(UI_ORIGIN + '/');
    const splash = page.getByTestId('splash');
    await splash.waitFor({ timeout: 5000 });
    // A loaded machine may show the splash first at a later quarter; each one is its own.
    const text = await splash.textContent();
    expect(SPLASH_MESSAGES.some((message) => text?.startsWith('Vantel' + message))).toBe(true);
    await shot(page, 'splash');

    await page.locator('nav[data-tour="sidebar"]').waitFor({ timeout: 10000 });
    expect(await splash.count()).toBe(0);
    await page.locator('[data-status="connected"]').waitFor({ timeout: 10000 });
    expect(await page.getByRole('heading', { name: 'Dashboard', level: 1 }).isVisible()).toBe(true);
    const fonts = await page.evaluate(async () => {
      await document.fonts.ready;
      return {
        rajdhani: document.fonts.check('500 16px Rajdhani'),
        mono: document.fonts.check("400 16px 'JetBrains Mono'"),
        body: getComputedStyle(document.body).fontFamily,
      };
    });
    expect(fonts.rajdhani).toBe(true);
    expect(fonts.body).toContain('Rajdhani');
    await shot(page, 'frame');

    // Around the sidebar, as a new user would.
    await page.getByRole('link', { name: 'Profiles' }).click();
    await page.getByRole('heading', { name: 'Profiles', level: 1 }).waitFor();
    expect(await page.getByRole('link', { name: 'Profiles' }).getAttribute('aria-current')).toBe('page');
    await page.reload();
    await page.locator('nav[data-tour="sidebar"]').waitFor({ timeout: 15000 });
    expect(await page.getByRole('heading', { name: 'Profiles', level: 1 }).isVisible()).toBe(true);
    await page.getByRole('button', { name: 'Collapse sidebar' }).click();
    await page.getByRole('button', { name: 'Expand sidebar' }).waitFor();
    await animationsDone(page);
    await shot(page, 'collapsed');
    await page.close();
  });

  it('shows the backend-failure screen once the watchdog gives up on a stopped backend, and Retry comes back', async () => {
    const page = await context.newPage();
    // The page's clock, still running on its own, lets the watchdog's first seconds pass at once.
    await page.clock.install();
    await openFrame(page);
    await page.locator('[data-status="connected"]').waitFor({ timeout: 10000 });

    await stack.stopBackend();
    await page.locator('[data-status="disconnected"]').waitFor({ timeout: 15000 });
    const failure = page.getByText('Backend Failed to Start');
    await page.clock.runFor(5000);
    await framesPassed(page);
    expect(await failure.count()).toBe(0);
    await failure.waitFor({ timeout: 20000 });
    // A plain browser runs this build: its own version.
    expect(await page.locator('pre').textContent()).toContain(`App version: ${APP_VERSION}`);
    await shot(page, 'backend_failed');

    // Retry reloads the page. The backend comes back after the click: were it back first,
    // the link would reconnect by itself and take the screen, and its Retry, away.
    await Promise.all([page.waitForEvent('load'), page.getByRole('button', { name: 'Retry' }).click()]);
    await stack.restartBackend();
    await page.locator('nav[data-tour="sidebar"]').waitFor({ timeout: 15000 });
    await page.locator('[data-status="connected"]').waitFor({ timeout: 15000 });
    expect(await failure.count()).toBe(0);
    await page.close();
  });

  it('shows the update the shell announces, installs it on request and offers it again at the next start', async () => {
    const page = await context.newPage();
    await page.addInitScript(FAKE_BRIDGE);
    await openFrame(page);
    await page.getByText('Vantel v2.8.3').waitFor();
    await page.waitForFunction(() => (window as unknown as { __fakeShell: { listening(e: string): number } }).__fakeShell.listening('update-available') === 1);
    await page.evaluate(() =>
      (window as unknown as { __fakeShell: { emit(e: string, p: unknown): void } }).__fakeShell.emit('update-available', {
        version: '2.9.0',
        notes: 'Faster decks',
      }),
    );
    const banner = page.getByText('Vantel 2.9.0 is available — update when ready');
    await banner.waitFor({ timeout: 5000 });
    await shot(page, 'update_banner');

    await page.getByRole('button', { name: 'Install & Restart' }).click();
    const busy = page.getByRole('button', { name: 'Installing...' });
    await busy.waitFor();
    expect(await busy.isDisabled()).toBe(true);
    expect(await page.evaluate(() => (window as unknown as { __fakeShell: { calls: string[] } }).__fakeShell.calls)).toContain('install_update');

    await page.reload();
    await page.locator('nav[data-tour="sidebar"]').waitFor({ timeout: 15000 });
    await banner.waitFor({ timeout: 5000 });
    await page.getByRole('button', { name: 'Not now' }).click();
    expect(await banner.count()).toBe(0);
    await page.close();
  });

  it('draws the theme: the accent and a grid over everything that clicks pass through', async () => {
    const page = await context.newPage();
    await page.goto(UI_ORIGIN + '/');
    await page.evaluate(() => {
      localStorage.setItem('setting_themePreset', JSON.stringify('neon'));
      localStorage.setItem('setting_themeOverrides', JSON.stringify({ '--grid-opacity': '0.1' }));
      localStorage.removeItem('vantel_pending_update');
    });
    await openFrame(page);
    const look = await page.evaluate(() => {
      const root = document.querySelector('.theme-grid')!;
      return {
        accent: getComputedStyle(document.documentElement).getPropertyValue('--accent').trim(),
        gridOpacity: getComputedStyle(root, '::after').opacity,
        gridEvents: getComputedStyle(root, '::after').pointerEvents,
        activeItem: getComputedStyle(document.querySelector('a[aria-current="page"]')!).backgroundColor,
      };
    });
    expect(look).toEqual({ accent: '#ff00c8', gridOpacity: '0.1', gridEvents: 'none', activeItem: 'rgb(255, 0, 200)' });
    await shot(page, 'neon_grid');
    await page.getByRole('link', { name: 'Guides' }).click();
    await page.getByRole('heading', { name: 'Guides', level: 1 }).waitFor();
    await page.evaluate(() => localStorage.clear());
    await page.close();
  });
});
