// The first-run tour in Chromium against the stand-in, as a new user meets it:
// all forty steps walked at the largest and the smallest window, doing what the
// waiting steps ask (opening the pairing dialog, pairing, making and opening a
// profile and a page, dropping a button on the canvas and selecting it), each
// framed target checked against its highlight and card; then the tour closed
// half-way, the screens usable behind it, and started again from the settings;
// a step whose target is not on screen saying so; and the guides' own tour waiting
// while this one shows.
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ONBOARDING_STEPS } from '../screens/help/tourSteps';
import { framesPassed, missingPart, openFrame, settledOn, startStack, type Stack } from './harness';

let stack: Stack;
let page: Page;
const problems: string[] = [];

type Box = { x: number; y: number; width: number; height: number };
const STEP_MS = 15000;

const tour = () => page.getByRole('dialog', { name: 'Onboarding Tour' });
const card = () => tour().locator('[data-tour-card]');
const frame = () => tour().locator('[data-tour-highlight]');
const inCard = (name: string | RegExp) => card().getByRole('button', { name });
const box = async (l: Locator): Promise<Box> => (await l.boundingBox())!;
const inside = (inner: Box, outer: Box, slack = 1) =>
  inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.width <= outer.x + outer.width + slack && inner.y + inner.height <= outer.y + outer.height + slack;
const overlaps = (a: Box, b: Box) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
const clip = (b: Box, w: Box): Box => {
  const x = Math.max(b.x, w.x);
  const y = Math.max(b.y, w.y);
  return { x, y, width: Math.min(b.x + b.width, w.x + w.width) - x, height: Math.min(b.y + b.height, w.y + w.height) - y };
};

/** Waits for the card of step `id` and until the card and the highlight have stopped moving. */
async function atStep(id: string): Promise<void> {
  const step = ONBOARDING_STEPS.find((s) => s.id === id)!;
  await expect.poll(() => tour().getAttribute('data-tour-step'), { timeout: STEP_MS }).toBe(id);
  await card().getByRole('heading', { name: step.title, exact: true }).waitFor({ timeout: STEP_MS });
  await settled();
}

/** Waits until the card and the highlight have stopped gliding (300 ms each move). */
async function settled(): Promise<void> {
  await settledOn(page, async () => JSON.stringify([await card().boundingBox(), (await frame().count()) ? await frame().boundingBox() : null]));
}

/** The card sits in the window; a framed step's highlight rings its target and the card keeps off it. */
async function checkStep(id: string, size: { width: number; height: number }): Promise<void> {
  const step = ONBOARDING_STEPS.find((s) => s.id === id)!;
  const win = { x: 0, y: 0, ...size };
  const c = await box(card());
  expect(inside(c, win), `${id}: card in the window`).toBe(true);
  expect(await card().getByText(/This part of the screen is not showing/).count(), `${id}: target found`).toBe(0);
  if (step.target === null || step.placement === 'center') {
    expect(await frame().count(), `${id}: no highlight`).toBe(0);
    return;
  }
  const target = page.locator(`[data-tour="${step.target}"]`).first();
  const t = clip(await box(target), win);
  const f = await box(frame());
  expect(inside(t, f), `${id}: highlight around the target`).toBe(true);
  if (await tour().locator('[data-tour-arrow]').count()) expect(overlaps(c, t), `${id}: card beside the target`).toBe(false);
}

/** Clicks what a step asks for; a centred card in the way is folded first, as a user would. */
async function clickPastCard(target: Locator): Promise<void> {
  if (overlaps(await box(card()), await box(target))) {
    await card().getByRole('button', { name: 'Fold the tour card' }).click();
    await expect.poll(async () => (await box(card())).height).toBeLessThan(90);
    await settled();
  }
  await target.click();
}

async function next(): Promise<void> {
  // A card folded out of the way is unfolded again first.
  const unfold = card().getByRole('button', { name: 'Unfold the tour card' });
  if (await unfold.count()) await unfold.click();
  await inCard(/^Next/).click();
}

/** Drags the first palette shape onto the canvas and selects the button it made. */
async function dropAndSelectButton(): Promise<void> {
  const canvas = page.getByRole('listbox', { name: 'Page canvas' });
  // In a small window the card covers the canvas: the user folds it out of the way.
  if (overlaps(await box(card()), await box(canvas))) {
    await card().getByRole('button', { name: 'Fold the tour card' }).click();
    await expect.poll(async () => (await box(card())).height).toBeLessThan(90);
    await settled();
    await stack.shot(`tour_${page.viewportSize()!.width}x${page.viewportSize()!.height}_20_folded`);
  }
  const shape = page.getByRole('button', { name: /^Select .* shape$/ }).first();
  const c = await box(canvas);
  // Onto the part of the canvas that shows above the card.
  const k = await box(card());
  const room = overlaps(k, c) ? Math.min(c.y + c.height, k.y) - c.y : c.height;
  expect(room).toBeGreaterThan(20);
  await shape.dragTo(canvas, { targetPosition: { x: c.width * 0.3, y: Math.min(c.height * 0.4, room / 2) } });
  const placed = canvas.locator('[data-placement-id]').first();
  await placed.waitFor({ timeout: STEP_MS });
  if ((await placed.getAttribute('aria-selected')) !== 'true') await placed.click();
}

/** The whole tour as a new user walks it, with screenshots of a few steps under `tag`. */
interface Walk {
  /** The profile made at "Create a Profile". */
  make: string;
  /** The profile opened at "Select a Profile". */
  open: string;
  /** The page made in it at "Create a Page" and then opened. */
  newPage: string;
  /** The profile has a page already: making a second offers navigation buttons. */
  secondPage: boolean;
}

async function walkTour(tag: string, size: { width: number; height: number }, walk: Walk): Promise<void> {
  const shots = new Set(['welcome', 'dashboard-paired-devices', 'devices-pair-new', 'devices-server-address', 'profiles-select', 'editor-button-palette', 'editor-actions', 'icons', 'settings-appearance', 'done']);
  const shoot = async (id: string) => {
    if (shots.has(id) || process.env.VANTEL_TOUR_EVERY_SHOT) await stack.shot(`tour_${tag}_${String(ONBOARDING_STEPS.findIndex((s) => s.id === id)).padStart(2, '0')}_${id}`);
  };
  const step = async (id: string) => {
    await atStep(id);
    await checkStep(id, size);
    await shoot(id);
  };

  await step('welcome');
  expect(await card().textContent()).toContain('Welcome');
  await inCard(/Take the Tour/).click();
  for (const id of ['dashboard-intro', 'dashboard-paired-devices', 'dashboard-network-status', 'dashboard-computer-info', 'dashboard-mobile-download', 'dashboard-whats-new', 'devices-intro', 'devices-download', 'devices-install']) {
    await step(id);
    await next();
  }
  // Opening the pairing dialog moves the tour on by itself, without waiting for its code.
  await step('devices-pair-new');
  expect(await card().getByText('Waiting for you...').isVisible()).toBe(true);
  expect(await inCard(/^Next/).isDisabled()).toBe(true);
  await page.getByRole('button', { name: /Pair New Device/ }).click();
  await step('devices-server-address');
  // "Back" onto the done step shows it done and stays.
  await inCard(/Back/).click();
  await atStep('devices-pair-new');
  expect(await inCard(/^Next/).isDisabled()).toBe(false);
  // Past the delay a done step moves on after.
  await page.clock.runFor(1500);
  await framesPassed(page);
  expect(await tour().getAttribute('data-tour-step')).toBe('devices-pair-new');
  await next();
  await step('devices-server-address');
  await next();
  await step('devices-computer-name');
  await next();
  await step('devices-complete-pairing');
  // The phone pairs: the dialog closes by itself.
  await stack.control('add-device', { device: { id: `phone-${tag}`, name: `Phone ${tag}` } });
  await page.getByRole('dialog', { name: 'Pair New Device' }).waitFor({ state: 'detached', timeout: STEP_MS });
  await next();

  await step('profiles-intro');
  await next();
  await step('profiles-create');
  await page.getByRole('button', { name: /Create Profile/ }).click();
  const create = page.getByRole('dialog', { name: 'Create Profile' });
  await create.getByPlaceholder('My Profile').fill(walk.make);
  await create.getByRole('button', { name: 'Create' }).click();
  await create.waitFor({ state: 'detached' });
  await next();
  await step('profiles-select');
  expect(await inCard(/^Next/).isDisabled()).toBe(true);
  await clickPastCard(page.getByRole('link', { name: `Open profile ${walk.open}` }));
  await step('profile-pages');
  await next();
  await step('profile-create-page');
  await page.getByRole('button', { name: /Create Page/ }).first().click();
  const newPage = page.getByRole('dialog', { name: 'Create Page' });
  const name = newPage.getByPlaceholder('Page 1');
  await name.fill(walk.newPage);
  // The user works in the dialog: the tour is drawn beneath it, its card and highlight off the fields.
  await expect.poll(() => tour().getAttribute('data-tour-under-dialog'), { timeout: STEP_MS }).toBe('true');
  const layers = await page.evaluate(() => {
    const z = (el: Element | null) => Number(el ? getComputedStyle(el).zIndex : NaN);
    const dialog = document.querySelector('[role="dialog"][aria-modal="true"]');
    return { tour: z(document.querySelector('[aria-label="Onboarding Tour"]')), dialog: z(dialog?.parentElement ?? null) };
  });
  expect(layers.tour).toBeLessThan(layers.dialog);
  await stack.shot(`tour_${tag}_18_create_page_dialog`);
  await newPage.getByRole('button', { name: 'Create' }).click();
  await newPage.waitFor({ state: 'detached' });
  if (walk.secondPage) {
    const offer = page.getByRole('dialog', { name: 'Add navigation buttons' });
    await offer.getByRole('button', { name: 'Skip' }).click();
    await offer.waitFor({ state: 'detached' });
  }
  await clickPastCard(page.locator('[data-page-id]', { hasText: walk.newPage }));
  await step('editor-page-settings');
  await next();
  await step('editor-button-palette');
  await dropAndSelectButton();
  for (const id of ['editor-button-panel', 'editor-look-feel', 'editor-actions', 'icons', 'backgrounds', 'screensaver', 'presets-intro']) {
    await step(id);
    await next();
  }
  // The extension link shows unless the browser already captures every tab.
  await step('presets-extension');
  await next();
  for (const id of ['presets-create', 'presets-note', 'presets-apply', 'marketplace', 'settings-intro', 'settings-account']) {
    await step(id);
    await next();
  }
  // Signed out: no seller section, so that step is skipped.
  for (const id of ['settings-appearance', 'settings-data', 'settings-integrations']) {
    await step(id);
    expect(await page.locator(`[data-settings-tab="${id.replace('settings-', '')}"]`).getAttribute('aria-current')).toBe('page');
    await next();
  }
  await step('done');
  expect(await card().textContent()).toContain('Step 39 of 39');
  await inCard(/Get Started/).click();
  await tour().waitFor({ state: 'detached' });
  expect(await page.evaluate(() => [localStorage.getItem('setting_onboardingVersion'), localStorage.getItem('setting_onboardingCompleted')])).toEqual(['2', 'true']);
}

describe.skipIf(missingPart() !== null)('the first-run tour in Chromium', () => {
  beforeAll(async () => {
    stack = await startStack({ name: 'tour', tourSeen: false });
    page = stack.page;
    // The tour's own delays run on the page's clock, which the test can move past them.
    await page.clock.install();
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
    page.on('console', (msg) => {
      if (msg.type() === 'error' && !msg.location().url.endsWith('/favicon.ico')) problems.push(`console: ${msg.text()}`);
    });
  }, 120000);
  afterAll(async () => {
    await stack?.stop();
  });

  it('walks a new user through all forty steps at 1280 x 800, and stays away after a reload', async () => {
    await page.setViewportSize({ width: 1280, height: 800 });
    await openFrame(page, '/');
    await walkTour('1280x800', { width: 1280, height: 800 }, { make: 'Streaming', open: 'Streaming', newPage: 'Main', secondPage: false });
    await page.reload();
    await page.locator('nav[data-tour="sidebar"]').waitFor({ timeout: STEP_MS });
    await page.clock.runFor(1000);
    await framesPassed(page);
    expect(await tour().count()).toBe(0);
    expect(problems).toEqual([]);
  }, 240000);

  it('walks it again at 800 x 600 after "Restart Tour"', async () => {
    await page.setViewportSize({ width: 800, height: 600 });
    await page.getByRole('link', { name: 'Settings' }).click();
    await page.getByRole('button', { name: 'Restart Tour' }).click();
    expect(new URL(page.url()).pathname).toBe('/');
    await walkTour('800x600', { width: 800, height: 600 }, { make: 'Gaming', open: 'Streaming', newPage: 'Overlay', secondPage: true });
    expect(problems).toEqual([]);
  }, 240000);

  it('closes half-way, leaves the screens usable, and starts again from its first step', async () => {
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.evaluate(() => localStorage.setItem('setting_onboardingVersion', '1'));
    await page.reload();
    await atStep('welcome');
    await inCard(/Take the Tour/).click();
    for (const id of ['dashboard-intro', 'dashboard-paired-devices', 'dashboard-network-status', 'dashboard-computer-info', 'dashboard-mobile-download', 'dashboard-whats-new', 'devices-intro']) {
      await atStep(id);
      await next();
    }
    await atStep('devices-download');
    await inCard('Skip tour').click();
    await tour().waitFor({ state: 'detached' });
    expect(await page.evaluate(() => localStorage.getItem('setting_onboardingVersion'))).toBe('2');
    // Nothing is left over the screens: the sidebar and the screen's own buttons answer.
    expect(await page.locator('[data-tour-highlight], [data-tour-card]').count()).toBe(0);
    await page.getByRole('link', { name: 'Profiles' }).click();
    await page.getByRole('heading', { name: 'Profiles', level: 1 }).waitFor();
    await page.clock.runFor(1500);
    await framesPassed(page);
    expect(await tour().count()).toBe(0);

    await page.getByRole('link', { name: 'Settings' }).click();
    await page.getByRole('button', { name: 'Restart Tour' }).click();
    await atStep('welcome');
    expect(new URL(page.url()).pathname).toBe('/');
    expect(await card().textContent()).toContain('Welcome');
    await stack.shot('tour_restarted');
  });

  it('says so when a step\'s target is not on screen, and goes on from there', async () => {
    // From the welcome step of the restarted tour to "Select a Profile", which is skipped without opening one.
    await inCard(/Take the Tour/).click();
    for (let i = 1; i < 16; i++) {
      const id = ONBOARDING_STEPS[i].id;
      // Without the pairing dialog its two steps are skipped.
      if (id === 'devices-server-address' || id === 'devices-computer-name') continue;
      await atStep(id);
      if (id === 'devices-pair-new') await card().getByRole('button', { name: 'Skip this step' }).click();
      else await next();
    }
    await atStep('profiles-select');
    await card().getByRole('button', { name: 'Skip this step' }).click();
    // "Pages" frames the page list of an open profile; on the profile list there is none.
    await atStep('profile-pages');
    await card().getByText(/This part of the screen is not showing right now/).waitFor({ timeout: STEP_MS });
    expect(await frame().count()).toBe(0);
    await stack.shot('tour_missing_target');
    // The screen behind stays usable, and the tour goes on.
    await clickPastCard(page.getByRole('link', { name: /Open profile/ }).first());
    await page.getByText('Manage pages in this profile').waitFor();
    await atStep('profile-pages');
    await expect.poll(() => frame().count(), { timeout: STEP_MS }).toBe(1);
    await next();
    await atStep('profile-create-page');
    await inCard('Skip tour').click();
    await tour().waitFor({ state: 'detached' });
    expect(problems).toEqual([]);
  });

  it('"Restart Tour" pressed while the tour is showing takes it back to its first step', async () => {
    await page.evaluate(() => localStorage.setItem('setting_onboardingVersion', '1'));
    await page.reload();
    await atStep('welcome');
    await inCard(/Take the Tour/).click();
    for (const id of ['dashboard-intro', 'dashboard-paired-devices']) {
      await atStep(id);
      await next();
    }
    await atStep('dashboard-network-status');
    await page.getByRole('link', { name: 'Settings' }).click();
    await page.getByRole('button', { name: 'Restart Tour' }).click();
    await atStep('welcome');
    expect(new URL(page.url()).pathname).toBe('/');
    await inCard(/Take the Tour/).click();
    await atStep('dashboard-intro');
    await inCard('Skip tour').click();
    await tour().waitFor({ state: 'detached' });
    expect(problems).toEqual([]);
  });

  it('keeps the guides\' own tour waiting while it shows, so "Skip for Now" still answers', async () => {
    const p = await stack.context.newPage();
    try {
      await p.setViewportSize({ width: 1280, height: 800 });
      await openFrame(p, '/');
      await p.evaluate(() => {
        localStorage.setItem('setting_onboardingVersion', '1');
        localStorage.removeItem('vantel_guides_onboarded');
      });
      await p.reload();
      const firstRun = p.getByRole('dialog', { name: 'Onboarding Tour' });
      const skip = firstRun.locator('[data-tour-card]').getByRole('button', { name: 'Skip for Now' });
      await skip.waitFor({ timeout: STEP_MS });
      // From here the page's time moves only when the test moves it, past the guides' 350 ms start.
      await p.clock.install();
      await p.getByRole('link', { name: 'Guides' }).click();
      await p.getByRole('heading', { level: 1, name: 'Integration Guides' }).waitFor();
      await p.clock.runFor(2000);
      const mini = p.getByRole('dialog', { name: /^Onboarding step/ });
      expect(await mini.count()).toBe(0);
      await skip.click({ timeout: 5000 });
      await firstRun.waitFor({ state: 'detached' });
      // One tour at a time: the guides' own comes once the first-run tour has gone.
      await p.clock.runFor(1000);
      await mini.waitFor();
      await p.getByRole('button', { name: 'Skip onboarding tour' }).click();
      await mini.waitFor({ state: 'detached' });
      expect(await p.evaluate(() => localStorage.getItem('setting_onboardingVersion'))).toBe('2');
    } finally {
      await p.close();
    }
  });
});
