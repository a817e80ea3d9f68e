// The profile dialog in Chromium against the real backend, as a new user meets
// it: a name far too long is refused with its length, not cut; a create while
// the backend is away fails inside the dialog, which keeps what was typed, and
// goes through once the backend is back; a relative repository path is refused
// before anything is sent.
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { UNREACHABLE_MESSAGE } from '../core/link/BackendLink';
import { missingPart, openUi, screenshotDir, startStack, type Stack } from './harness';

// The link waits up to 15 s for the backend before a request fails.
const LINK_WAIT = { timeout: 40000 };

let stack: Stack;
let page: Page;
const problems: string[] = [];

async function shot(name: string): Promise<void> {
  await page.screenshot({ path: path.join(screenshotDir(), `chromium_dialogs_${name}.png`) });
}

async function profileNames(): Promise<string[]> {
  return ((await stack.request('profile:list', {})).profiles as { name: string }[]).map((p) => p.name);
}

describe.skipIf(missingPart() !== null)('dialogs in Chromium', () => {
  beforeAll(async () => {
    stack = await startStack({ name: 'dialogs' });
    page = stack.page;
    page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
  });
  afterAll(async () => {
    await stack?.stop();
  });

  it('refuses a 5,000-character name with its length, and creates once it is short enough', async () => {
    await openUi(page, '/profiles');
    await page.getByText('No profiles yet.').waitFor();
    await page.getByRole('button', { name: /Create Profile/ }).click();
    const dialog = page.getByRole('dialog', { name: 'Create Profile' });
    const name = dialog.getByPlaceholder('My Profile');
    await dialog.getByText('Up to 100 characters.').waitFor();
    await name.fill('Stream '.repeat(714) + 'ab');
    await dialog.getByRole('alert').getByText('Up to 100 characters: this has 5000.').waitFor();
    expect(await name.inputValue()).toHaveLength(5000);
    expect(await dialog.getByRole('button', { name: 'Create' }).isDisabled()).toBe(true);
    await name.press('Enter');
    await shot('name_too_long');
    expect(await profileNames()).toEqual([]);

    await name.fill('Night Show');
    await dialog.getByRole('button', { name: 'Create' }).click();
    await dialog.waitFor({ state: 'detached' });
    await expect.poll(profileNames).toEqual(['Night Show']);
  });

  it('shows a create that fails while the backend is away inside the dialog, which keeps the input for a second try', async () => {
    await page.getByRole('button', { name: /Create Profile/ }).click();
    const dialog = page.getByRole('dialog', { name: 'Create Profile' });
    await dialog.getByPlaceholder('My Profile').fill('Late Show');
    await dialog.getByPlaceholder('Optional description...').fill('After midnight');
    await stack.stopBackend();
    await dialog.getByRole('button', { name: 'Create' }).click();
    await dialog.getByRole('button', { name: 'Saving...' }).waitFor();
    // The root tells of the lost backend meanwhile; the user puts that aside and is back at the dialog.
    await page.getByText('Backend Failed to Start').waitFor(LINK_WAIT);
    await page.getByRole('button', { name: 'Dismiss' }).click();
    const failure = dialog.getByRole('alert');
    await failure.waitFor(LINK_WAIT);
    expect(await failure.textContent()).toBe(UNREACHABLE_MESSAGE);
    expect(await dialog.getByRole('button', { name: 'Create' }).isEnabled()).toBe(true);
    // In front of everything: the dialog's own text is what the user sees.
    const box = (await failure.boundingBox())!;
    expect(await page.evaluate(([x, y]) => document.elementFromPoint(x, y)?.closest('[role="dialog"]') !== null, [box.x + box.width / 2, box.y + box.height / 2])).toBe(true);
    expect(await dialog.getByPlaceholder('My Profile').inputValue()).toBe('Late Show');
    expect(await dialog.getByPlaceholder('Optional description...').inputValue()).toBe('After midnight');
    await shot('create_during_outage');

    await stack.restartBackend();
    await page.getByText('Connected').first().waitFor(LINK_WAIT);
    await dialog.getByRole('button', { name: 'Create' }).click();
    await dialog.waitFor({ state: 'detached', ...LINK_WAIT });
    await expect.poll(profileNames).toEqual(['Night Show', 'Late Show']);
    expect(problems).toEqual([]);
  });

  it('refuses a relative repository path before anything is sent', async () => {
    await openUi(page, '/settings?integration=git');
    const form = page.getByRole('form', { name: 'Add a repository' });
    await form.waitFor({ timeout: 30000 });
    await form.getByLabel('Repository display name').fill('Game');
    await form.getByLabel('Absolute path to the repository on disk').fill('relative/path');
    await form.getByRole('button', { name: 'Add this repository to the registered list' }).click();
    await form.getByRole('alert').getByText('The folder path must be absolute, such as C:\\Code\\my-project or /home/user/my-project').waitFor();
    expect((await stack.request('repos:list', {})).repos).toEqual([]);
    await shot('relative_repo_path');
    await form.getByLabel('Absolute path to the repository on disk').fill('/home/ann/game');
    await form.getByRole('button', { name: 'Add this repository to the registered list' }).click();
    await expect.poll(async () => ((await stack.request('repos:list', {})).repos as { path: string }[]).map((r) => r.path)).toEqual(['/home/ann/game']);
    expect(problems).toEqual([]);
  });
});
