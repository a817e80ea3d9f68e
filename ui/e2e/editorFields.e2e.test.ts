// The button editor's fields and keys in Chromium against the real backend, as
// a new user meets them: typed sizes and positions stay on the canvas, a button
// stored off the canvas can still be selected and mended, the editor's keys act
// on the buttons again once the canvas is pressed after typing in a field, and
// a test's result stays in the panel while another button is selected.
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { clickDelayOver, framesPassed, missingPart, openUi, screenshotDir, startStack, type Stack } from './harness';

const SETTLED = { timeout: 15000 };

interface Placed {
  id: string;
  position: { x: number; y: number };
  size: { width: number; height: number };
  button: { name: string };
}

let stack: Stack;
let page: Page;
let profileId: string;
let pageId: string;
const problems: string[] = [];

async function stored(): Promise<Record<string, Placed>> {
  const ack = await stack.request('page:get', { pageId });
  return Object.fromEntries((ack.page as { buttons: Placed[] }).buttons.map((p) => [p.button.name, p]));
}

async function place(name: string, position: Placed['position'], size: Placed['size']): Promise<void> {
  const created = await stack.request('button:create', { profileId, name, displayName: true, color: '#3366CC', action: 'webhook', actionConfig: { url: 'https://example.com/hook', method: 'POST' } });
  const ack = await stack.request('page:addButton', { pageId, button: created.button as object, position, size });
  expect(ack.success, String(ack.error)).toBe(true);
}

const canvas = () => page.getByRole('listbox', { name: 'Page canvas' });
const panel = () => page.getByRole('region', { name: 'Button Editor' });
const onCanvas = async (name: string) => page.locator(`[data-placement-id="${(await stored())[name].id}"]`);

async function select(name: string): Promise<void> {
  const placed = await onCanvas(name);
  await placed.click();
  await clickDelayOver(page);
  await expect.poll(() => placed.getAttribute('aria-selected'), SETTLED).toBe('true');
  await expect.poll(() => panel().getByRole('img', { name: 'Button preview' }).textContent(), SETTLED).toContain(name);
}

/** Where a placement is drawn, in whole percent of the canvas inside its border. */
async function drawnAt(name: string): Promise<{ left: number; top: number; right: number; bottom: number }> {
  const inner = await canvas().evaluate((el) => {
    const r = el.getBoundingClientRect();
    return { x: r.x + el.clientLeft, y: r.y + el.clientTop, width: el.clientWidth, height: el.clientHeight };
  });
  const b = (await (await onCanvas(name)).boundingBox())!;
  const pct = (v: number, of: number) => Math.round((v / of) * 100);
  return {
    left: pct(b.x - inner.x, inner.width),
    top: pct(b.y - inner.y, inner.height),
    right: pct(b.x + b.width - inner.x, inner.width),
    bottom: pct(b.y + b.height - inner.y, inner.height),
  };
}

async function shot(name: string): Promise<void> {
  await page.screenshot({ path: path.join(screenshotDir(), `chromium_editor_fields_${name}.png`) });
}

describe.skipIf(missingPart() !== null)('the button editor fields and keys in Chromium', () => {
  beforeAll(async () => {
    stack = await startStack({ name: 'editor-fields' });
    page = stack.page;
    // The double-click time runs on Playwright's clock.
    await stack.context.clock.install();
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
    profileId = ((await stack.request('profile:create', { name: 'Fields' })).profile as { id: string }).id;
    pageId = ((await stack.request('page:create', { profileId, name: 'Main' })).page as { id: string }).id;
    await place('Sized', { x: 30, y: 10 }, { width: 15, height: 15 });
    await place('Other', { x: 60, y: 60 }, { width: 15, height: 15 });
    // As an older version could leave them: far too wide, no width at all, past the right edge.
    await place('Huge', { x: 40, y: 40 }, { width: 5000, height: 10 });
    await place('Flat', { x: 10, y: 75 }, { width: 0, height: 10 });
    await place('Away', { x: 150, y: 30 }, { width: 10, height: 10 });
  }, 120000);
  afterAll(async () => {
    await stack?.stop();
  });

  it('keeps every typed size and position on the canvas, as a drag would', async () => {
    await openUi(page, `/profiles/${profileId}/pages/${pageId}`);
    await canvas().waitFor();
    await select('Sized');
    const field = (caption: string) => panel().getByLabel(caption, { exact: true });
    const typed = async (caption: string, text: string) => {
      await field(caption).fill(text);
      await framesPassed(page);
    };

    await typed('W %', '5000');
    await expect.poll(async () => (await stored()).Sized.size.width, SETTLED).toBe(100);
    expect((await stored()).Sized.position.x).toBe(0);
    expect(await drawnAt('Sized')).toMatchObject({ left: 0, right: 100 });
    await expect.poll(() => field('W %').inputValue(), SETTLED).toBe('100.0');
    await shot('w5000');

    await typed('W %', '0');
    await expect.poll(async () => (await stored()).Sized.size.width, SETTLED).toBe(1);
    await typed('W %', '-3');
    await expect.poll(async () => (await stored()).Sized.size.width, SETTLED).toBe(1);
    // One percent wide, the button is still there to press.
    await select('Other');
    await select('Sized');
    await typed('W %', '20');
    await typed('X %', '150');
    await expect.poll(async () => (await stored()).Sized.position.x, SETTLED).toBe(80);
    expect(await drawnAt('Sized')).toMatchObject({ left: 80, right: 100 });
    await typed('Y %', '99');
    await expect.poll(async () => (await stored()).Sized.position.y, SETTLED).toBe(85);
    await shot('x150');
    expect(problems).toEqual([]);
  });

  it('draws buttons stored off the canvas inside it, where they can be selected and mended', async () => {
    expect(await drawnAt('Huge')).toMatchObject({ left: 0, right: 100 });
    const flat = await drawnAt('Flat');
    expect(flat.right - flat.left).toBe(1);
    expect(await drawnAt('Away')).toMatchObject({ left: 90, right: 100 });
    await shot('old_records');

    await select('Away');
    await panel().getByLabel('X %', { exact: true }).fill('20');
    await expect.poll(async () => (await stored()).Away.position.x, SETTLED).toBe(20);
    await select('Huge');
    await panel().getByLabel('W %', { exact: true }).fill('30');
    await expect.poll(async () => (await stored()).Huge.size, SETTLED).toEqual({ width: 30, height: 10 });
    // Its own place fits it now.
    expect((await stored()).Huge.position).toEqual({ x: 40, y: 40 });
    expect(await drawnAt('Huge')).toMatchObject({ left: 40, right: 70 });
  });

  it('acts on the buttons with the keys again once the canvas is pressed after typing in a field', async () => {
    await select('Sized');
    await panel().getByLabel('Y %', { exact: true }).fill('40');
    await expect.poll(async () => (await stored()).Sized.position.y, SETTLED).toBe(40);
    // Typed into the field, the keys are the field's: Ctrl+A selects its text.
    await page.keyboard.press('Control+a');
    expect(await page.locator('[data-placement-id][aria-selected="true"]').count()).toBe(1);

    await (await onCanvas('Other')).click();
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Page canvas');
    // The click opens the button once its double-click time is over.
    await clickDelayOver(page);
    await page.keyboard.press('Control+a');
    await expect.poll(() => page.locator('[data-placement-id][aria-selected="true"]').count(), SETTLED).toBe(5);
    await page.keyboard.press('Delete');
    const dialog = page.getByRole('alertdialog', { name: 'Remove Button' });
    await dialog.waitFor();
    await shot('keys_after_field');
    expect(await dialog.textContent()).toContain('Remove 5 buttons from the page?');
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('[data-placement-id][aria-selected="true"]').count(), SETTLED).toBe(0);

    // Copy and paste work the same way after a field.
    await select('Other');
    await panel().getByLabel('H %', { exact: true }).fill('12');
    await (await onCanvas('Other')).click();
    await clickDelayOver(page);
    await page.keyboard.press('Control+c');
    await page.keyboard.press('Control+v');
    const named = async (name: string) => ((await stack.request('page:get', { pageId })).page as { buttons: Placed[] }).buttons.filter((p) => p.button.name === name);
    await expect.poll(async () => (await named('Other')).length, SETTLED).toBe(2);
    expect((await named('Other'))[1].size.height).toBe(12);
  });

  it("keeps a test's result in the panel while another button is selected", async () => {
    await select('Sized');
    await panel().getByRole('tab', { name: 'Action' }).click();
    await panel().getByRole('button', { name: 'Test State A action' }).click();
    await (await onCanvas('Away')).click();
    // Shown with the button now selected, from when the test ends until its time is over.
    const preview = panel().getByRole('img', { name: 'Button preview' });
    const result = panel().getByText('Command executed successfully');
    await expect.poll(async () => [(await preview.textContent())?.includes('Away'), await result.count()], SETTLED).toEqual([true, 1]);
    await shot('test_result');
    expect(problems).toEqual([]);
  });
});
