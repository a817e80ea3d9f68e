// The button editor in the page editor, in Chromium against the real backend:
// a button gets an action from the picker and its test succeeds; a Next Page
// test moves the editor on; a failing test shows the backend's reason and
// pending types stay out of reach; two buttons are edited together.
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { clickDelayOver, missingPart, screenshotDir, startStack, type Stack } from './harness';

const SPLASH_AND_LOAD_MS = 60000;
const SETTLED = { timeout: 15000 };

interface Placed {
  id: string;
  size: { width: number; height: number };
  button: { id: string; name: string; action?: string; actionConfig?: Record<string, unknown> };
}

let stack: Stack;
let page: Page;
let profileId: string;
const pageIds: string[] = [];
const problems: string[] = [];

async function placements(): Promise<Record<string, Placed>> {
  const ack = await stack.request('page:get', { pageId: pageIds[0] });
  return Object.fromEntries((ack.page as { buttons: Placed[] }).buttons.map((p) => [p.button.name, p]));
}

async function libraryButton(id: string): Promise<Placed['button']> {
  const ack = await stack.request('button:list', { profileId });
  return (ack.buttons as Placed['button'][]).find((b) => b.id === id)!;
}

async function place(name: string, x: number, y: number): Promise<void> {
  const created = await stack.request('button:create', { profileId, name, displayName: true, color: '#3366CC', action: 'key_binding', actionConfig: { keyCombo: '' } });
  const ack = await stack.request('page:addButton', { pageId: pageIds[0], button: created.button as object, position: { x, y }, size: { width: 15, height: 15 } });
  expect(ack.success, String(ack.error)).toBe(true);
}

async function shot(name: string): Promise<void> {
  await page.screenshot({ path: path.join(screenshotDir(), `chromium_button_editor_${name}.png`) });
}

const panel = () => page.getByRole('region', { name: 'Button Editor' });
const onCanvas = async (name: string) => page.locator(`[data-placement-id="${(await placements())[name].id}"]`);

async function select(name: string, modifiers: ('Control')[] = []): Promise<void> {
  const placed = await onCanvas(name);
  await placed.click({ modifiers });
  await expect.poll(() => placed.getAttribute('aria-selected'), SETTLED).toBe('true');
}

async function pickAction(label: RegExp, search: string): Promise<void> {
  await panel().getByRole('button', { name: 'Action type' }).click();
  await page.getByPlaceholder('Search actions...').fill(search);
  await page.getByRole('option', { name: label }).click();
}

async function openEditor(): Promise<void> {
  await page.goto(`${stack.uiUrl}/profiles/${profileId}/pages/${pageIds[0]}`);
  await page.getByRole('listbox', { name: 'Page canvas' }).waitFor({ timeout: SPLASH_AND_LOAD_MS });
  await (await onCanvas('Next')).waitFor();
}

describe.skipIf(missingPart() !== null)('the button editor in Chromium', () => {
  beforeAll(async () => {
    stack = await startStack({ name: 'button-editor' });
    // The double-click time runs on Playwright's clock.
    await stack.context.clock.install();
    page = await stack.context.newPage();
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
    profileId = ((await stack.request('profile:create', { name: 'Actions' })).profile as { id: string }).id;
    for (const name of ['Main', 'Second']) pageIds.push(((await stack.request('page:create', { profileId, name })).page as { id: string }).id);
    await place('Next', 10, 10);
    await place('Other', 50, 10);
  }, 120000);
  afterAll(async () => {
    await stack?.stop();
  });

  it('picks an action for a button, stores it on the page and in the library, tests it and sees it succeed', async () => {
    await openEditor();
    await select('Next');
    await panel().waitFor();
    await shot('look_tab');
    await panel().getByRole('tab', { name: 'Action' }).click();
    await pickAction(/Back to Previous Profile/, 'back');
    await expect.poll(async () => (await placements()).Next.button.action, SETTLED).toBe('profile_back');
    const next = (await placements()).Next;
    await expect.poll(async () => (await libraryButton(next.button.id)).action, SETTLED).toBe('profile_back');
    expect(next.button.actionConfig).toEqual({});

    await panel().getByRole('button', { name: 'Test State A action' }).click();
    await panel().getByText('Command executed successfully').waitFor();
    await shot('tested');
    // The message goes away 3 s after the test.
    await panel().getByText('Command executed successfully').waitFor({ state: 'detached', timeout: 8000 });
  });

  it("follows a test's result: Next Page moves the editor to the next page", async () => {
    await pickAction(/Next Page/, 'page');
    await expect.poll(async () => (await placements()).Next.button.action, SETTLED).toBe('navigate_next');
    await panel().getByRole('button', { name: 'Test State A action' }).click();
    await expect.poll(() => page.url(), SETTLED).toBe(`${stack.uiUrl}/profiles/${profileId}/pages/${pageIds[1]}`);
  });

  it('shows why a test failed, and the picker keeps pending types out of reach', async () => {
    await openEditor();
    await select('Next');
    await panel().getByRole('tab', { name: 'Action' }).click();
    await pickAction(/OBS Studio/, 'obs');
    await expect.poll(async () => (await placements()).Next.button.actionConfig, SETTLED).toEqual({ obsCommand: 'switch_scene', sceneName: '' });
    // No scene yet: nothing to test.
    expect(await panel().getByRole('button', { name: 'Test State A action' }).isDisabled()).toBe(true);
    await pickAction(/Generic Webhook/, 'webhook');
    await panel().getByRole('button', { name: 'Test State A action' }).click();
    // A webhook without its address cannot be sent.
    await panel().getByText('No URL is set for this button').waitFor();

    await panel().getByRole('button', { name: 'Action type' }).click();
    await page.getByPlaceholder('Search actions...').fill('youtube');
    // Pressed as a user would, though it does not take the press.
    await page.getByRole('option', { name: /YouTube/ }).click({ force: true });
    expect(await page.getByRole('listbox', { name: 'Action types' }).isVisible()).toBe(true);
    await shot('picker_pending');
    await page.getByPlaceholder('Search actions...').press('Escape');
    expect(await page.getByRole('listbox', { name: 'Action types' }).count()).toBe(0);
    expect((await placements()).Next.button.action).toBe('webhook');
  });

  it('edits two selected buttons together', async () => {
    await select('Other');
    await select('Next', ['Control']);
    const batch = page.getByRole('region', { name: 'Batch editor — 2 buttons selected' });
    await batch.waitFor();
    // However soon the Ctrl click came after the first click, that click's open never fires after it.
    await clickDelayOver(page);
    expect(await (await onCanvas('Other')).getAttribute('aria-selected')).toBe('true');
    expect(await (await onCanvas('Next')).getAttribute('aria-selected')).toBe('true');
    expect(await batch.getByLabel('Batch Y %').inputValue()).toBe('10.0');
    expect(await batch.getByLabel('Batch X %').getAttribute('placeholder')).toBe('Mixed');
    await batch.getByLabel('Batch H %').fill('150');
    await expect.poll(async () => Object.values(await placements()).map((p) => p.size.height), SETTLED).toEqual([100, 100]);
    await shot('batch');
    expect(problems).toEqual([]);
  });
});
