// The page editor in Chromium against the real backend, as a new user meets it:
// a page opened from its profile, buttons added from the shape palette (dragged
// and from the toolbar), one moved, copied and pasted, one removed after the
// confirmation, the next pages reached with Page Down and Ctrl+→, and the
// layout and a panel's width found as they were left after a reload.
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { framesPassed, missingPart, screenshotDir, startStack, type Stack } from './harness';

const SPLASH_AND_LOAD_MS = 60000;
// Requests and redraws on a busy machine: room well beyond the poll's 1 s default.
const SETTLED = { timeout: 15000 };

interface Placed {
  id: string;
  position: { x: number; y: number };
  size: { width: number; height: number };
  button: { id?: string; name: string; shape?: string; color?: string };
}

let stack: Stack;
let page: Page;
let profileId: string;
const pageIds: string[] = [];
const problems: string[] = [];

async function stored(id = pageIds[0]): Promise<Placed[]> {
  const ack = await stack.request('page:get', { pageId: id });
  return (ack.page as { buttons: Placed[] }).buttons;
}

async function libraryNames(): Promise<string[]> {
  const ack = await stack.request('button:list', { profileId });
  return (ack.buttons as { name: string }[]).map((b) => b.name).sort();
}

async function shot(name: string): Promise<void> {
  await page.waitForFunction(() => getComputedStyle(document.querySelector('[data-route-fade]') ?? document.body).opacity === '1');
  await page.screenshot({ path: path.join(screenshotDir(), `chromium_editor_${name}.png`) });
}

const canvas = () => page.getByRole('listbox', { name: 'Page canvas' });
const onCanvas = (placementId: string) => page.locator(`[data-placement-id="${placementId}"]`);

/** The client point at (x %, y %) of the canvas. */
async function at(x: number, y: number): Promise<[number, number]> {
  const box = (await canvas().boundingBox())!;
  return [box.x + (box.width * x) / 100, box.y + (box.height * y) / 100];
}

/** A press and release on a placement's middle, then the wait until the click has opened it. */
async function select(placementId: string): Promise<void> {
  await onCanvas(placementId).click();
  await expect.poll(() => onCanvas(placementId).getAttribute('aria-selected'), SETTLED).toBe('true');
}

describe.skipIf(missingPart() !== null)('the page editor in Chromium', () => {
  beforeAll(async () => {
    stack = await startStack({ name: 'editor' });
    page = await stack.context.newPage();
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
    // The UI logs what fails (adding, pasting, loading); the browser's own favicon probe is no fault.
    page.on('console', (msg) => {
      if (msg.type() === 'error' && !msg.location().url.endsWith('/favicon.ico')) problems.push(`console: ${msg.text()}`);
    });
    profileId = ((await stack.request('profile:create', { name: 'Streaming' })).profile as { id: string }).id;
    for (const name of ['Main', 'Scenes', 'Alerts']) {
      pageIds.push(((await stack.request('page:create', { profileId, name })).page as { id: string }).id);
    }
  });
  afterAll(async () => {
    await stack?.stop();
  });

  it('opens a page from its profile and adds buttons from the palette, by dragging a shape and from the toolbar', async () => {
    await page.goto(`${stack.uiUrl}/profiles/${profileId}`);
    await page.locator('[data-page-id]', { hasText: 'Main' }).waitFor({ timeout: SPLASH_AND_LOAD_MS });
    await page.locator('[data-page-id]', { hasText: 'Main' }).click();
    await canvas().waitFor();
    expect(page.url()).toBe(`${stack.uiUrl}/profiles/${profileId}/pages/${pageIds[0]}`);
    await canvas().getByText('No buttons yet').waitFor();
    await page.getByRole('navigation', { name: 'Pages' }).getByRole('button', { name: 'Main' }).waitFor();
    await page.getByText('Select a button to edit its properties').waitFor();
    await shot('empty');

    // A circle dragged from the palette lands where it is dropped.
    const [x, y] = await at(30, 40);
    await page.getByRole('button', { name: 'Select Circle shape' }).dragTo(canvas(), {
      targetPosition: { x: x - (await canvas().boundingBox())!.x, y: y - (await canvas().boundingBox())!.y },
    });
    await expect.poll(async () => (await stored()).length, SETTLED).toBe(1);
    const [circle] = await stored();
    expect(circle.button).toMatchObject({ name: 'Button 1', shape: 'circle', color: '#3366CC' });
    expect(circle.button.id).toBeTruthy();
    expect(circle.position.x).toBeGreaterThan(25);
    expect(circle.position.x).toBeLessThan(35);

    // A square from the toolbar goes in the middle and is selected.
    await page.getByRole('button', { name: 'Select Square shape' }).click();
    await page.getByRole('button', { name: 'Add Button' }).click();
    await expect.poll(async () => (await stored()).length, SETTLED).toBe(2);
    const square = (await stored())[1];
    expect(square.button).toMatchObject({ name: 'Button 2', shape: 'square' });
    expect(square.position.x + square.size.width / 2).toBeCloseTo(50, 5);
    await expect.poll(() => onCanvas(square.id).getAttribute('aria-selected'), SETTLED).toBe('true');
    await page.getByRole('region', { name: 'Button editor' }).waitFor();
    expect(await libraryNames()).toEqual(['Button 1', 'Button 2']);
    await shot('added');
  });

  it('moves a button, copies and pastes it as a new button beside it, and removes one after asking', async () => {
    const [circle, square] = await stored();
    // Dragged from its middle 30 % down, clear of the square.
    const from = await at(circle.position.x + circle.size.width / 2, circle.position.y + circle.size.height / 2);
    const to = await at(circle.position.x + circle.size.width / 2, circle.position.y + circle.size.height / 2 + 30);
    await page.mouse.move(...from);
    await page.mouse.down();
    await page.mouse.move(...to, { steps: 12 });
    await page.mouse.up();
    await expect.poll(async () => (await stored())[0].position.y, SETTLED).toBeGreaterThan(circle.position.y + 25);
    const moved = (await stored())[0];

    await select(circle.id);
    await page.keyboard.press('Control+c');
    await page.keyboard.press('Control+v');
    await expect.poll(async () => (await stored()).length, SETTLED).toBe(3);
    const pasted = (await stored())[2];
    expect(pasted.position).toEqual({ x: Math.min(95, moved.position.x + 5), y: Math.min(95, moved.position.y + 5) });
    expect(pasted.size).toEqual(moved.size);
    // A new library button of its own, not the original's.
    expect(pasted.button.id).not.toBe(moved.button.id);
    expect(await libraryNames()).toEqual(['Button 1', 'Button 1', 'Button 2']);
    await shot('pasted');

    await select(square.id);
    await page.keyboard.press('Delete');
    const dialog = page.getByRole('alertdialog', { name: 'Remove Button' });
    await dialog.getByText('Remove this button from the page?').waitFor();
    await shot('remove-confirm');
    // Cancel first: nothing goes.
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'detached' });
    expect((await stored()).map((p) => p.id)).toContain(square.id);
    await page.keyboard.press('Delete');
    await dialog.getByRole('button', { name: 'Remove' }).click();
    await dialog.waitFor({ state: 'detached' });
    await expect.poll(async () => (await stored()).map((p) => p.id), SETTLED).toEqual([circle.id, pasted.id]);
    await onCanvas(square.id).waitFor({ state: 'detached' });
    await page.getByText('Select a button to edit its properties').waitFor();
  });

  it('moves to the next pages with Page Down and Ctrl+→, and back with Page Up', async () => {
    const url = (i: number) => `${stack.uiUrl}/profiles/${profileId}/pages/${pageIds[i]}`;
    await page.keyboard.press('PageDown');
    await page.waitForURL(url(1));
    await page.getByRole('navigation', { name: 'Pages' }).getByRole('button', { name: 'Scenes', exact: true }).and(page.locator('[aria-current="page"]')).waitFor();
    await canvas().getByText('No buttons yet').waitFor();
    await page.keyboard.press('Control+ArrowRight');
    await page.waitForURL(url(2));
    // The last page has no next one: the key stays on it.
    await page.keyboard.press('Control+ArrowRight');
    await framesPassed(page);
    expect(page.url()).toBe(url(2));
    await shot('last-page');
    await page.keyboard.press('PageUp');
    await page.waitForURL(url(1));
    await page.keyboard.press('Control+ArrowLeft');
    await page.waitForURL(url(0));
    await expect.poll(() => page.locator('[data-placement-id]').count(), SETTLED).toBe(2);

    // Keys pressed faster than the screen follows each go one page on from the page asked for before.
    const twice = (key: string) =>
      page.evaluate((k) => {
        for (let i = 0; i < 2; i++) document.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true }));
      }, key);
    await twice('PageDown');
    await page.waitForURL(url(2));
    await canvas().getByText('No buttons yet').waitFor();
    await twice('PageUp');
    await page.waitForURL(url(0));
    await expect.poll(() => page.locator('[data-placement-id]').count(), SETTLED).toBe(2);
  });

  it('finds the layout as it was left after a reload, the widened page settings panel too', async () => {
    const panel = page.getByRole('complementary', { name: 'Page settings' });
    const handle = (await page.getByRole('separator', { name: 'Resize page settings panel' }).boundingBox())!;
    await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
    await page.mouse.down();
    await page.mouse.move(handle.x + handle.width / 2 + 60, handle.y + handle.height / 2, { steps: 6 });
    await page.mouse.up();
    expect(await panel.evaluate((el) => (el as HTMLElement).style.width)).toBe('316px');
    const before = await stored();
    const shown = async () =>
      page.locator('[data-placement-id]').evaluateAll((els) => els.map((el) => [el.getAttribute('data-placement-id'), (el as HTMLElement).style.left, (el as HTMLElement).style.top]));
    const drawn = await shown();
    await page.reload();
    await canvas().waitFor({ timeout: SPLASH_AND_LOAD_MS });
    await expect.poll(() => page.locator('[data-placement-id]').count(), SETTLED).toBe(2);
    expect(await shown()).toEqual(drawn);
    expect(await stored()).toEqual(before);
    expect(await panel.evaluate((el) => (el as HTMLElement).style.width)).toBe('316px');
    await shot('reloaded');
    expect(problems).toEqual([]);
  });
});
