// The Action tab of a toggle button in the real button editor, in Chromium
// against the real backend: State A and State B showing the same form (and two
// macros with an open step of one type each) keep their captions on their own
// fields, and the type picker and the Add Step list, opened low in the panel of
// an 800 x 600 window, come into view whole.
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { missingPart, openFirstButtonAction, startStack, type Stack } from './harness';

const SETTLED = { timeout: 15000 };

// Every form whose fields are named by captions pointing at ids, with what picks it.
const TWIN_FORMS: [string, string][] = [
  ['launch', 'App Launch'],
  ['audio level', 'Set Audio Level'],
  ['navigate', 'Navigate to Page'],
  ['obs', 'OBS Studio'],
  ['folder', 'Open Folder'],
  ['url', 'Open URL'],
  ['streamer', 'Streamer.bot'],
  ['switch profile', 'Switch Profile'],
  ['system audio', 'System Audio'],
  ['monitor', 'System Monitor'],
  ['type text', 'Type Text'],
  ['voicemeeter', 'VoiceMeeter'],
  ['webhook', 'Generic Webhook'],
];

let stack: Stack;
let page: Page;
let profileId: string;
let pageId: string;
const problems: string[] = [];

const panel = () => page.getByRole('region', { name: 'Button Editor' });

async function pick(picker: string, search: string, label: string): Promise<void> {
  await panel().getByRole('button', { name: picker, exact: true }).click();
  await page.getByPlaceholder('Search actions...').fill(search);
  await page.getByRole('listbox', { name: 'Action types' }).getByRole('option', { name: label, exact: true }).click();
}

/**
 * Ids used twice in the panel, and captions whose field lies in the other
 * state's half (or nowhere): empty when each caption names its own field.
 */
function crossedCaptions(p: Locator): Promise<string[]> {
  return p.evaluate((root) => {
    const split = [...root.querySelectorAll('h3')].find((h) => h.textContent === 'State B Action');
    if (!split) return ['no State B heading'];
    const inB = (el: Element) => (split.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
    const problems: string[] = [];
    const seen = new Set<string>();
    for (const el of root.querySelectorAll('[id]')) {
      if (seen.has(el.id)) problems.push(`id ${el.id} twice`);
      seen.add(el.id);
    }
    for (const label of root.querySelectorAll('label[for]')) {
      const target = document.getElementById((label as HTMLLabelElement).htmlFor);
      const caption = `"${label.textContent}" of State ${inB(label) ? 'B' : 'A'}`;
      if (!target) problems.push(`${caption} names no field`);
      else if (inB(target) !== inB(label)) problems.push(`${caption} names a field of the other state`);
    }
    return problems;
  });
}

/** How far the element reaches outside what its scrolled ancestors and the window show, in px. */
function hiddenBy(target: Locator): Promise<number> {
  return target.evaluate((el) => {
    const box = el.getBoundingClientRect();
    let top = 0;
    let bottom = window.innerHeight;
    for (let up = el.parentElement; up; up = up.parentElement) {
      if (getComputedStyle(up).overflowY === 'visible') continue;
      const clip = up.getBoundingClientRect();
      top = Math.max(top, clip.top);
      bottom = Math.min(bottom, clip.bottom);
    }
    return Math.max(0, top - box.top) + Math.max(0, box.bottom - bottom);
  });
}

describe.skipIf(missingPart() !== null)('the Action tab of a toggle button, in Chromium', () => {
  beforeAll(async () => {
    stack = await startStack({ name: 'action-tab' });
    page = await stack.context.newPage();
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
    profileId = ((await stack.request('profile:create', { name: 'Twins' })).profile as { id: string }).id;
    for (const name of ['Main', 'Other']) {
      const made = ((await stack.request('page:create', { profileId, name })).page as { id: string }).id;
      pageId ??= made;
    }
    const webhook = { url: '', method: 'POST', headers: '', body: '' };
    const created = await stack.request('button:create', {
      profileId,
      name: 'Twin',
      displayName: true,
      color: '#3366CC',
      action: 'webhook',
      actionConfig: webhook,
      toggleMode: true,
      toggleButtonB: { action: 'webhook', actionConfig: webhook },
    });
    const placed = await stack.request('page:addButton', { pageId, button: created.button as object, position: { x: 10, y: 10 }, size: { width: 15, height: 15 } });
    expect(placed.success, String(placed.error)).toBe(true);
  }, 120000);
  afterAll(async () => {
    await stack?.stop();
  });

  it("focuses State B's own field from State B's caption, in every form both states show", async () => {
    await openFirstButtonAction(page, `${stack.uiUrl}/profiles/${profileId}/pages/${pageId}`);
    const urls = panel().getByPlaceholder('https://example.com/webhook');
    await expect.poll(() => urls.count(), SETTLED).toBe(2);
    await panel().locator('label', { hasText: /^URL/ }).nth(1).click();
    expect(await urls.nth(1).evaluate((el) => el === document.activeElement)).toBe(true);
    await page.keyboard.type('https://b.example');
    expect([await urls.nth(0).inputValue(), await urls.nth(1).inputValue()]).toEqual(['', 'https://b.example']);

    for (const [search, label] of TWIN_FORMS) {
      await pick('Action type', search, label);
      await pick('State B action type', search, label);
      await expect.poll(() => panel().getByRole('button', { name: 'State B action type' }).innerText(), SETTLED).toContain(label);
      expect({ form: search, problems: await crossedCaptions(panel()) }).toEqual({ form: search, problems: [] });
    }
  });

  it("keeps each open macro step's captions on its own fields", async () => {
    await pick('Action type', 'macro', 'Macro');
    await pick('State B action type', 'macro', 'Macro');
    for (const n of [0, 1]) {
      await panel().getByRole('button', { name: 'Add Step' }).nth(n).click();
      await page.getByPlaceholder('Search steps...').fill('url');
      await page.getByRole('option', { name: 'Open URL', exact: true }).click();
    }
    const urls = panel().getByPlaceholder('https://example.com');
    await expect.poll(() => urls.count(), SETTLED).toBe(2);
    await panel().locator('label', { hasText: /^URL$/ }).nth(1).click();
    expect(await urls.nth(1).evaluate((el) => el === document.activeElement)).toBe(true);
    expect(await crossedCaptions(panel())).toEqual([]);
  });

  it('brings the type picker and the Add Step list into view when they open low in an 800 x 600 window', async () => {
    await page.setViewportSize({ width: 800, height: 600 });
    try {
      await expect.poll(() => page.evaluate(() => innerWidth), SETTLED).toBe(800);
      const opened: [Locator, string, string][] = [
        [panel().getByRole('button', { name: 'Add Step' }).nth(1), 'Step types', 'add_step'],
        [panel().getByRole('button', { name: 'State B action type' }), 'Action types', 'picker'],
      ];
      for (const [opener, listName, shotName] of opened) {
        await opener.scrollIntoViewIfNeeded();
        await opener.click();
        const list = page.getByRole('listbox', { name: listName });
        await list.waitFor();
        // The whole of what opened, its search field and its list, is in view.
        await expect.poll(() => hiddenBy(list.locator('xpath=..')), SETTLED).toBe(0);
        await stack.shot(`action_tab_${shotName}_800x600`, page);
        await page.keyboard.press('Escape');
        await list.waitFor({ state: 'detached' });
      }
    } finally {
      await page.setViewportSize({ width: 1280, height: 800 });
    }
  });

  it('met no page errors', () => {
    expect(problems).toEqual([]);
  });
});
