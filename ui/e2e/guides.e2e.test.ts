// The integration guides as a new user meets them in Chromium: the page's own
// three-step tour over the real layout at the largest and smallest window, then
// browsing, filtering and searching at 800 x 600, and a reload that keeps the
// tour away.
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { framesPassed, missingPart, openUi, settledOn, startStack, type Stack } from './harness';

let stack: Stack;
let page: Page;
const problems: string[] = [];

type Box = { x: number; y: number; width: number; height: number };

const tour = () => page.getByRole('dialog', { name: /^Onboarding step/ });
const box = async (l: Locator): Promise<Box> => (await l.boundingBox())!;
const inside = (inner: Box, outer: Box, slack = 0.5) =>
  inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.width <= outer.x + outer.width + slack && inner.y + inner.height <= outer.y + outer.height + slack;
const overlaps = (a: Box, b: Box) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

/** The tour's frame and tooltip once they have settled on the step's target. */
async function settledTour(): Promise<{ frame: Box; tooltip: Box }> {
  const frame = tour().locator('div.border-amber-400');
  const tooltip = tour().locator('div:has(> h2)');
  // The frame and tooltip glide for 280 ms between targets.
  await settledOn(page, async () => JSON.stringify([await box(frame), await box(tooltip)]));
  return { frame: await box(frame), tooltip: await box(tooltip) };
}

/** The scrolling area that holds the grid, the capabilities or the search results. */
const resultArea = () => page.locator('[data-guides-results]');

async function freshVisit(): Promise<void> {
  await page.evaluate(() => localStorage.removeItem('vantel_guides_onboarded'));
  await openUi(page, '/guides');
  await tour().waitFor({ timeout: 10000 });
}

describe.skipIf(missingPart() !== null)('the integration guides in Chromium', () => {
  beforeAll(async () => {
    stack = await startStack({ name: 'guides' });
    page = stack.page;
    // The tour's start delay runs on the page's clock, which the test can move past it.
    await page.clock.install();
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
    page.on('console', (msg) => {
      if (msg.type() === 'error' && !/socket|ERR_CONNECTION|WebSocket/i.test(msg.text())) problems.push(`console: ${msg.text()}`);
    });
  }, 120000);
  afterAll(async () => {
    await stack?.stop();
  });

  it('walks a new user through its tour, holds the page behind it, and stays away after a reload', async () => {
    await page.setViewportSize({ width: 1280, height: 800 });
    await openUi(page, '/guides');
    await page.evaluate(() => localStorage.removeItem('vantel_guides_onboarded'));
    await page.reload();
    await tour().waitFor({ timeout: 10000 });
    const window = { x: 0, y: 0, width: 1280, height: 800 };
    const targets = [
      page.getByRole('searchbox', { name: 'Search integration capabilities' }),
      page.getByRole('group', { name: 'Filter by category' }),
      resultArea(),
    ];
    for (const [i, target] of targets.entries()) {
      await expect.poll(() => tour().getAttribute('aria-label')).toBe(`Onboarding step ${i + 1} of 3`);
      const { frame, tooltip } = await settledTour();
      const t = await box(target);
      // The frame rings its target; the tooltip sits in the window beside it, not on it.
      expect(frame.x, `step ${i + 1}`).toBeLessThanOrEqual(t.x);
      expect(frame.y, `step ${i + 1}`).toBeLessThanOrEqual(t.y);
      expect(inside(t, frame, 1), `step ${i + 1}`).toBe(true);
      expect(inside(tooltip, window), `step ${i + 1}`).toBe(true);
      expect(overlaps(tooltip, frame), `step ${i + 1}`).toBe(false);
      await stack.shot(`guides_tour_step${i + 1}_1280x800`, page);
      if (i === 0) {
        // Clicks meant for the page land on the tour's layer.
        const obs = page.getByRole('button', { name: 'Open OBS Studio capabilities' });
        const at = await box(obs);
        await page.mouse.click(at.x + at.width / 2, at.y + at.height / 2);
        expect(await page.getByRole('navigation', { name: 'Breadcrumb' }).count()).toBe(0);
      }
      await tour().getByRole('button', { name: i < 2 ? 'Next onboarding step' : 'Finish onboarding tour' }).click();
    }
    await tour().waitFor({ state: 'detached' });
    expect(await page.evaluate(() => localStorage.getItem('vantel_guides_onboarded'))).toBe('true');

    await page.reload();
    await page.getByRole('list', { name: 'Available integrations' }).waitFor();
    await page.clock.runFor(1000);
    await framesPassed(page);
    expect(await tour().count()).toBe(0);
    expect(problems).toEqual([]);
  });

  it('fits every step of the tour into an 800 x 600 window, and "Skip" ends it there', async () => {
    await page.setViewportSize({ width: 800, height: 600 });
    await freshVisit();
    const window = { x: 0, y: 0, width: 800, height: 600 };
    for (let step = 1; step <= 3; step++) {
      await expect.poll(() => tour().getAttribute('aria-label')).toBe(`Onboarding step ${step} of 3`);
      const { tooltip } = await settledTour();
      expect(inside(tooltip, window), `step ${step}`).toBe(true);
      await stack.shot(`guides_tour_step${step}_800x600`, page);
      if (step < 3) await page.keyboard.press('Enter');
    }
    await tour().getByRole('button', { name: 'Skip onboarding tour' }).click();
    await tour().waitFor({ state: 'detached' });
    expect(await page.evaluate(() => localStorage.getItem('vantel_guides_onboarded'))).toBe('true');
    expect(problems).toEqual([]);
  });

  it('browses, filters and searches at 800 x 600 with the field and chips kept in view', async () => {
    await page.setViewportSize({ width: 800, height: 600 });
    await openUi(page, '/guides');
    const grid = page.getByRole('list', { name: 'Available integrations' });
    await grid.waitFor();
    const results = resultArea();
    const field = page.getByRole('searchbox', { name: 'Search integration capabilities' });
    const sideways = () => page.evaluate(() => [...document.querySelectorAll('main, main *')].filter((el) => el.scrollWidth > el.clientWidth + 1 && getComputedStyle(el).overflowX !== 'visible').length);
    expect(await sideways()).toBe(0);
    expect(await results.evaluate((el) => el.scrollHeight > el.clientHeight)).toBe(true);
    await stack.shot('guides_integrations_800x600', page);

    // The last card is reached by scrolling the results, and the search field stays where it was.
    const before = await box(field);
    const reddit = page.getByRole('button', { name: 'Open Reddit capabilities' });
    await reddit.scrollIntoViewIfNeeded();
    expect(await box(field)).toEqual(before);
    expect(await reddit.isDisabled()).toBe(true);

    // A list opened from far down the grid starts at its top.
    await page.getByRole('button', { name: 'Open Discord capabilities' }).click();
    await page.getByRole('region', { name: 'Voice' }).waitFor();
    expect(await results.evaluate((el) => el.scrollTop)).toBe(0);
    await page.getByRole('button', { name: 'Back to integration list' }).click();
    await page.getByRole('button', { name: 'Open OBS Studio capabilities' }).click();
    await page.getByRole('navigation', { name: 'Breadcrumb' }).waitFor();
    await page.getByRole('button', { name: 'Expand Switch Scene' }).click();
    const expanded = page.getByRole('article', { name: 'Switch Scene' });
    await expect.poll(async () => (await box(expanded)).height).toBeGreaterThan(150);
    await page.getByRole('group', { name: 'Filter by capability kind' }).getByRole('button', { name: 'Filter by Templates' }).click();
    await page.getByRole('group', { name: 'Filter by subcategory' }).getByRole('button', { name: 'Filter by Recording' }).click();
    expect(await page.getByRole('article').allInnerTexts()).toEqual([expect.stringContaining('Is Recording')]);
    await page.getByRole('button', { name: 'Expand Is Recording' }).click();
    await page.getByText('{obs.state.isRecording}', { exact: true }).first().waitFor();
    await stack.shot('guides_obs_recording_800x600', page);

    await field.fill('scene');
    await page.getByText(/^\d+ results for “scene”$/).waitFor();
    expect(await page.getByRole('navigation', { name: 'Breadcrumb' }).count()).toBe(0);
    expect(await page.getByRole('region', { name: /search results$/ }).first().getAttribute('aria-label')).toBe('OBS Studio search results');
    expect(await sideways()).toBe(0);
    await stack.shot('guides_search_800x600', page);
    await page.getByRole('button', { name: 'Clear search' }).click();
    expect(await field.evaluate((el) => el === document.activeElement)).toBe(true);

    await page.getByRole('group', { name: 'Filter by category' }).getByRole('button', { name: 'Filter by Gaming' }).click();
    await page.getByRole('group', { name: 'Jump to integration' }).getByRole('button', { name: 'Go to Elite Dangerous' }).click();
    await page.getByRole('region', { name: 'Context' }).waitFor();
    await page.getByRole('button', { name: 'Expand Galaxy Map Context' }).click();
    await page.getByRole('article', { name: 'Galaxy Map Context' }).getByText(/Template keys for this binding are dynamically generated/).waitFor();
    await stack.shot('guides_elite_800x600', page);
    expect(problems).toEqual([]);
  });
});
