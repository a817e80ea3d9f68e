// The page editor's centre column in Chromium: the toolbar, the shape palette
// and the canvas one below the other, a page of any shape fitting the space
// left without covering a control, the toolbar's line about the page shown
// whole, and the column never narrower than its minimum, down to the smallest
// window.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { missingPart, openUi, startStack, type Stack } from './harness';

const SIZES = [
  { width: 1280, height: 800 },
  { width: 800, height: 600 },
] as const;

const SHAPES = [
  { aspectRatio: 'vertical', aspectPreset: 'generic' },
  { aspectRatio: 'vertical', aspectPreset: 'iphone-15' },
  { aspectRatio: 'horizontal', aspectPreset: 'galaxy-phone' },
  { aspectRatio: 'vertical', aspectPreset: 'ipad-pro-11' },
] as const;

let stack: Stack;
let page: Page;
let profileId: string;
let pageId: string;
const problems: string[] = [];

interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** The boxes of the centre column's parts, and what in the palette and toolbar cannot be pressed. */
function centreColumn(of: Page): Promise<{ main: Box; content: Box; toolbar: Box; palette: Box; canvas: Box; covered: string[]; infoCut: boolean }> {
  return of.evaluate(() => {
    const box = (el: Element): Box => {
      const r = el.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    };
    const main = document.querySelector('main')!;
    const style = getComputedStyle(main);
    const m = box(main);
    const content = {
      left: m.left + parseFloat(style.paddingLeft),
      top: m.top + parseFloat(style.paddingTop),
      right: m.right - parseFloat(style.paddingRight),
      bottom: m.bottom - parseFloat(style.paddingBottom),
    };
    const palette = document.querySelector('[data-tour="editor-button-palette"]')!;
    const toolbar = document.querySelector('button[title="Snap to grid"]')!.parentElement!;
    const canvas = document.querySelector('[aria-label="Page canvas"]')!;
    const covered: string[] = [];
    for (const el of [...toolbar.querySelectorAll('button, input, select'), ...palette.querySelectorAll('button, input, select')]) {
      el.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const r = el.getBoundingClientRect();
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      if (!hit || !(hit === el || el.contains(hit))) covered.push(`${el.getAttribute('aria-label') ?? el.textContent?.trim()} under ${hit?.tagName ?? 'nothing'}`);
    }
    main.scrollTop = 0;
    const info = toolbar.querySelector('span[title]') as HTMLElement;
    return { main: m, content, toolbar: box(toolbar), palette: box(palette), canvas: box(canvas), covered, infoCut: info.scrollWidth > info.clientWidth };
  });
}

describe.skipIf(missingPart() !== null)("the page editor's centre column in Chromium", () => {
  beforeAll(async () => {
    stack = await startStack({ name: 'editor-layout' });
    page = stack.page;
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
    profileId = ((await stack.request('profile:create', { name: 'Layout' })).profile as { id: string }).id;
    pageId = ((await stack.request('page:create', { profileId, name: 'Main' })).page as { id: string }).id;
    const button = (await stack.request('button:create', { profileId, name: 'Mute', displayName: true, color: '#3366CC', action: 'key_binding', actionConfig: { keyCombo: '' } })).button as object;
    await stack.request('page:addButton', { pageId, button, position: { x: 0, y: 0 }, size: { width: 20, height: 20 } });
  }, 120000);
  afterAll(async () => {
    await stack?.stop();
  });

  it.each(SIZES)('stacks toolbar, palette and a canvas of every shape that fits the space left at $width x $height', async (size) => {
    await page.setViewportSize(size);
    for (const shape of SHAPES) {
      await stack.request('page:update', { pageId, ...shape });
      if (!page.url().includes(pageId)) await openUi(page, `/profiles/${profileId}/pages/${pageId}`);
      const canvas = page.getByRole('listbox', { name: 'Page canvas' });
      await canvas.waitFor();
      // The canvas follows the pushed shape.
      const ratio = shape.aspectPreset === 'generic' ? '9 / 16' : shape.aspectPreset === 'ipad-pro-11' ? '3 / 4' : shape.aspectRatio === 'vertical' ? '9 / 19.5' : '19.5 / 9';
      await expect.poll(() => canvas.evaluate((el) => getComputedStyle(el).aspectRatio), { timeout: 15000 }).toBe(ratio);
      const column = await centreColumn(page);
      const what = `${shape.aspectPreset} ${shape.aspectRatio} at ${size.width} x ${size.height}`;
      expect(column.covered, what).toEqual([]);
      expect(column.infoCut, what).toBe(false);
      expect(column.content.right - column.content.left, what).toBeGreaterThanOrEqual(200);
      expect(column.toolbar.bottom, what).toBeLessThanOrEqual(column.palette.top);
      expect(column.palette.bottom, what).toBeLessThanOrEqual(column.canvas.top);
      // Inside the column as it is drawn: no part of the page runs past its edges.
      expect(column.canvas.left, what).toBeGreaterThanOrEqual(column.content.left - 0.5);
      expect(column.canvas.right, what).toBeLessThanOrEqual(column.content.right + 0.5);
      expect(column.canvas.bottom, what).toBeLessThanOrEqual(column.content.bottom + 0.5);
      await stack.shot(`editor_layout_${shape.aspectPreset}_${shape.aspectRatio}_${size.width}x${size.height}`, page);
    }
    expect(problems).toEqual([]);
  });
});
