// The page editor's left panel in Chromium against the real backend: library
// buttons grouped by dragging one onto another, reordered within their group,
// a group collapsed and found so after a reload, a library button dragged onto
// the canvas, one pinned to every page and one deleted with its placements;
// then the page's colour, grid size and lines, and a background image uploaded,
// replaced (its old uploaded pack gone) and found again after a reload.
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { missingPart, openUi, startStack, type Stack } from './harness';

const SPLASH_AND_LOAD_MS = 60000;
// Requests and redraws on a busy machine: room well beyond the poll's 1 s default.
const SETTLED = { timeout: 15000 };

interface Stored {
  id: string;
  name?: string;
  category?: string;
  [field: string]: unknown;
}
interface Placed {
  id: string;
  position: { x: number; y: number };
  button: { id?: string; name?: string };
}

// Two 1 x 1 PNGs of different colours, so each upload is a pack of its own.
const PNGS = {
  dark: 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGMQVDIGAACuAGcVHqFfAAAAAElFTkSuQmCC',
  red: 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGOYqWQMAAJGAO+j+L/5AAAAAElFTkSuQmCC',
};
const png = (which: keyof typeof PNGS) => Buffer.from(PNGS[which], 'base64');

let stack: Stack;
let page: Page;
let profileId: string;
const pageIds: string[] = [];
const ids: Record<string, string> = {};
const problems: string[] = [];

async function library(): Promise<Stored[]> {
  return (await stack.request('button:list', { profileId })).buttons as Stored[];
}
async function placements(pageId = pageIds[0]): Promise<Placed[]> {
  return ((await stack.request('page:get', { pageId })).page as { buttons: Placed[] }).buttons;
}
async function stored<T = unknown>(field: string, pageId = pageIds[0]): Promise<T> {
  return ((await stack.request('page:get', { pageId })).page as Record<string, T>)[field];
}
async function backgroundPacks(): Promise<string[]> {
  const ack = await stack.request('content:list', { type: 'backgrounds' });
  return ((ack.data as { backgrounds: { id: string }[] }).backgrounds ?? []).map((p) => p.id);
}

const panel = () => page.getByRole('complementary', { name: 'Page settings' });
const lib = () => panel().getByRole('region', { name: 'Button Library' });
const row = (name: string) => lib().locator('[data-library-row]').filter({ hasText: name });
const group = (name: string) => lib().getByRole('group', { name: `${name} group` });
const canvas = () => page.getByRole('listbox', { name: 'Page canvas' });
const rowNames = (of: Locator) => of.locator('[data-library-row] span.truncate.text-xs').allTextContents();

async function openEditor(pageId = pageIds[0]): Promise<void> {
  await openUi(page, `/profiles/${profileId}/pages/${pageId}`);
  await canvas().waitFor({ timeout: SPLASH_AND_LOAD_MS });
}

describe.skipIf(missingPart() !== null)('the page editor left panel in Chromium', () => {
  beforeAll(async () => {
    stack = await startStack({ name: 'library' });
    page = stack.page;
    await page.setViewportSize({ width: 1280, height: 800 });
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
    page.on('console', (msg) => {
      if (msg.type() === 'error' && !msg.location().url.endsWith('/favicon.ico')) problems.push(`console: ${msg.text()}`);
    });
    profileId = ((await stack.request('profile:create', { name: 'Streaming' })).profile as { id: string }).id;
    for (const name of ['Main', 'Second']) pageIds.push(((await stack.request('page:create', { profileId, name })).page as { id: string }).id);
    for (const name of ['Mute', 'Scene A', 'Scene B', 'Alert']) {
      ids[name] = ((await stack.request('button:create', { profileId, name, action: 'obs_action' })).button as { id: string }).id;
    }
    for (const pageId of pageIds) {
      await stack.request('page:addButton', { pageId, button: (await library()).find((b) => b.id === ids.Mute)!, position: { x: 0, y: 0 }, size: { width: 10, height: 10 } });
    }
  });
  afterAll(async () => {
    await stack?.stop();
  });

  it('groups two buttons dropped one on the other, reorders within the group, and keeps a collapsed group after a reload', async () => {
    await openEditor();
    await lib().getByText('Button Library').waitFor();
    expect(await rowNames(group('General'))).toEqual(['Mute', 'Scene A', 'Scene B', 'Alert']);
    await stack.shot('library_start');

    // Two "General" buttons dropped one on the other make a group whose name is asked at once.
    await row('Scene B').dragTo(row('Scene A'));
    const rename = lib().getByRole('textbox', { name: 'New name for Group 1' });
    await rename.waitFor();
    await rename.fill('Scenes');
    await rename.press('Enter');
    await expect.poll(async () => (await library()).filter((b) => b.category === 'Scenes').map((b) => b.name).sort(), SETTLED).toEqual(['Scene A', 'Scene B']);
    await group('Scenes').waitFor();
    expect(await rowNames(group('Scenes'))).toEqual(['Scene A', 'Scene B']);

    // A button of another group dropped on a row joins that row's group.
    await row('Alert').dragTo(row('Scene B'));
    await expect.poll(async () => (await library()).find((b) => b.id === ids.Alert)?.category, SETTLED).toBe('Scenes');
    await expect.poll(() => rowNames(group('Scenes')), SETTLED).toEqual(['Scene A', 'Scene B', 'Alert']);

    // Within a group the dragged button takes the place of the one it is dropped on.
    await row('Alert').dragTo(row('Scene A'));
    await expect.poll(() => rowNames(group('Scenes')), SETTLED).toEqual(['Alert', 'Scene A', 'Scene B']);
    const order = await page.evaluate(() => JSON.parse(localStorage.getItem('vantel_buttonLibrary_order') ?? '[]'));
    expect(order.filter((id: string) => id !== ids.Mute)).toEqual([ids.Alert, ids['Scene A'], ids['Scene B']]);

    await group('Scenes').getByRole('button', { name: 'Collapse Scenes group' }).click();
    await row('Scene A').waitFor({ state: 'detached' });
    await stack.shot('library_collapsed');
    await page.reload();
    await canvas().waitFor({ timeout: SPLASH_AND_LOAD_MS });
    await group('Scenes').getByRole('button', { name: 'Expand Scenes group' }).waitFor();
    expect(await row('Scene A').count()).toBe(0);
    await group('Scenes').getByRole('button', { name: 'Expand Scenes group' }).click();
    expect(await rowNames(group('Scenes'))).toEqual(['Alert', 'Scene A', 'Scene B']);
  });

  it('places a library button where it is dropped on the canvas, and pins one to every page', async () => {
    const box = (await canvas().boundingBox())!;
    await row('Scene B').dragTo(canvas(), { targetPosition: { x: box.width * 0.62, y: box.height * 0.55 } });
    await expect.poll(async () => (await placements()).map((p) => p.button.id), SETTLED).toContain(ids['Scene B']);
    const dropped = (await placements()).find((p) => p.button.id === ids['Scene B'])!;
    // Snapped to the 10 x 10 grid.
    expect(dropped.position).toEqual({ x: 60, y: 60 });
    await page.locator(`[data-placement-id="${dropped.id}"]`).waitFor();

    await row('Alert').hover();
    await row('Alert').getByRole('button', { name: 'Pin Alert to profile' }).click();
    await expect
      .poll(async () => ((await stack.request('profile:list', {})).profiles as { id: string; pinnedButtons?: unknown[] }[]).find((p) => p.id === profileId)?.pinnedButtons, SETTLED)
      .toEqual([ids.Alert]);
    await row('Alert').getByRole('button', { name: 'Unpin Alert from profile', pressed: true }).waitFor();
    await page.locator(`[data-placement-id="pinned-${ids.Alert}"]`).waitFor();
    await page.getByRole('navigation', { name: 'Pages' }).getByRole('button', { name: 'Second' }).click();
    await page.waitForURL(`${stack.uiUrl}/profiles/${profileId}/pages/${pageIds[1]}`);
    await page.locator(`[data-placement-id="pinned-${ids.Alert}"]`).waitFor();
    await stack.shot('library_pinned_elsewhere');
  });

  it('deletes a library button after asking, and its placements on every page go with it', async () => {
    // A row's pin and delete icons are drawn while it is hovered or the button has the focus; a pinned pin always.
    const drawn = (of: string, name: string) =>
      row(of)
        .getByRole('button', { name })
        .locator('.mask-icon')
        .evaluate((el) => getComputedStyle(el).visibility === 'visible' && getComputedStyle(el).maskImage !== 'none');
    await page.mouse.move(0, 0);
    expect([await drawn('Scene A', 'Delete Scene A'), await drawn('Scene A', 'Pin Scene A to profile'), await drawn('Alert', 'Unpin Alert from profile')]).toEqual([false, false, true]);
    await row('Scene A').hover();
    expect([await drawn('Scene A', 'Delete Scene A'), await drawn('Scene A', 'Pin Scene A to profile')]).toEqual([true, true]);
    await page.mouse.move(0, 0);
    await row('Scene A').getByRole('button', { name: 'Delete Scene A' }).focus();
    expect([await drawn('Scene A', 'Delete Scene A'), await drawn('Scene A', 'Pin Scene A to profile')]).toEqual([true, false]);

    let asked = '';
    page.once('dialog', (dialog) => {
      asked = dialog.message();
      void dialog.accept();
    });
    await row('Mute').click({ button: 'right' });
    await page.getByRole('menu', { name: 'Library button options' }).getByRole('menuitem', { name: 'Delete button from library' }).click();
    expect(asked).toBe('Delete "Mute"? It appears on 2 page placements, which will also be removed.\n\nThis cannot be undone.');
    await row('Mute').waitFor({ state: 'detached' });
    for (const pageId of pageIds) await expect.poll(async () => (await placements(pageId)).some((p) => p.button.id === ids.Mute), SETTLED).toBe(false);
    await expect.poll(() => page.locator('[data-placement-id]').count(), SETTLED).toBe(1);
  });

  it("changes the page's colour, grid size and lines, and finds them so after a reload", async () => {
    await openEditor();
    await panel().getByLabel('Page color').fill('#224466');
    await expect.poll(() => stored('color'), SETTLED).toBe('#224466');
    expect(await stored('background')).toEqual({ type: 'color', value: '#224466' });
    await expect.poll(() => canvas().evaluate((el) => getComputedStyle(el).backgroundColor), SETTLED).toBe('rgb(34, 68, 102)');

    const cols = panel().getByRole('spinbutton', { name: 'Cols' });
    await cols.fill('25');
    await cols.fill('12');
    await expect.poll(() => stored('layout'), SETTLED).toEqual({ rows: 10, columns: 12 });
    expect((await stack.request('page:get', { pageId: pageIds[0] })).page).not.toHaveProperty('layout.columns', 25);
    await cols.blur();
    await page.getByText('12×10 • Generic — Landscape').waitFor();

    await panel().getByLabel('Grid line color').fill('#ff0000');
    await expect.poll(() => stored('gridColor'), SETTLED).toBe('#ff0000');
    await panel().getByRole('slider', { name: 'Grid line opacity' }).fill('50');
    await expect.poll(() => stored('gridOpacity'), SETTLED).toBe(50);
    await expect
      .poll(() => page.locator('[data-canvas-grid]').evaluate((el) => getComputedStyle(el).backgroundImage), SETTLED)
      .toContain('rgba(255, 0, 0, 0.5)');
    await stack.shot('page_settings');

    // What was changed is what the editor shows after a reload.
    await page.reload();
    await canvas().waitFor({ timeout: SPLASH_AND_LOAD_MS });
    await expect.poll(() => canvas().evaluate((el) => getComputedStyle(el).backgroundColor), SETTLED).toBe('rgb(34, 68, 102)');
    expect(await panel().getByLabel('Page color').inputValue()).toBe('#224466');
    expect(await panel().getByLabel('Grid line color').inputValue()).toBe('#ff0000');
    expect(await panel().getByRole('slider', { name: 'Grid line opacity' }).inputValue()).toBe('50');
    expect(await panel().getByRole('spinbutton', { name: 'Cols' }).inputValue()).toBe('12');
    await page.getByText('12×10 • Generic — Landscape').waitFor();
  });

  it('uploads a background image onto the canvas, replaces it and removes the pack it replaced, and shows it after a reload', async () => {
    const chooser = panel().getByLabel('Background image file');
    await chooser.setInputFiles({ name: 'first.png', mimeType: 'image/png', buffer: png('dark') });
    await expect.poll(() => stored<{ type: string; value: string } | null>('background'), SETTLED).toMatchObject({ type: 'url', value: expect.stringMatching(/^backgrounds\/[^/]+\/first\.png$/) });
    const first = (await stored<{ value: string }>('background')).value.split('/')[1];
    expect(await backgroundPacks()).toEqual([first]);
    await panel().getByRole('img', { name: 'Background preview' }).waitFor();
    await expect.poll(() => canvas().evaluate((el) => getComputedStyle(el).backgroundImage), SETTLED).toContain(`/content/backgrounds/${first}/first.png`);
    // An image background takes the place of the page colour.
    expect(await panel().getByLabel('Page color').count()).toBe(0);

    await chooser.setInputFiles({ name: 'second.png', mimeType: 'image/png', buffer: png('red') });
    await expect.poll(async () => (await stored<{ value: string }>('background')).value, SETTLED).toMatch(/\/second\.png$/);
    const second = (await stored<{ value: string }>('background')).value.split('/')[1];
    await expect.poll(backgroundPacks, SETTLED).toEqual([second]);
    await expect.poll(() => canvas().evaluate((el) => getComputedStyle(el).backgroundImage), SETTLED).toContain(`/content/backgrounds/${second}/second.png`);
    await stack.shot('background_replaced');

    await page.reload();
    await canvas().waitFor({ timeout: SPLASH_AND_LOAD_MS });
    await expect.poll(() => canvas().evaluate((el) => getComputedStyle(el).backgroundImage), SETTLED).toContain(`/content/backgrounds/${second}/second.png`);
    await panel().getByRole('button', { name: 'Remove background' }).click();
    await expect.poll(() => stored('background'), SETTLED).toBeNull();
    await panel().getByLabel('Page color').waitFor();
    // A removed background keeps its pack: it can be chosen again.
    await panel().getByRole('button', { name: 'Browse installed background packs' }).click();
    const picker = page.getByRole('dialog', { name: 'Pick a background' });
    await picker.getByRole('button', { name: 'Select background: second' }).click();
    await picker.waitFor({ state: 'detached' });
    await expect.poll(() => stored('background'), SETTLED).toEqual({ type: 'url', value: `backgrounds/${second}/second.png` });
    expect(problems).toEqual([]);
  });

  it("draws the library rows in sight with the editor's first frame, at any window height", async () => {
    const longId = ((await stack.request('profile:create', { name: 'Long library' })).profile as { id: string }).id;
    const longPage = ((await stack.request('page:create', { profileId: longId, name: 'Long' })).page as { id: string }).id;
    const button = ((await stack.request('button:create', { profileId: longId, name: 'Row 0', action: 'obs_action' })).button as Stored);
    await stack.request('page:addButton', { pageId: longPage, button, position: { x: 0, y: 0 }, size: { width: 10, height: 10 } });
    for (let i = 1; i < 60; i++) await stack.request('button:create', { profileId: longId, name: `Row ${i}`, action: 'obs_action' });

    // Opened from inside the app, as a user goes from a profile to its page; what the first
    // frame that draws the canvas holds is read just after that frame.
    const firstFrame = () =>
      page.evaluate(
        (to) =>
          new Promise<{ rows: number; lastBottom: number; panelBottom: number }>((resolve) => {
            const check = () => {
              if (!document.querySelector('[data-placement-id]')) return requestAnimationFrame(check);
              const channel = new MessageChannel();
              channel.port1.onmessage = () => {
                const rows = [...document.querySelectorAll('[data-library-row]')];
                const panel = document.querySelector('aside[aria-label="Page settings"]')!;
                resolve({ rows: rows.length, lastBottom: rows.at(-1)?.getBoundingClientRect().bottom ?? 0, panelBottom: panel.getBoundingClientRect().bottom });
              };
              channel.port2.postMessage(0);
            };
            history.pushState(null, '', to);
            dispatchEvent(new PopStateEvent('popstate'));
            requestAnimationFrame(check);
          }),
        `/profiles/${longId}/pages/${longPage}`,
      );
    const profileScreen = async () => {
      await openUi(page, `/profiles/${longId}`);
      await page.locator(`[data-page-id="${longPage}"]`).waitFor({ timeout: SPLASH_AND_LOAD_MS });
    };

    // The first opening in a window, one after it in a taller window, and one in a shorter.
    for (const height of [800, 1200, 700]) {
      await page.setViewportSize({ width: 1280, height });
      await profileScreen();
      const drawn = await firstFrame();
      expect(drawn.rows, `rows at ${height} px`).toBeGreaterThan(0);
      expect(drawn.lastBottom, `rows at ${height} px`).toBeGreaterThanOrEqual(drawn.panelBottom);
      // The rest follow the first frame.
      await expect.poll(() => lib().locator('[data-library-row]').count(), SETTLED).toBe(60);
    }
    await page.setViewportSize({ width: 1280, height: 800 });
    expect(problems).toEqual([]);
  });
});
