// The button editor panels in Chromium against the real backend, on a test page
// that hosts them beside the page canvas: pick an action for a button, test it
// and follow its result; a failing test shows the backend's reason; several
// selected buttons are edited together.
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildTestPage } from './canvasHarness/build';
import { missingPart, screenshotDir, startStack, type Stack } from './stack';
import { scratchDir } from './standInBackend';

const PANELS_PATH = '/e2e/actionsHarness/index.html';

interface Placed {
  id: string;
  size: { width: number; height: number };
  button: { id: string; name: string; action?: string; actionConfig?: Record<string, unknown> };
}

let stack: Stack;
let page: Page;
let profileId: string;
let pageId: string;
const built = scratchDir('e2e-button-editor');
const problems: string[] = [];

async function placements(): Promise<Record<string, Placed>> {
  const ack = await stack.request('page:get', { pageId });
  return Object.fromEntries((ack.page as { buttons: Placed[] }).buttons.map((p) => [p.button.name, p]));
}

async function libraryButton(id: string): Promise<Placed['button']> {
  const ack = await stack.request('button:list', { profileId });
  return (ack.buttons as Placed['button'][]).find((b) => b.id === id)!;
}

async function place(name: string, x: number, y: number): Promise<void> {
  const created = await stack.request('button:create', {
    profileId,
    name,
    displayName: true,
    color: '#3366CC',
    action: 'key_binding',
    actionConfig: { keyCombo: '' },
  });
  const ack = await stack.request('page:addButton', { pageId, button: created.button as object, position: { x, y }, size: { width: 15, height: 15 } });
  expect(ack.success, String(ack.error)).toBe(true);
}

const shot = (name: string) => page.screenshot({ path: path.join(screenshotDir(), `chromium_button_editor_${name}.png`) });
const panel = () => page.getByRole('region', { name: 'Button Editor' });

async function pickAction(label: RegExp, search: string): Promise<void> {
  await panel().getByRole('button', { name: 'Action type' }).click();
  await page.getByPlaceholder('Search actions...').fill(search);
  await page.getByRole('option', { name: label }).click();
}

describe.skipIf(missingPart() !== null)('the button editor in Chromium', () => {
  beforeAll(async () => {
    await buildTestPage(built.dir, PANELS_PATH);
    stack = await startStack({ dist: built.dir, name: 'button-editor' });
    page = await stack.context.newPage();
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
    profileId = ((await stack.request('profile:create', { name: 'Actions' })).profile as { id: string }).id;
    pageId = ((await stack.request('page:create', { profileId, name: 'Main', layout: { rows: 4, columns: 4 } })).page as { id: string }).id;
    await stack.request('page:create', { profileId, name: 'Second' });
    await place('Next', 10, 10);
    await place('Other', 50, 10);
    await page.goto(`${stack.uiUrl}${PANELS_PATH}?profile=${profileId}&page=${pageId}`);
    await page.getByRole('listbox', { name: 'Page canvas' }).waitFor({ timeout: 30000 });
  }, 180000);
  afterAll(async () => {
    await stack?.stop();
    built.remove();
  });

  it('picks an action for a button, stores it on the page and in the library, tests it and follows its result', async () => {
    await page.getByRole('option', { name: 'Next', exact: true }).click();
    await panel().waitFor();
    await shot('look_tab');
    await panel().getByRole('tab', { name: 'Action' }).click();
    await pickAction(/Next Page/, 'page');
    await expect.poll(async () => (await placements()).Next.button.action).toBe('navigate_next');
    const next = (await placements()).Next;
    await expect.poll(async () => (await libraryButton(next.button.id)).action).toBe('navigate_next');
    expect(next.button.actionConfig).toEqual({});

    await panel().getByRole('button', { name: 'Test State A action' }).click();
    await panel().getByText('Command executed successfully').waitFor();
    await shot('tested');
    await expect.poll(() => page.getByRole('list', { name: 'Harness log' }).innerText()).toContain('navigate next');
    // The message goes away 3 s after the test.
    await panel().getByText('Command executed successfully').waitFor({ state: 'detached', timeout: 6000 });
  });

  it('shows why a test failed, and the picker keeps pending types out of reach', async () => {
    await pickAction(/OBS Studio/, 'obs');
    await expect.poll(async () => (await placements()).Next.button.actionConfig).toEqual({ obsCommand: 'switch_scene', sceneName: '' });
    // No scene: the test waits for one.
    expect(await panel().getByRole('button', { name: 'Test State A action' }).isDisabled()).toBe(true);
    await pickAction(/Generic Webhook/, 'webhook');
    await panel().getByRole('button', { name: 'Test State A action' }).click();
    await panel().getByText('This backend does not carry out "webhook" actions').waitFor();

    await panel().getByRole('button', { name: 'Action type' }).click();
    await page.getByPlaceholder('Search actions...').fill('youtube');
    // Pressed as a user would, though it does not take the press.
    await page.getByRole('option', { name: /YouTube/ }).click({ force: true });
    expect(await page.getByRole('listbox', { name: 'Action types' }).isVisible()).toBe(true);
    await shot('picker_pending');
    await page.keyboard.press('Escape');
    await page.mouse.click(5, 790);
    expect((await placements()).Next.button.action).toBe('webhook');
  });

  it('edits two selected buttons together', async () => {
    await page.getByRole('option', { name: 'Other', exact: true }).click();
    // A click opens its placement a moment later; a Ctrl click after that adds to the selection.
    await expect.poll(() => page.getByRole('list', { name: 'Harness log' }).innerText()).toContain('open Other');
    await page.getByRole('option', { name: 'Next', exact: true }).click({ modifiers: ['Control'] });
    const batch = page.getByRole('region', { name: 'Batch editor — 2 buttons selected' });
    await batch.waitFor();
    expect(await batch.getByLabel('Batch Y %').inputValue()).toBe('10.0');
    expect(await batch.getByLabel('Batch X %').getAttribute('placeholder')).toBe('Mixed');
    await batch.getByLabel('Batch W %').fill('150');
    await expect.poll(async () => Object.values(await placements()).map((p) => p.size.width)).toEqual([100, 100]);
    await shot('batch');
    expect(problems).toEqual([]);
  });
});
