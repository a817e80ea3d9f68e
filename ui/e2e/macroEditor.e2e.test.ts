// The macro editor in the real button editor, in Chromium against the real
// backend: a macro of a keystroke, a delay and an OBS step is built, reordered
// by dragging, extended by three keys recorded live (played on the backend's
// test-control channel with their times), saved on the page and in the
// library, found in order after a reload and tested. A recording ends when the
// page goes away.
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { missingPart, openFirstButtonAction, screenshotDir, startStack, type Stack } from './harness';

const SETTLED = { timeout: 15000 };

type Step = Record<string, unknown>;

let stack: Stack;
let page: Page;
let profileId: string;
let pageId: string;
let buttonId: string;
const problems: string[] = [];

const panel = () => page.getByRole('region', { name: 'Button Editor' });
const steps = () => panel().getByRole('list', { name: 'Macro steps' }).getByRole('listitem');
const row = (n: number) => panel().locator(`li[data-step-index="${n - 1}"]`);
const lines = () => steps().evaluateAll((items) => items.map((i) => i.getAttribute('aria-label')));

async function stored(): Promise<{ placed: unknown; library: unknown }> {
  const ack = await stack.request('page:get', { pageId });
  const placement = (ack.page as { buttons: { button: { actionConfig?: { steps?: Step[] } } }[] }).buttons[0];
  const list = await stack.request('button:list', { profileId });
  const library = (list.buttons as { id: string; actionConfig?: { steps?: Step[] } }[]).find((b) => b.id === buttonId)!;
  return { placed: placement.button.actionConfig?.steps, library: library.actionConfig?.steps };
}

async function openEditor(): Promise<void> {
  await openFirstButtonAction(page, `${stack.uiUrl}/profiles/${profileId}/pages/${pageId}`);
}

async function addStep(search: string, name: string): Promise<void> {
  await panel().getByRole('button', { name: 'Add Step' }).click();
  await page.getByPlaceholder('Search steps...').fill(search);
  await page.getByRole('option', { name, exact: true }).click();
}

async function shot(name: string): Promise<void> {
  await page.screenshot({ path: path.join(screenshotDir(), `chromium_macro_${name}.png`) });
}

const keystroke = (key: string, modifiers: string[] = []) => ({ type: 'keystroke', action: 'tap', key, modifiers });
const obs = { type: 'obs_action', obsCommand: 'switch_scene', sceneName: 'Live' };
const BUILT: Step[] = [obs, keystroke('K', ['ctrl']), { type: 'delay', duration: 250, unit: 'ms' }];
const RECORDED: Step[] = [keystroke('A', ['ctrl']), keystroke('B'), { type: 'delay', duration: 170, unit: 'ms' }, keystroke('C')];

describe.skipIf(missingPart() !== null)('the macro editor in the button editor, in Chromium', () => {
  beforeAll(async () => {
    stack = await startStack({ name: 'macro-editor' });
    page = await stack.context.newPage();
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
    profileId = ((await stack.request('profile:create', { name: 'Macros' })).profile as { id: string }).id;
    pageId = ((await stack.request('page:create', { profileId, name: 'Main' })).page as { id: string }).id;
    const created = await stack.request('button:create', { profileId, name: 'Deck key', displayName: true, color: '#3366CC', action: 'key_binding', actionConfig: { keyCombo: '' } });
    buttonId = (created.button as { id: string }).id;
    const placed = await stack.request('page:addButton', { pageId, button: created.button as object, position: { x: 10, y: 10 }, size: { width: 15, height: 15 } });
    expect(placed.success, String(placed.error)).toBe(true);
  }, 120000);
  afterAll(async () => {
    await stack?.stop();
  });

  it('builds a keystroke, a delay and an OBS step, reorders them by dragging and records three keys, all saved', async () => {
    await openEditor();
    await panel().getByRole('button', { name: 'Action type' }).click();
    await page.getByPlaceholder('Search actions...').fill('macro');
    await page.getByRole('option', { name: 'Macro', exact: true }).click();
    await panel().getByText('No steps yet.').waitFor();

    await addStep('key', 'Keystroke');
    await panel().getByRole('button', { name: 'Record Key' }).click();
    await page.keyboard.press('Control+k');
    await expect.poll(lines, SETTLED).toEqual(['Step 1: Ctrl+K']);
    await addStep('delay', 'Delay');
    await panel().getByLabel('Delay duration').fill('250');
    await addStep('obs', 'OBS Studio');
    await panel().getByText('OBS Not Connected').waitFor();
    await panel().getByLabel('Scene', { exact: true }).fill('Live');
    expect(await lines()).toEqual(['Step 1: Ctrl+K', 'Step 2: 250ms', 'Step 3: switch_scene']);
    await panel().getByText('3 steps · 1 keystroke · ~280ms').waitFor();

    // The OBS step, dragged by its head onto the first row, goes first.
    await row(3).locator('[draggable="true"]').dragTo(row(1));
    await expect.poll(lines, SETTLED).toEqual(['Step 1: switch_scene', 'Step 2: Ctrl+K', 'Step 3: 250ms']);
    await expect.poll(stored, SETTLED).toEqual({ placed: BUILT, library: BUILT });

    await panel().getByRole('button', { name: 'Record Macro' }).click();
    await panel().getByText('Recording — 1 key captured').waitFor();
    // Typing into the page records nothing: the backend captures the keys.
    await page.keyboard.press('x');
    await stack.control('macro-key', { key: 'A', modifiers: ['ctrl'], timestamp: 5000 });
    await stack.control('macro-key', { key: 'B', timestamp: 5030 });
    await stack.control('macro-key', { key: 'C', timestamp: 5200 });
    await panel().getByText('Recording — 4 keys captured').waitFor(SETTLED);
    await shot('recording');
    await page.keyboard.press('Escape');
    await panel().getByRole('button', { name: 'Record Macro' }).waitFor();
    expect(await stack.control('macro-key', { key: 'D', timestamp: 5300 })).toEqual({ success: false, error: 'no macro recording is running' });
    await expect.poll(stored, SETTLED).toEqual({ placed: [...BUILT, ...RECORDED], library: [...BUILT, ...RECORDED] });
    await shot('recorded');
  });

  it('finds the steps in order after a reload, and tests the macro: OBS first has to be connected', async () => {
    await page.reload();
    await openEditor();
    expect(await lines()).toEqual([
      'Step 1: switch_scene',
      'Step 2: Ctrl+K',
      'Step 3: 250ms',
      'Step 4: Ctrl+A',
      'Step 5: B',
      'Step 6: 170ms',
      'Step 7: C',
    ]);
    await panel().getByText('7 steps · 4 keystrokes · ~540ms').waitFor();
    await row(1).getByRole('button', { name: 'switch_scene' }).click();
    expect(await panel().getByLabel('Scene', { exact: true }).inputValue()).toBe('Live');

    await panel().getByRole('button', { name: 'Test State A action' }).click();
    await panel().getByText('Step 1: OBS Studio is not connected').waitFor(SETTLED);
    await stack.connectService('obs', { scenes: ['Intro', 'Live'] });
    await panel().getByText('OBS Connected').waitFor(SETTLED);
    await panel().getByRole('button', { name: 'Test State A action' }).click();
    await panel().getByText('Command executed successfully').waitFor(SETTLED);
  });

  it('fits the panel of an 800 x 600 window, every step control in reach', async () => {
    await page.setViewportSize({ width: 800, height: 600 });
    await expect.poll(() => page.evaluate(() => innerWidth), SETTLED).toBe(800);
    const sideways = await panel().evaluate((el) => {
      const scroller = [el, ...el.querySelectorAll('*')].find((e) => e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).overflowX !== 'visible');
      return scroller ? `${scroller.tagName} ${scroller.scrollWidth} > ${scroller.clientWidth}` : null;
    });
    expect(sideways).toBeNull();
    for (const title of ['Duplicate step', 'Move up', 'Move down', 'Delete step']) {
      const control = row(7).getByTitle(title);
      await control.scrollIntoViewIfNeeded();
      const box = (await control.boundingBox())!;
      expect(box.x + box.width, title).toBeLessThanOrEqual(800);
    }
    await panel().getByRole('button', { name: 'Set all delays to a random range' }).click();
    await panel().getByRole('button', { name: 'Apply random range to all delay steps' }).click();
    await expect.poll(lines, SETTLED).toContain('Step 3: 100-1000ms');
    await shot('800x600');
    await page.setViewportSize({ width: 1280, height: 800 });
  });

  it('keeps a delay maximum when its minimum is raised above it, stores a bulk range as entered, and tests such a macro', async () => {
    const delays = async () => ((await stored()).placed as Step[]).filter((s) => s.type === 'delay');
    await row(3).getByRole('button', { name: '100-1000ms' }).click();
    await panel().getByLabel('Minimum delay duration').fill('1200');
    await expect.poll(delays, SETTLED).toEqual([
      { type: 'delay', duration: 1200, durationMax: 1000, unit: 'ms' },
      { type: 'delay', duration: 100, durationMax: 1000, unit: 'ms' },
    ]);
    expect(await lines()).toContain('Step 3: 1200-1000ms');
    expect(await panel().getByLabel('Maximum delay duration').inputValue()).toBe('1000');

    await panel().getByRole('button', { name: 'Set all delays to a random range' }).click();
    const tools = panel().getByRole('region', { name: 'Delay tools' });
    await tools.getByLabel('Min').fill('900');
    await tools.getByLabel('Max').fill('200');
    await panel().getByRole('button', { name: 'Apply random range to all delay steps' }).click();
    const reversed = { type: 'delay', duration: 900, durationMax: 200, unit: 'ms' };
    await expect.poll(delays, SETTLED).toEqual([reversed, reversed]);
    expect((await lines()).filter((l) => l!.endsWith('ms') && l!.includes('-'))).toEqual(['Step 3: 900-200ms', 'Step 6: 900-200ms']);
    expect((await stored()).library).toEqual((await stored()).placed);

    // What plays the macro takes the range as it stands.
    await panel().getByText('Command executed successfully').waitFor({ state: 'hidden', ...SETTLED });
    await panel().getByRole('button', { name: 'Test State A action' }).click();
    await panel().getByText('Command executed successfully').waitFor(SETTLED);
  });

  it('ends a recording when the page goes away', async () => {
    await panel().getByRole('button', { name: 'Record Macro' }).click();
    await panel().getByText('Recording — 4 keys captured').waitFor();
    expect(await stack.control('macro-key', { key: 'E', timestamp: 9000 })).toEqual({ success: true });
    // The key is pushed; only once the page has it can it be saved.
    await panel().getByText('Recording — 5 keys captured').waitFor(SETTLED);
    await page.reload();
    await expect
      .poll(() => stack.control('macro-key', { key: 'F', timestamp: 9100 }), SETTLED)
      .toEqual({ success: false, error: 'no macro recording is running' });
    await openEditor();
    await expect.poll(() => lines().then((l) => l.at(-1)), SETTLED).toBe('Step 8: E');
    await panel().getByRole('button', { name: 'Record Macro' }).waitFor();
  });

  it('met no page errors', () => {
    expect(problems).toEqual([]);
  });
});
