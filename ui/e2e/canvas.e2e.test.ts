// The page canvas in Chromium against the real backend, on a test page that
// mounts it with a small editor around it: drags that snap to the grid or
// align with a neighbour, resizing from the handles, a double-click that
// executes, a locked placement that stays, live faces, and one statistics
// subscription however often the canvas comes and goes.
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildCanvasHarness, HARNESS_PATH } from './canvasHarness/build';
import { clickDelayOver, missingPart, scratchDir, screenshotDir, startStack, type Stack } from './harness';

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
let looksPageId: string;
const built = scratchDir('e2e-canvas-harness');
const problems: string[] = [];

async function placements(id = pageId): Promise<Record<string, Placed>> {
  const ack = await stack.request('page:get', { pageId: id });
  const list = (ack.page as { buttons: Placed[] }).buttons;
  return Object.fromEntries(list.map((p) => [p.button.name, p]));
}

async function place(id: string, name: string, x: number, y: number, w: number, h: number, button: object = {}): Promise<void> {
  const ack = await stack.request('page:addButton', {
    pageId: id,
    button: { name, displayName: true, color: '#3366CC', shape: 'rounded', action: 'navigate_next', actionConfig: {}, ...button },
    position: { x, y },
    size: { width: w, height: h },
  });
  expect(ack.success, String(ack.error)).toBe(true);
}

async function canvasBox() {
  return (await page.getByRole('listbox', { name: 'Page canvas' }).boundingBox())!;
}

/** The client point at (x %, y %) of the canvas. */
async function at(x: number, y: number): Promise<[number, number]> {
  const box = await canvasBox();
  return [box.x + (box.width * x) / 100, box.y + (box.height * y) / 100];
}

async function drag(from: [number, number], to: [number, number], beforeRelease?: () => Promise<void>): Promise<void> {
  await page.mouse.move(...from);
  await page.mouse.down();
  await page.mouse.move(to[0], to[1], { steps: 12 });
  await beforeRelease?.();
  await page.mouse.up();
}

async function shot(name: string): Promise<void> {
  await page.screenshot({ path: path.join(screenshotDir(), `chromium_canvas_${name}.png`) });
}

const log = () => page.getByRole('list', { name: 'Harness log' }).innerText();

async function open(id: string): Promise<void> {
  await page.goto(`${stack.uiUrl}${HARNESS_PATH}?profile=${profileId}&page=${id}`);
  await page.getByRole('listbox', { name: 'Page canvas' }).waitFor({ timeout: 30000 });
}

describe.skipIf(missingPart() !== null)('the page canvas in Chromium', () => {
  beforeAll(async () => {
    await buildCanvasHarness(built.dir);
    stack = await startStack({ dist: built.dir, name: 'canvas' });
    // The double-click time runs on Playwright's clock.
    await stack.context.clock.install();
    page = await stack.context.newPage();
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));

    profileId = ((await stack.request('profile:create', { name: 'Canvas' })).profile as { id: string }).id;
    pageId = ((await stack.request('page:create', { profileId, name: 'Main', layout: { rows: 10, columns: 10 }, color: '#1e293b' })).page as { id: string }).id;
    await place(pageId, 'Alpha', 10, 10, 10, 10, { background: { type: 'color', value: '#3366CC' } });
    await place(pageId, 'Bravo', 50, 50, 20, 20, { color: '#7c3aed' });
    await place(pageId, 'Locked', 70, 25, 10, 10, { xyLocked: true, color: '#475569' });
    await place(pageId, 'Monitor', 5, 75, 10, 12, { action: 'system_monitor', actionConfig: { metric: 'cpu' }, displayName: false, color: '#111827' });
    await place(pageId, 'Mic', 20, 75, 10, 12, { action: 'mic_mute', displayName: false, color: '#111827' });
    await place(pageId, 'Toggle', 85, 75, 12, 12, { toggleMode: true, toggleButtonB: { name: 'Live!', displayName: true, color: '#CC3333' } });
    await place(pageId, 'Round', 30, 30, 12, 20, { shape: 'circle', padding: 10, color: '#059669' });

    looksPageId = ((await stack.request('page:create', { profileId, name: 'Looks', layout: { rows: 4, columns: 6 }, innerShadow: true, color: '#0f172a' })).page as { id: string }).id;
    const looks: [string, object][] = [
      ['Shadow', { showShadow: true, shape: 'rounded' }],
      ['Circle', { shape: 'circle', color: '#059669' }],
      ['Hexagon', { shape: 'hexagon', glowBorder: true, color: '#b45309' }],
      ['Star', { shape: 'star', color: '#db2777' }],
      ['Diamond', { shape: 'diamond', color: '#0891b2', borderWidth: 2 }],
      ['Triangle', { shape: 'triangle', color: '#4f46e5' }],
      ['Border', { borderWidth: 3, borderColor: '#facc15', cornerRadius: 16, textAlign: 'left', textPosition: 'top' }],
      ['Pulse', { glowBorder: true, glowMode: 'pulsing', glowColor: '#22d3ee', borderWidth: 3 }],
      ['Gain', { shape: 'horizontal_slider', labelTemplate: '{voicemeeter.state.gain}', actionConfig: { sliderMin: -60, sliderMax: 12 } }],
      ['Fader', { shape: 'vertical_slider', labelTemplate: '{voicemeeter.state.gain}', actionConfig: { sliderMin: -60, sliderMax: 12 } }],
      ['Volume', { action: 'system_audio', actionConfig: { audioCommand: 'volume_up' }, displayName: false }],
      ['Site', { action: 'open_url', actionConfig: { url: 'https://www.example.com/x' }, displayName: false, innerShadow: true }],
    ];
    for (const [i, [name, look]] of looks.entries()) {
      await place(looksPageId, name, (i % 6) * (100 / 6) + 1.5, Math.floor(i / 6) * 25 + 5, 100 / 6 - 3, 20, look);
    }
  }, 180000);
  afterAll(async () => {
    await stack?.stop();
    built.remove();
  });

  it('drags a placement onto the grid, and with snap off aligns it with a neighbour and shows the guide', async () => {
    await open(pageId);
    await page.getByRole('option', { name: 'Alpha' }).waitFor();
    await shot('page');

    // Snap is on: grabbed at its centre and let go 23.2 points to the right, Alpha lands on x 30.
    await drag(await at(15, 15), await at(38.2, 15.3));
    await expect.poll(async () => (await placements()).Alpha.position).toEqual({ x: 30, y: 10 });

    await page.getByTitle('Snap to grid').click();
    // Its right edge 0.3 short of Bravo's left edge (50): it jumps to x 40; a guide shows while dragging.
    await drag(await at(35, 15), await at(44.7, 15), async () => {
      await page.locator('[data-guide="v"]').waitFor();
      await shot('guides');
    });
    await expect.poll(async () => (await placements()).Alpha.position.x).toBeCloseTo(40, 6);
    expect(await page.locator('[data-guide]').count()).toBe(0);
  });

  it('resizes from the handles; past the canvas edge the width stays 5 against the fixed edge', async () => {
    const bravo = page.getByRole('option', { name: 'Bravo' });
    await bravo.click();
    await page.locator('[data-handle="se"]').waitFor();
    await page.getByTitle('Snap to grid').click(); // back on
    const se = (await page.locator('[data-handle="se"]').boundingBox())!;
    await drag([se.x + 6, se.y + 6], await at(78, 81));
    await expect.poll(async () => (await placements()).Bravo.size).toEqual({ width: 30, height: 30 });

    await page.getByTitle('Snap to grid').click(); // off
    const w = (await page.locator('[data-handle="w"]').boundingBox())!;
    const box = await canvasBox();
    await drag([w.x + 6, w.y + 6], [box.x + box.width + 60, w.y + 6]);
    await expect.poll(async () => (await placements()).Bravo).toMatchObject({ position: { x: 75, y: 50 }, size: { width: 5, height: 30 } });
    await shot('resized');
  });

  it('executes on a double-click and never opens; a single click opens after the delay', async () => {
    await page.getByRole('option', { name: 'Alpha' }).dblclick();
    await expect.poll(log).toContain('execute Alpha');
    await clickDelayOver(page);
    expect(await log()).not.toContain('open Alpha');
    await page.getByRole('option', { name: 'Alpha' }).click();
    await expect.poll(log).toContain('open Alpha');
  });

  it('never drags a locked placement, which still selects and opens', async () => {
    const before = (await placements()).Locked.position;
    const locked = page.getByRole('option', { name: 'Locked' });
    const start = (await locked.boundingBox())!;
    await drag([start.x + 10, start.y + 10], [start.x - 200, start.y + 150], async () => {
      expect((await locked.boundingBox())!.x).toBe(start.x);
    });
    await expect.poll(log).toContain('open Locked');
    expect(await locked.getAttribute('aria-selected')).toBe('true');
    expect((await placements()).Locked.position).toEqual(before);
  });

  it('lets presses in the corners of a padded circle through to the canvas', async () => {
    const round = page.getByRole('option', { name: 'Round' });
    const box = (await round.boundingBox())!;
    await page.mouse.click(box.x + 3, box.y + 3);
    await clickDelayOver(page);
    expect(await round.getAttribute('aria-selected')).toBe('false');
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await expect.poll(() => round.getAttribute('aria-selected')).toBe('true');
  });

  it('shows live state: statistics, a microphone it cannot read, toggles and templates', async () => {
    const monitor = page.getByRole('option', { name: 'Monitor' });
    await expect.poll(() => monitor.innerText(), { timeout: 10000 }).toMatch(/^\d+%\s+CPU$/);
    expect(await page.getByRole('option', { name: 'Mic' }).innerText()).toBe('N/A');
    const toggle = page.getByRole('option', { name: 'Toggle' });
    const placementId = (await placements()).Toggle.id;
    await stack.control('push', { event: 'button:toggle', payload: { buttonId: placementId, stateB: true } });
    await expect.poll(() => toggle.innerText()).toBe('Live!');
    await shot('live');
  });

  it('keeps one "system:stats" subscription however often the canvas comes and goes', async () => {
    expect(await page.evaluate(() => window.__harness.statsListeners())).toBe(1);
    for (let i = 0; i < 3; i++) {
      await page.getByRole('button', { name: 'Hide canvas' }).click();
      await page.getByRole('button', { name: 'Show canvas' }).click();
    }
    await page.getByRole('option', { name: 'Monitor' }).waitFor();
    expect(await page.evaluate(() => window.__harness.statsListeners())).toBe(1);
    await page.reload();
    await page.getByRole('option', { name: 'Monitor' }).waitFor({ timeout: 30000 });
    await expect.poll(() => page.evaluate(() => window.__harness.statsListeners())).toBe(1);
  });

  it('pins a button from its menu; on another page its override dialog sets a text and colour that show', async () => {
    await page.getByRole('option', { name: 'Alpha' }).click({ button: 'right' });
    const menu = page.getByRole('menu', { name: 'Button options' });
    await shot('placement-menu');
    await menu.getByRole('menuitem', { name: 'Pin to profile' }).click();
    await menu.waitFor({ state: 'detached' });
    const pinned = async () => ((await stack.request('profile:list', {})).profiles as { id: string; pinnedButtons?: unknown[] }[]).find((p) => p.id === profileId)!.pinnedButtons;
    await expect.poll(pinned).toEqual([expect.objectContaining({ sourcePageId: pageId, sourcePlacementPosition: { x: 40, y: 10 } })]);

    await open(looksPageId);
    // Named by its button until the override renames it on this page.
    const copy = page.locator('[data-placement-id^="pinned-"]');
    expect(await copy.getAttribute('aria-label')).toBe('Alpha');
    await copy.getByRole('img', { name: 'Pinned button indicator' }).waitFor();
    await copy.click({ button: 'right' });
    await page.getByRole('menu', { name: 'Pinned button options' }).getByRole('menuitem', { name: 'Override on this page…' }).click();
    const dialog = page.getByRole('dialog', { name: 'Override pinned button on this page' });
    await dialog.getByLabel('Label (this page)').fill('Here only');
    await dialog.getByLabel('Y (%)').fill('80.5');
    await dialog.getByLabel('Override button color for this page').fill('#16a34a');
    await shot('override-dialog');
    await dialog.getByRole('button', { name: 'Save override' }).click();
    await expect.poll(() => copy.innerText()).toBe('Here only');
    const face = copy.locator('[data-face]');
    await expect.poll(() => face.evaluate((el) => getComputedStyle(el).backgroundColor)).toBe('rgb(22, 163, 74)');
    const box = (await copy.boundingBox())!;
    const canvas = await canvasBox();
    expect((box.y - canvas.y) / canvas.height).toBeCloseTo(0.805, 2);
  });

  it('draws the looks: shapes, glows, borders, shadows, sliders and live faces', async () => {
    await open(looksPageId);
    await page.getByRole('option', { name: 'Site' }).waitFor();
    await stack.control('push', { event: 'game:state_update', payload: { source: 'voicemeeter', state: { gain: -12.5 } } });
    await expect.poll(() => page.getByRole('option', { name: 'Gain' }).innerText()).toBe('-12.5');
    expect(await page.getByRole('option', { name: 'Volume' }).innerText()).toBe('VOL+');
    expect(await page.getByRole('option', { name: 'Site' }).innerText()).toBe('example.com');
    await page.getByRole('option', { name: 'Border' }).click();
    await shot('looks');
    expect(problems).toEqual([]);
  });
});
