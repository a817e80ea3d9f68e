// The button look editor in the page editor, in Chromium against the real backend:
// a button styled (colour with alpha, a glow border, text stroke, an uploaded
// image), made a toggle button whose state B gets a colour and an icon from an
// installed pack, two buttons changed together with a mixed field, and every
// change found again after a reload, on the canvas and in the previews; the tab
// also fits a window of 800 x 600.
import fs from 'node:fs';
import path from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { missingPart, screenshotDir, startStack, type Stack } from './harness';

const SPLASH_AND_LOAD_MS = 60000;
const SETTLED = { timeout: 15000 };

// 16 x 16 PNGs of one colour each.
const RED_PNG = 'iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAAGUlEQVR42mP4z8DwnxLMMGrAqAGjBgwXAwAwxP4QisZM5QAAAABJRU5ErkJggg==';
const GREEN_PNG = 'iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAAGElEQVR42mNgWMXwnyI8asCoAaMGDBcDAFUSqRAd8pNcAAAAAElFTkSuQmCC';
const BLUE_PNG = 'iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9hAAAAGElEQVR42mNgYPj/nzI8asCoAaMGDBMDADKm/hANtY/hAAAAAElFTkSuQmCC';

interface StoredButton {
  id: string;
  name: string;
  color?: string;
  fontSize?: number;
  background?: { type: string; value: string } | null;
  [field: string]: unknown;
}
interface Placed {
  id: string;
  button: StoredButton;
}

let stack: Stack;
let page: Page;
let profileId: string;
let pageId: string;
const problems: string[] = [];

async function placements(): Promise<Record<string, Placed>> {
  const ack = await stack.request('page:get', { pageId });
  return Object.fromEntries((ack.page as { buttons: Placed[] }).buttons.map((p) => [p.button.name, p]));
}

async function library(name: string): Promise<StoredButton> {
  const ack = await stack.request('button:list', { profileId });
  return (ack.buttons as StoredButton[]).find((b) => b.name === name)!;
}

/** A field of the placement's copy and of the library button, once both hold it. */
async function storedBoth(name: string, field: string): Promise<unknown> {
  const copy = (await placements())[name].button[field];
  const own = (await library(name))[field];
  return JSON.stringify(copy) === JSON.stringify(own) ? copy : { copy, own };
}

async function shot(name: string): Promise<void> {
  await page.screenshot({ path: path.join(screenshotDir(), `chromium_look_editor_${name}.png`) });
}

const panel = () => page.getByRole('region', { name: 'Button Editor' });
const onCanvas = async (name: string) => page.locator(`[data-placement-id="${(await placements())[name].id}"]`);

async function select(name: string, modifiers: 'Control'[] = []): Promise<void> {
  const placed = await onCanvas(name);
  await placed.click({ modifiers });
  await expect.poll(() => placed.getAttribute('aria-selected'), SETTLED).toBe('true');
}

async function openEditor(): Promise<void> {
  await page.goto(`${stack.uiUrl}/profiles/${profileId}/pages/${pageId}`);
  await page.getByRole('listbox', { name: 'Page canvas' }).waitFor({ timeout: SPLASH_AND_LOAD_MS });
  await (await onCanvas('Alpha')).waitFor();
}

/** Opens a section inside `within` (closed ones open with a click on their header). */
async function section(within: Locator, name: string): Promise<Locator> {
  const found = within.getByRole('region', { name, exact: true });
  const header = found.getByRole('button', { name, exact: true });
  if ((await header.getAttribute('aria-expanded')) === 'false') await header.click();
  return found;
}

/** Moves a range as a drag would end: one input event with the new value. */
async function setRange(range: Locator, value: number): Promise<void> {
  await range.evaluate((el, v) => {
    const input = el as HTMLInputElement;
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, String(v));
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }, value);
}

/** Types into a field as a user does and leaves it. */
async function type(field: Locator, text: string): Promise<void> {
  await field.click();
  await field.press('Control+a');
  await field.pressSequentially(text);
  await field.press('Tab');
}

async function place(name: string, x: number, color: string): Promise<void> {
  const created = await stack.request('button:create', { profileId, name, displayName: true, color, action: 'key_binding', actionConfig: { keyCombo: '' } });
  const ack = await stack.request('page:addButton', { pageId, button: created.button as object, position: { x, y: 20 }, size: { width: 20, height: 20 } });
  expect(ack.success, String(ack.error)).toBe(true);
}

describe.skipIf(missingPart() !== null)('the button look editor in Chromium', () => {
  beforeAll(async () => {
    stack = await startStack({
      name: 'look-editor',
      prepare: (dataDir) => {
        const pack = path.join(dataDir, 'content', 'iconpacks', 'arcade');
        fs.mkdirSync(pack, { recursive: true });
        fs.writeFileSync(path.join(pack, 'green gem.png'), Buffer.from(GREEN_PNG, 'base64'));
        fs.writeFileSync(path.join(pack, 'red gem.png'), Buffer.from(RED_PNG, 'base64'));
        fs.writeFileSync(path.join(pack, 'pack.json'), JSON.stringify({ name: 'Arcade', author: 'Ana', tags: ['games'] }));
      },
    });
    page = await stack.context.newPage();
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
    page.on('console', (msg) => {
      if (msg.type() === 'error' && !msg.location().url.endsWith('/favicon.ico')) problems.push(`console: ${msg.text()}`);
    });
    profileId = ((await stack.request('profile:create', { name: 'Looks' })).profile as { id: string }).id;
    pageId = ((await stack.request('page:create', { profileId, name: 'Main' })).page as { id: string }).id;
    await place('Alpha', 10, '#3366CC');
    await place('Beta', 50, '#AA5500');
  }, 120000);
  afterAll(async () => {
    await stack?.stop();
  });

  it('styles a button: a colour with alpha, a glow border, a text stroke and an uploaded image', async () => {
    await openEditor();
    await select('Alpha');
    const a = panel().getByRole('region', { name: 'Button A' });

    const image = await section(a, 'Image Parameters');
    await type(image.getByLabel('Button Color', { exact: true }), '#FF0000');
    await expect.poll(() => storedBoth('Alpha', 'color'), SETTLED).toBe('#FF0000');
    await setRange(image.getByLabel('Button Color: Color Alpha'), 50);
    await expect.poll(() => storedBoth('Alpha', 'color'), SETTLED).toBe('#FF000080');

    const effects = await section(a, 'Effect Parameters');
    await effects.getByRole('button', { name: 'Glow', exact: true }).click();
    await effects.getByRole('button', { name: 'Pulsing' }).click();
    await type(effects.getByLabel('Border width'), '4');
    await expect.poll(async () => [await storedBoth('Alpha', 'glowBorder'), await storedBoth('Alpha', 'glowMode'), await storedBoth('Alpha', 'borderWidth')], SETTLED).toEqual([true, 'pulsing', 4]);

    const text = await section(a, 'Text Parameters');
    await text.getByRole('group', { name: 'Stroke' }).getByRole('button', { name: 'On' }).click();
    await type(text.getByLabel('Stroke width'), '3');
    await type(text.getByLabel('Button Label'), 'Go live');
    await expect.poll(async () => [await storedBoth('Alpha', 'textStroke'), await storedBoth('Alpha', 'textStrokeWidth'), await storedBoth('Alpha', 'label')], SETTLED).toEqual([true, 3, 'Go live']);

    await image.getByLabel('Button image file').setInputFiles({ name: 'blue.png', mimeType: 'image/png', buffer: Buffer.from(BLUE_PNG, 'base64') });
    await expect.poll(async () => ((await storedBoth('Alpha', 'background')) as { value?: string } | null)?.value ?? '', SETTLED).toMatch(/^\/assets\/buttons\/[0-9a-f]{64}\.png$/);
    await image.getByRole('img', { name: 'Button background' }).waitFor();
    await image.getByRole('button', { name: 'Replace' }).waitFor();
    await shot('styled');
  });

  it('makes the button a toggle button and gives state B a colour and an icon from an installed pack', async () => {
    const toggle = await section(panel(), 'Toggle');
    await toggle.getByRole('button', { name: 'On — press swaps entire button to Button B' }).click();
    await expect.poll(() => storedBoth('Alpha', 'toggleButtonB'), SETTLED).toEqual({ color: '#CC3333' });
    expect(await storedBoth('Alpha', 'toggleMode')).toBe(true);

    const b = await section(panel(), 'Button B — When Toggled');
    const bImage = await section(b, 'Image Parameters');
    await type(bImage.getByLabel('Button Color', { exact: true }), '#00AA00');
    await expect.poll(() => storedBoth('Alpha', 'toggleButtonB'), SETTLED).toEqual({ color: '#00AA00' });

    await bImage.getByRole('button', { name: 'Pick icon from installed icon packs' }).click();
    const picker = page.getByRole('dialog', { name: 'Pick an icon' });
    await picker.getByText('Arcade').click();
    await picker.getByRole('button', { name: 'Select icon green gem.png' }).click();
    await picker.waitFor({ state: 'detached' });
    const iconUrl = `http://localhost:5000/content/iconpacks/arcade/green%20gem.png`;
    await expect.poll(() => storedBoth('Alpha', 'toggleButtonB'), SETTLED).toEqual({ color: '#00AA00', background: { type: 'image', value: iconUrl } });
    // State A keeps its own look.
    expect(await storedBoth('Alpha', 'color')).toBe('#FF000080');
    await panel().getByRole('img', { name: 'State B preview' }).waitFor();
    await shot('toggle');
  });

  it('changes two buttons at once in the batch editor, a mixed field included', async () => {
    await select('Beta');
    await select('Alpha', ['Control']);
    const batch = page.getByRole('region', { name: 'Batch editor — 2 buttons selected' });
    const text = await section(batch, 'Text Parameters');
    expect(await text.getByText('Button Name').textContent()).toBe('Button Name(Mixed)');
    expect(await text.getByLabel('Button Name').isDisabled()).toBe(true);
    await type(text.getByLabel('Size'), '20');
    await expect.poll(async () => [await storedBoth('Alpha', 'fontSize'), await storedBoth('Beta', 'fontSize')], SETTLED).toEqual([20, 20]);

    const image = await section(batch, 'Image Parameters');
    await expect.poll(() => image.getByText('Button Color').textContent(), SETTLED).toBe('Button Color(Mixed)');
    expect(await image.getByRole('button', { name: 'Upload' }).count()).toBe(0);
    await type(image.getByLabel('Button Color', { exact: true }), '#123456');
    await expect.poll(async () => [await storedBoth('Alpha', 'color'), await storedBoth('Beta', 'color')], SETTLED).toEqual(['#123456', '#123456']);
    await expect.poll(() => image.getByText('Button Color').textContent(), SETTLED).toBe('Button Color');
    await shot('batch');
  });

  it('finds every change again after a reload, on the canvas and in the previews', async () => {
    await page.reload();
    await page.getByRole('listbox', { name: 'Page canvas' }).waitFor({ timeout: SPLASH_AND_LOAD_MS });
    const alpha = await onCanvas('Alpha');
    const beta = await onCanvas('Beta');
    await alpha.waitFor();

    const uploaded = ((await placements()).Alpha.button.background as { value: string }).value;
    // The uploaded image shows on the canvas, in a glow that pulses, under its stroked label.
    await expect.poll(() => alpha.locator('[data-face] > div').first().evaluate((el) => getComputedStyle(el).backgroundImage), SETTLED).toContain(uploaded);
    expect(await alpha.locator('.glow-pulsing-border').count()).toBe(1);
    const label = alpha.getByText('Go live');
    expect(await label.evaluate((el) => [getComputedStyle(el).webkitTextStroke, getComputedStyle(el).fontSize])).toEqual(['3px rgb(0, 0, 0)', '20px']);
    expect(await beta.locator('[data-face]').evaluate((el) => getComputedStyle(el).backgroundColor)).toBe('rgb(18, 52, 86)');
    expect(await beta.getByText('Beta').evaluate((el) => getComputedStyle(el).fontSize)).toBe('20px');

    // State B on the canvas, as a press on the device would show it.
    await stack.push('button:toggle', { buttonId: (await placements()).Alpha.id, stateB: true });
    await expect.poll(() => alpha.locator('[data-face] > div').first().evaluate((el) => getComputedStyle(el).backgroundImage), SETTLED).toContain('green%20gem.png');

    await select('Alpha');
    const previewA = panel().getByRole('img', { name: 'State A preview' });
    const previewB = panel().getByRole('img', { name: 'State B preview' });
    await expect.poll(() => previewA.locator('[data-face] > div').first().evaluate((el) => getComputedStyle(el).backgroundImage), SETTLED).toContain(uploaded);
    expect(await previewA.locator('.glow-pulsing-border').count()).toBe(1);
    expect(await previewA.getByText('Go live').evaluate((el) => getComputedStyle(el).webkitTextStroke)).toBe('3px rgb(0, 0, 0)');
    await expect.poll(() => previewB.locator('[data-face] > div').first().evaluate((el) => getComputedStyle(el).backgroundImage), SETTLED).toContain('green%20gem.png');
    await shot('reloaded');
    expect(problems).toEqual([]);
  });

  it('fits a window of 800 x 600, every section open', async () => {
    await page.setViewportSize({ width: 800, height: 600 });
    const a = panel().getByRole('region', { name: 'Button A' });
    for (const name of ['Text Parameters', 'Image Parameters', 'Button Parameters', 'Effect Parameters']) await section(a, name);
    const scroller = panel().locator('.overflow-y-auto').first();
    await expect.poll(() => scroller.evaluate((el) => el.scrollWidth - el.clientWidth), SETTLED).toBeLessThanOrEqual(0);
    await shot('800x600');
    await page.setViewportSize({ width: 1280, height: 800 });
    expect(problems).toEqual([]);
  });
});
