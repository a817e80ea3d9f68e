// Window presets as a new user meets them in Chromium, against the real backend, whose
// desktop the test-control channel plays: create a preset, capture, edit a Chrome
// window's tabs, remove a window, rename, apply with a window missing, a capture from a
// button's first press, delete; everything still there after a reload, at 800 x 600 too,
// and a damaged record costing only its own card.
import fs from 'node:fs';
import path from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { WindowPreset } from '../../protocol';
import { missingPart, openUi, startStack, type Stack } from './harness';

const CHROME = { processName: 'chrome.exe', title: 'Docs — Google Chrome', monitorIndex: 0, x: 0, y: 0, w: 1280, h: 720, chromeData: { tabs: ['https://docs.example/'] } };
const CODE = { processName: 'Code.exe', title: 'main.ts — Vantel', monitorIndex: 1, displayNumber: 2, x: 1920, y: 0, w: 1920, h: 1080 };
const SPOTIFY = { processName: 'Spotify.exe', title: 'Spotify Premium', monitorIndex: 1, displayNumber: 2, x: 2000, y: 100, w: 800, h: 600 };
const MONITORS = [{ isPrimary: true }, { isPrimary: false }];
// As an older or damaged file may hold it.
const DAMAGED = { id: 'damaged', name: 'Damaged', snapshot: [null, 'x', { processName: 42, title: { text: 'no' }, chromeData: 'tabs' }], createdAt: 'soon' };

let stack: Stack;
let page: Page;
const problems: string[] = [];

const card = (name: string) => page.getByRole('article', { name, exact: true });
const toast = () => page.locator('[data-toast]').last();

async function stored(): Promise<WindowPreset[]> {
  return (await stack.request('window:list-presets', {})).presets as WindowPreset[];
}

async function until<T>(read: () => Promise<T>, ok: (value: T) => boolean, what: string): Promise<T> {
  let value: T | undefined;
  try {
    await expect.poll(async () => ok((value = await read())), { timeout: 15000 }).toBe(true);
  } catch {
    throw new Error(`${what}: still ${JSON.stringify(value)}`);
  }
  return value as T;
}

/** The captured windows of a card, unfolded by the focus on its first button: their cells as shown. */
async function rows(of: Locator): Promise<string[][]> {
  await of.getByRole('button').first().focus();
  await of.locator('table').waitFor({ state: 'visible' });
  return of.locator('tr[data-window-index]').evaluateAll((trs) => trs.map((tr) => [...tr.querySelectorAll('td')].slice(0, 4).map((td) => td.textContent ?? '')));
}

async function play(windows: object[]): Promise<void> {
  const ack = await stack.control('desktop', { windows, monitors: MONITORS });
  expect(ack.success, ack.error).toBe(true);
}

describe.skipIf(missingPart() !== null)('window presets in Chromium', () => {
  beforeAll(async () => {
    stack = await startStack({
      name: 'window-presets',
      prepare: (dataDir) => fs.writeFileSync(path.join(dataDir, 'vantel-records.json'), JSON.stringify({ windowPresets: [DAMAGED] })),
    });
    page = stack.page;
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
    await play([CHROME, CODE, SPOTIFY]);
  }, 120000);
  afterAll(async () => {
    await stack?.stop();
  });

  it('creates, captures, edits, renames, applies and deletes presets, kept across a reload', async () => {
    await openUi(page, '/');
    await page.getByRole('navigation', { name: 'Main' }).getByRole('link', { name: 'Window Presets' }).click();
    await page.getByRole('heading', { name: 'Window Presets', level: 2 }).waitFor();
    expect(await page.getByRole('link', { name: 'Vantel Tab Sync' }).getAttribute('target')).toBe('_blank');
    await card('Damaged').waitFor();
    await stack.shot('presets_new_user');

    await page.getByRole('button', { name: /Create Preset/ }).click();
    await page.getByRole('textbox', { name: 'Preset name' }).fill('Editing Layout');
    await page.keyboard.press('Enter');
    const editing = card('Editing Layout');
    await editing.getByText('Empty — awaiting capture').waitFor();

    // Empty: captured without a question.
    await editing.getByRole('button', { name: 'Capture' }).click();
    await editing.getByText('3 windows').waitFor();
    expect(await toast().textContent()).toBe('Captured 3 windows into "Editing Layout"');
    expect(await rows(editing)).toEqual([
      ['chrome.exeChrome', 'Docs — Google Chrome', '1 (Primary)', '1280×720 @ (0, 0)'],
      ['Code.exe', 'main.ts — Vantel', '2', '1920×1080 @ (1920, 0)'],
      ['Spotify.exe', 'Spotify Premium', '2', '800×600 @ (2000, 100)'],
    ]);
    await stack.shot('presets_captured');

    // The Chrome window's tabs: one added, one refused.
    await editing.getByRole('button', { name: 'Expand Chrome tabs' }).click();
    await editing.getByRole('button', { name: 'Add Chrome tab URL' }).click();
    await editing.getByRole('textbox', { name: 'Chrome tab URL 2' }).fill('https://news.example/today');
    await page.keyboard.press('Enter');
    await until(stored, (list) => JSON.stringify(list.find((p) => p.name === 'Editing Layout')?.snapshot?.[0]?.chromeData?.tabs) === '["https://docs.example/","https://news.example/today"]', 'the saved tabs');
    await editing.getByRole('button', { name: 'Add Chrome tab URL' }).click();
    await editing.getByRole('textbox', { name: 'Chrome tab URL 3' }).fill('file:///etc/passwd');
    await page.keyboard.press('Enter');
    expect(await editing.getByRole('alert').textContent()).toBe('Use a web address that starts with http:// or https://');
    await stack.shot('presets_tab_refused');
    await editing.getByRole('button', { name: 'Remove tab 3' }).click();
    expect(await editing.getByRole('button', { name: 'Collapse Chrome tabs' }).textContent()).toBe('2 tabs');

    await editing.getByRole('button', { name: 'Remove Spotify.exe from preset' }).click();
    await editing.getByText('2 windows').waitFor();
    expect(await toast().textContent()).toBe('Removed Spotify.exe from preset');

    await editing.getByRole('button', { name: 'Edit' }).click();
    await editing.getByRole('textbox', { name: 'Rename preset' }).fill('  Streaming Layout ');
    await page.keyboard.press('Enter');
    const streaming = card('Streaming Layout');
    await streaming.waitFor();

    // VS Code is closed now: Chrome is placed, VS Code is not.
    await play([CHROME]);
    await streaming.getByRole('button', { name: 'Apply' }).click();
    await page.locator('[data-toast="warning"]').waitFor();
    expect(await toast().textContent()).toBe("Applied 1 window. Couldn't move: Code.exe");
    await stack.shot('presets_applied');

    await streaming.getByRole('button', { name: 'Capture' }).click();
    const question = page.getByRole('alertdialog', { name: 'Replace snapshot?' });
    await question.getByRole('button', { name: 'Cancel' }).click();
    await question.waitFor({ state: 'detached' });

    // A button's first press captures into an empty preset; the screen hears of it.
    const other = (await stack.request('window:create-preset', { name: 'Gaming' })).preset as WindowPreset;
    await page.reload();
    const gaming = card('Gaming');
    await gaming.getByText('Empty — awaiting capture').waitFor();
    expect((await stack.control('capture-preset', { presetId: other.id })).success).toBe(true);
    await gaming.getByText('1 window', { exact: true }).waitFor();

    await gaming.getByRole('button', { name: 'Delete' }).click();
    await page.getByRole('alertdialog', { name: 'Delete preset?' }).getByRole('button', { name: 'Delete' }).click();
    await gaming.waitFor({ state: 'detached' });

    await page.reload();
    await card('Streaming Layout').getByText('2 windows').waitFor();
    expect(await card('Gaming').count()).toBe(0);
    const kept = (await stored()).find((p) => p.name === 'Streaming Layout')!;
    expect(kept.snapshot?.map((w) => w.processName)).toEqual(['chrome.exe', 'Code.exe']);
    expect(kept.snapshot?.[0].chromeData?.tabs).toEqual(['https://docs.example/', 'https://news.example/today']);
    expect(problems).toEqual([]);
  });

  it('costs a damaged record only its own card and fits an 800 x 600 window', async () => {
    await page.setViewportSize({ width: 800, height: 600 });
    await openUi(page, '/window-presets');
    const damaged = card('Damaged');
    await damaged.getByText('3 windows').waitFor();
    expect(await rows(damaged)).toEqual([
      ['—', '—', '—', '—'],
      ['—', '—', '—', '—'],
      ['—', '—', '—', '—'],
    ]);
    // From the keyboard: the focus on the card unfolds its windows, and Tab goes on into them.
    const streaming = card('Streaming Layout');
    await streaming.getByRole('button', { name: 'Delete' }).focus();
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Expand Chrome tabs');
    await page.keyboard.press('Enter');
    await streaming.getByRole('textbox', { name: 'Chrome tab URL 1' }).waitFor();
    await stack.shot('presets_800x600');
    const overflow = await page.evaluate(() => [...document.querySelectorAll('html, main')].map((el) => el.scrollWidth - el.clientWidth));
    expect(overflow.every((px) => px <= 1), `sideways overflow ${overflow}`).toBe(true);
    // Every control of the unfolded card is inside the window once scrolled to.
    for (const control of await streaming.locator('button, input').all()) {
      await control.scrollIntoViewIfNeeded();
      const box = (await control.boundingBox())!;
      expect(box.x >= 0 && box.y >= 0 && box.x + box.width <= 800 && box.y + box.height <= 600, `${await control.getAttribute('aria-label')} at ${JSON.stringify(box)}`).toBe(true);
    }
    expect(problems).toEqual([]);
    await page.setViewportSize({ width: 1280, height: 800 });
  });
});
