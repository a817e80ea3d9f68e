// What the page editor stores from the user's own entries, in Chromium against
// the real backend: keys pressed on the canvas never replay the browser's undo
// into a panel's fields, a number typed at full speed is stored as typed, a
// batch entry sends only its own field, and the selection outlives a trip to
// another page of the profile.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { holdableLink, missingPart, openUi, startStack, type Stack } from './harness';

const SETTLED = { timeout: 15000 };

interface Placed {
  id: string;
  position: { x: number; y: number };
  size: { width: number; height: number };
  button: { name: string; fontSize?: number };
}

interface StoredPage {
  name: string;
  innerShadow?: boolean;
  innerShadowColor?: string;
  layout?: { rows: number; columns: number };
  lockOrientation?: boolean;
  buttons: Placed[];
}

let stack: Stack;
let page: Page;
let link: { hold(): void; release(): void };
let profileId: string;
const pageIds: string[] = [];
const problems: string[] = [];

async function storedPage(id = pageIds[0]): Promise<StoredPage> {
  return (await stack.request('page:get', { pageId: id })).page as StoredPage;
}

async function stored(): Promise<Record<string, Placed>> {
  return Object.fromEntries((await storedPage()).buttons.map((p) => [p.button.name, p]));
}

async function place(name: string, position: Placed['position'], size: Placed['size']): Promise<void> {
  const created = await stack.request('button:create', { profileId, name, displayName: true, color: '#3366CC', action: 'key_binding', actionConfig: { keyCombo: '' } });
  const ack = await stack.request('page:addButton', { pageId: pageIds[0], button: created.button as object, position, size });
  expect(ack.success, String(ack.error)).toBe(true);
}

const canvas = () => page.getByRole('listbox', { name: 'Page canvas' });
const settings = () => page.getByRole('complementary', { name: 'Page settings' });
const panel = () => page.getByRole('region', { name: 'Button Editor' });
const onCanvas = async (name: string) => page.locator(`[data-placement-id="${(await stored())[name].id}"]`);

async function select(name: string): Promise<void> {
  const placed = await onCanvas(name);
  await placed.click();
  await expect.poll(() => placed.getAttribute('aria-selected'), SETTLED).toBe('true');
  await expect.poll(() => panel().getByRole('img', { name: 'Button preview' }).textContent(), SETTLED).toContain(name);
}

/** A press on the canvas where no button is. */
async function pressBareCanvas(): Promise<void> {
  const box = (await canvas().boundingBox())!;
  await page.mouse.click(box.x + box.width * 0.95, box.y + box.height * 0.95);
}

describe.skipIf(missingPart() !== null)('what the page editor stores from entries in Chromium', () => {
  beforeAll(async () => {
    stack = await startStack({ name: 'editor-entries' });
    page = stack.page;
    link = await holdableLink(page);
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
    profileId = ((await stack.request('profile:create', { name: 'Entries' })).profile as { id: string }).id;
    for (const name of ['Main', 'Other']) pageIds.push(((await stack.request('page:create', { profileId, name })).page as { id: string }).id);
    await place('Left', { x: 10, y: 10 }, { width: 15, height: 15 });
    await place('Right', { x: 40, y: 10 }, { width: 15, height: 15 });
  }, 120000);
  afterAll(async () => {
    await stack?.stop();
  });

  it("leaves every page field as typed when undo and redo keys are pressed on the canvas", async () => {
    await openUi(page, `/profiles/${profileId}/pages/${pageIds[0]}`);
    await canvas().waitFor();
    const name = settings().getByLabel('Page name');
    await name.click();
    await page.keyboard.press('End');
    await page.keyboard.type(' X');
    await expect.poll(async () => (await storedPage()).name, SETTLED).toBe('Main X');
    await settings().getByRole('switch', { name: 'Inner shadow off' }).click();
    await expect.poll(async () => (await storedPage()).innerShadow, SETTLED).toBe(true);
    const hex = settings().getByLabel('Shadow Color', { exact: true });
    await hex.click();
    await page.keyboard.press('Control+a');
    await page.keyboard.type('#00FF00');
    await expect.poll(async () => (await storedPage()).innerShadowColor, SETTLED).toBe('#00FF00');
    const rows = settings().getByRole('spinbutton', { name: 'Rows' });
    await rows.click();
    await page.keyboard.press('Control+a');
    await page.keyboard.type('6');
    await expect.poll(async () => (await storedPage()).layout?.rows, SETTLED).toBe(6);

    await pressBareCanvas();
    for (const key of ['Control+z', 'Control+z', 'Control+z', 'Control+Shift+z', 'Control+y', 'Meta+z']) await page.keyboard.press(key);
    // A change sent after the keys is stored after anything they sent.
    await settings().getByRole('checkbox', { name: 'Lock Orientation' }).check();
    await expect.poll(async () => (await storedPage()).lockOrientation, SETTLED).toBe(true);
    expect(await storedPage()).toMatchObject({ name: 'Main X', innerShadow: true, innerShadowColor: '#00FF00', layout: { rows: 6, columns: 10 } });
    expect(await name.inputValue()).toBe('Main X');
    expect(await hex.inputValue()).toBe('#00FF00');
    expect(await rows.inputValue()).toBe('6');
    expect(problems).toEqual([]);
  });

  it('stores a position typed at full speed as typed, and shows it so', async () => {
    await select('Left');
    const x = panel().getByLabel('X %', { exact: true });
    await x.click();
    await page.keyboard.press('Control+a');
    // The answers to "1" and "12" arrive only once both keys are down.
    link.hold();
    await page.keyboard.type('12');
    await expect.poll(async () => (await stored()).Left.position.x, SETTLED).toBe(12);
    link.release();
    const drawn = await onCanvas('Left');
    await expect.poll(() => drawn.evaluate((el) => (el as HTMLElement).style.left), SETTLED).toBe('12%');
    await page.keyboard.type('.5');
    await expect.poll(async () => (await stored()).Left.position.x, SETTLED).toBe(12.5);
    await expect.poll(() => x.inputValue(), SETTLED).toBe('12.5');
    await pressBareCanvas();
    await select('Left');
    expect(await x.inputValue()).toBe('12.5');
    expect((await stored()).Left.position.x).toBe(12.5);
  });

  it('sends a batch entry for its own field only', async () => {
    await (await onCanvas('Left')).click();
    await (await onCanvas('Right')).click({ modifiers: ['Control'] });
    const batch = page.getByRole('region', { name: 'Batch editor — 2 buttons selected' });
    await batch.waitFor();
    const width = batch.getByLabel('Batch W %');
    await width.click();
    await page.keyboard.press('Control+a');
    await page.keyboard.type('150');
    await expect.poll(async () => [(await stored()).Left.size.width, (await stored()).Right.size.width], SETTLED).toEqual([100, 100]);
    const now = await stored();
    expect([now.Left.position, now.Right.position]).toEqual([
      { x: 12.5, y: 10 },
      { x: 40, y: 10 },
    ]);
    expect([now.Left.size.height, now.Right.size.height]).toEqual([15, 15]);
    // Back as they were, side by side.
    for (const [name, x] of [['Left', 10], ['Right', 40]] as const) {
      await stack.request('page:updateButton', { pageId: pageIds[0], placementId: now[name].id, position: { x, y: 10 }, size: { width: 15, height: 15 } });
    }
    await expect.poll(async () => (await onCanvas('Right')).evaluate((el) => (el as HTMLElement).style.width), SETTLED).toBe('15%');
  });

  it('keeps the selection while another page of the profile is shown', async () => {
    await pressBareCanvas();
    await select('Right');
    await pressBareCanvas();
    await select('Left');
    await page.keyboard.press('PageDown');
    await page.waitForURL(`${stack.uiUrl}/profiles/${profileId}/pages/${pageIds[1]}`);
    await canvas().getByText('No buttons yet').waitFor();
    await page.keyboard.press('PageUp');
    await page.waitForURL(`${stack.uiUrl}/profiles/${profileId}/pages/${pageIds[0]}`);
    const left = await onCanvas('Left');
    await left.waitFor();
    await expect.poll(() => left.getAttribute('aria-selected'), SETTLED).toBe('true');
    await expect.poll(() => panel().getByRole('img', { name: 'Button preview' }).textContent(), SETTLED).toContain('Left');
  });

  it('sends a font size as soon as it is typed', async () => {
    await pressBareCanvas();
    await select('Left');
    await panel().getByRole('tab', { name: 'Look & Feel' }).click();
    await panel().getByRole('button', { name: /Text Parameters/ }).click();
    const size = panel().getByLabel('Size', { exact: true });
    await size.click();
    await page.keyboard.press('Control+a');
    await page.keyboard.type('5');
    await expect.poll(async () => (await stored()).Left.button.fontSize, SETTLED).toBe(8);
    expect(await size.inputValue()).toBe('5');
    expect(problems).toEqual([]);
  });
});
