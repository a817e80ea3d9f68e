// Every built screen at the window sizes the program allows, 800 x 600 up: each
// control lies inside the window or is reached by scrolling its own pane, no
// control's text is cut and nothing pushes the window sideways; screenshots of
// each screen at each size.
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { MAX_LISTING_ID_LENGTH } from '../../schemas';
import { animationsDone, emitShellEvent, fakeShellBridge, framesPassed, missingPart, openFrame, openUi, startStack, type Stack } from './harness';

const SIZES = [
  { width: 800, height: 600 },
  { width: 1024, height: 700 },
  { width: 1280, height: 800 },
] as const;

let stack: Stack;
let page: Page;
let profileId: string;
let pageId: string;
const longProfileId = 'p-long';
const longPageId = 'pg-long';
const problems: string[] = [];
const LONG_NAME = 'Stream '.repeat(714) + 'ab';

/**
 * What is wrong with the controls on screen: each one is scrolled into view the
 * way a user would reach it, then must lie inside the window, be the thing
 * under its own middle and show its whole caption.
 */
function unreachableControls(of: Page = page): Promise<string[]> {
  return of.evaluate(() => {
    const found: string[] = [];
    const name = (el: Element | null) =>
      el ? `${el.tagName.toLowerCase()} "${(el.getAttribute('aria-label') ?? el.textContent ?? '').trim().slice(0, 40)}"` : 'nothing';
    const root = document.documentElement;
    if (root.scrollWidth > root.clientWidth) found.push(`the window scrolls sideways (${root.scrollWidth} > ${root.clientWidth})`);
    // Nor does a column: what is cut at its right edge is cut for the user.
    for (const pane of document.querySelectorAll('main, aside, nav, header')) {
      if (pane.scrollWidth > pane.clientWidth + 1) found.push(`${name(pane)} scrolls sideways (${pane.scrollWidth} > ${pane.clientWidth})`);
    }
    // With a dialog open, its controls are the ones to reach; the rest waits behind it.
    const scope = document.querySelector('[aria-modal="true"]') ?? document;
    const controls = scope.querySelectorAll<HTMLElement>('button, a[href], input, select, textarea, [role="tab"], [role="separator"][aria-label]');
    for (const el of controls) {
      const style = getComputedStyle(el);
      const before = el.getBoundingClientRect();
      if (before.width <= 1 || before.height <= 1 || style.visibility === 'hidden' || el.closest('[aria-hidden="true"]')) continue;
      el.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const r = el.getBoundingClientRect();
      if (r.left < -0.5 || r.top < -0.5 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5) {
        found.push(`${name(el)} lies outside the window (${Math.round(r.left)}, ${Math.round(r.top)}, ${Math.round(r.right)}, ${Math.round(r.bottom)})`);
        continue;
      }
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      if (!hit || !(hit === el || el.contains(hit) || hit.contains(el) || (el.id && hit.closest(`label[for="${el.id}"]`)))) {
        found.push(`${name(el)} is covered by ${name(hit)}`);
      }
      if (el.tagName === 'BUTTON' && el.scrollWidth > el.clientWidth + 1 && !el.querySelector('.truncate')) found.push(`${name(el)} shows its caption cut`);
    }
    return found;
  });
}

/** Opens an address of the UI as its own links do, without loading the page (and its splash) again. */
async function go(at: string): Promise<void> {
  if (!page.url().startsWith(stack.uiUrl)) return openUi(page, at);
  await page.evaluate((to) => {
    history.pushState(null, '', to);
    dispatchEvent(new PopStateEvent('popstate'));
  }, at);
  await page.waitForURL(stack.uiUrl + at);
  // The route fades in anew once it has taken the address, and the screen asks for its records meanwhile.
  await framesPassed(page);
  await ready();
}

async function ready(): Promise<void> {
  await page.waitForFunction(() => getComputedStyle(document.querySelector('[data-route-fade]') ?? document.body).opacity === '1');
}

async function check(screenName: string, size: { width: number; height: number }): Promise<void> {
  await ready();
  await stack.shot(`window_${screenName}_${size.width}x${size.height}`, page);
  expect(await unreachableControls(), `${screenName} at ${size.width} x ${size.height}`).toEqual([]);
}

describe.skipIf(missingPart() !== null)('the screens at every window size', () => {
  beforeAll(async () => {
    // Names as an older version let them be stored, far longer than the records take now, in its records file.
    const records = {
      profiles: [
        {
          id: longProfileId,
          name: LONG_NAME,
          description: LONG_NAME,
          pages: [longPageId, 'pg-long2'],
          pageGroups: [{ id: 'g1', name: LONG_NAME, color: '#ff0000', pageIds: [longPageId] }],
          pinnedButtons: [],
        },
      ],
      pages: [
        { id: longPageId, profileId: longProfileId, name: LONG_NAME, buttons: [] },
        { id: 'pg-long2', profileId: longProfileId, name: LONG_NAME.toUpperCase(), buttons: [] },
      ],
    };
    stack = await startStack({
      name: 'window-sizes',
      prepare: (dataDir) => writeFileSync(path.join(dataDir, 'vantel-records.json'), JSON.stringify(records)),
    });
    page = stack.page;
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
    // Nothing the page asks for is missing, its icon included.
    page.on('response', (res) => {
      if (res.status() >= 400) problems.push(`${res.status()} for ${res.url()}`);
    });
    profileId = ((await stack.request('profile:create', { name: 'Streaming', description: 'Live shows' })).profile as { id: string }).id;
    for (const name of ['Main', 'Chat', 'Scenes']) {
      const created = (await stack.request('page:create', { profileId, name })).page as { id: string };
      pageId ??= created.id;
    }
    const button = (await stack.request('button:create', { profileId, name: 'Mute', displayName: true, color: '#3366CC', action: 'key_binding', actionConfig: { keyCombo: '' } })).button as object;
    await stack.request('page:addButton', { pageId, button, position: { x: 10, y: 10 }, size: { width: 20, height: 20 } });
    const preset = (await stack.request('window:create-preset', { name: 'Streaming Layout' })).preset as { id: string };
    const chrome = { processName: 'chrome.exe', title: 'Stream dashboard — Google Chrome', monitorIndex: 0, x: 0, y: 0, w: 1920, h: 1080, chromeData: { tabs: ['https://dashboard.example/live'] } };
    const obs = { processName: 'obs64.exe', title: 'OBS 30.2.0 - Profile: Main - Scenes: Live', monitorIndex: 1, displayNumber: 2, x: 1920, y: 0, w: 1920, h: 1080 };
    await stack.request('window:save-preset', { id: preset.id, snapshot: [chrome, obs] });
    // One uploaded pack of each kind, with names longer than a narrow card holds.
    const dot = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGMQVDIGAACuAGcVHqFfAAAAAElFTkSuQmCC';
    for (const type of ['backgrounds', 'screensavers'] as const) {
      const made = await stack.request('content:install-local', { type, filename: `${type}.png`, fileBase64: dot, displayName: `Evening skyline ${type}`, tags: ['city'] });
      if (!made.success) throw new Error(made.error);
    }
    const icons = await stack.request('content:install-local', { type: 'iconpacks', files: [{ filename: 'mic.png', fileBase64: dot }], displayName: 'Streaming essentials', tags: ['obs'] });
    if (!icons.success) throw new Error(icons.error);
  }, 120000);
  afterAll(async () => {
    await stack?.stop();
  });

  it("draws a 5,000-character name on one line cut with an ellipsis, with the whole name as its tooltip, and the build's version", async () => {
    await page.setViewportSize({ width: 1024, height: 700 });
    const oneLine = async (shown: ReturnType<Page['locator']>) => {
      await shown.first().waitFor();
      const [box, title, overflow] = await shown.first().evaluate((el) => [el.getBoundingClientRect().height, el.getAttribute('title'), getComputedStyle(el).textOverflow]);
      expect(title).toBe(LONG_NAME);
      expect(overflow).toBe('ellipsis');
      expect(box).toBeLessThan(40);
    };
    const heightOfMain = () => page.locator('main').first().evaluate((el) => el.scrollHeight);

    await go('/profiles');
    await oneLine(page.locator(`[data-profile-id="${longProfileId}"] h3`));
    await oneLine(page.locator(`[data-profile-id="${longProfileId}"] p[title]`));
    expect(await heightOfMain()).toBeLessThan(700);
    await go(`/profiles/${longProfileId}`);
    await oneLine(page.getByRole('heading', { level: 1 }));
    await oneLine(page.getByRole('heading', { level: 2 }));
    await oneLine(page.locator('h2 + p'));
    await oneLine(page.locator('[data-group-id="g1"] span[title]'));
    await oneLine(page.locator(`[data-page-id="${longPageId}"] h3 span[title]`));
    expect(await heightOfMain()).toBeLessThan(1400);
    await stack.shot('window_long_names_1024x700', page);
    await go(`/profiles/${longProfileId}/pages/${longPageId}`);
    await oneLine(page.getByRole('navigation', { name: 'Breadcrumb' }).getByRole('link', { name: LONG_NAME }));
    const tab = page.getByRole('navigation', { name: 'Pages' }).locator('button[aria-current="page"]');
    expect(await tab.getAttribute('title')).toBe(LONG_NAME);
    expect(await tab.locator('span.truncate').evaluate((el) => getComputedStyle(el).textOverflow)).toBe('ellipsis');
    expect((await tab.boundingBox())!.height).toBeLessThan(40);
    await stack.shot('window_long_names_editor_1024x700', page);

    // A plain browser shows the version this UI was built as.
    expect(await page.getByRole('navigation', { name: 'Main' }).innerText()).toMatch(/Vantel v\d+\.\d+\.\d+/);
    expect(problems).toEqual([]);
  });

  it.each(SIZES)('every control of every screen can be reached at $width x $height', async (size) => {
    await page.setViewportSize(size);
    for (const [screenName, at] of [
      ['dashboard', '/'],
      ['profiles', '/profiles'],
      ['profile', `/profiles/${profileId}`],
      ['devices', '/devices'],
      ['whats_new', '/changelog'],
      ['marketplace', '/marketplace'],
      ['long_names', `/profiles/${longProfileId}`],
      ['long_names_editor', `/profiles/${longProfileId}/pages/${longPageId}`],
      ['window_presets', '/window-presets'],
      ['icons', '/icons'],
      ['backgrounds', '/backgrounds'],
      ['screensaver', '/screensaver'],
      ['settings_general', '/settings'],
    ] as const) {
      await go(at);
      await check(screenName, size);
    }
    for (const tab of ['appearance', 'account', 'data', 'about'] as const) {
      await page.locator(`[data-settings-tab="${tab}"]`).click();
      await check(`settings_${tab}`, size);
    }
    await page.locator('[data-settings-tab="integrations"]').click();
    await check('settings_integrations', size);
    await page.getByRole('region', { name: 'Developer' }).getByRole('button').first().click();
    await page.getByRole('form', { name: 'Add a repository' }).waitFor();
    await check('settings_developer', size);

    // The guides' first-visit tour has its own test; here the page itself.
    await page.evaluate(() => localStorage.setItem('vantel_guides_onboarded', 'true'));
    await go('/guides');
    await check('guides', size);
    await page.getByRole('button', { name: 'Open OBS Studio capabilities' }).click();
    await page.getByRole('button', { name: 'Expand Switch Scene' }).click();
    // Once its details have finished opening.
    const card = page.getByRole('article', { name: 'Switch Scene' });
    await expect.poll(() => card.evaluate((a) => getComputedStyle(a.lastElementChild!).opacity)).toBe('1');
    await check('guides_obs', size);
    // A preset card with its windows unfolded by the focus, a browser window's tabs open.
    await go('/window-presets');
    const preset = page.getByRole('article', { name: 'Streaming Layout' });
    await preset.getByRole('button', { name: 'Capture' }).focus();
    await preset.getByRole('button', { name: 'Expand Chrome tabs' }).click();
    await check('window_presets_unfolded', size);

    await go('/icons');
    await page.getByRole('button', { name: 'Open Streaming essentials' }).click();
    await page.getByRole('button', { name: 'Apply icon mic.png to a button' }).click();
    await page.getByRole('dialog', { name: 'Apply icon to button' }).getByRole('button', { name: 'Streaming' }).click();
    await page.getByRole('dialog', { name: 'Apply icon to button' }).getByRole('button', { name: 'Main' }).click();
    await check('icons_apply', size);
    await page.keyboard.press('Escape');
    await go('/backgrounds');
    await page.getByRole('button', { name: 'Delete Evening skyline backgrounds' }).click();
    await check('backgrounds_delete_question', size);
    await page.getByRole('button', { name: 'Cancel delete' }).click();
    await page.getByRole('button', { name: 'Publish Evening skyline backgrounds' }).click();
    await page.getByRole('dialog', { name: /Publish Background to Marketplace/ }).waitFor();
    await check('backgrounds_publish', size);
    await page.keyboard.press('Escape');

    await go('/profiles');
    await page.getByRole('button', { name: /Create Profile/ }).click();
    await page.getByRole('dialog', { name: 'Create Profile' }).getByRole('button', { name: /Marketplace details/ }).click();
    await check('profile_form', size);
    await page.keyboard.press('Escape');

    await go(`/profiles/${profileId}/pages/${pageId}`);
    await page.getByRole('listbox', { name: 'Page canvas' }).waitFor();
    for (const mode of ['Layout', 'Builder']) {
      await page.getByRole('button', { name: mode, exact: true }).click();
      await check(`editor_${mode.toLowerCase()}`, size);
      await page.locator('[data-placement-id]').first().click();
      await page.getByRole('region', { name: 'Button Editor' }).waitFor();
      await check(`editor_${mode.toLowerCase()}_selected`, size);
      await page.getByRole('tab', { name: 'Action' }).click();
      await check(`editor_${mode.toLowerCase()}_action`, size);
      await page.getByRole('button', { name: 'Close button editor' }).click();
    }
    expect(problems).toEqual([]);
  });

  it.each(SIZES)("offers a link's longest listing id in an install dialog that fits $width x $height", async (size) => {
    const linked = await stack.context.newPage();
    try {
      linked.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
      await linked.addInitScript(fakeShellBridge({ 'plugin:app|version': '2.8.3', 'plugin:deep-link|get_current': null }));
      await linked.setViewportSize(size);
      await openFrame(linked);
      const longest = 'a1B-_'.repeat(MAX_LISTING_ID_LENGTH / 4).slice(0, MAX_LISTING_ID_LENGTH);
      await emitShellEvent(linked, 'deep-link://new-url', [`vantel://install?bundle=${longest}`]);
      const dialog = linked.getByRole('dialog', { name: 'Install from Marketplace?' });
      await dialog.getByText(longest).waitFor();
      await animationsDone(linked);
      const box = (await dialog.boundingBox())!;
      expect(box.x).toBeGreaterThanOrEqual(0);
      expect(box.x + box.width).toBeLessThanOrEqual(size.width);
      expect(box.height).toBeLessThan(size.height);
      // The id wraps inside the dialog instead of running past its edge.
      const id = (await dialog.getByText(longest).boundingBox())!;
      expect(id.x + id.width).toBeLessThanOrEqual(box.x + box.width);
      expect(await unreachableControls(linked)).toEqual([]);
      await stack.shot(`window_install_dialog_${size.width}x${size.height}`, linked);
      await dialog.getByRole('button', { name: 'Cancel' }).click();
      await dialog.waitFor({ state: 'detached' });

      // One character more than the marketplace issues is no listing id.
      await emitShellEvent(linked, 'deep-link://new-url', [`vantel://install?bundle=${longest}x`]);
      await framesPassed(linked);
      expect(await dialog.count()).toBe(0);
      expect(problems).toEqual([]);
    } finally {
      await linked.close();
    }
  });
});
