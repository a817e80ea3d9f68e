// The Appearance, Account and Data tabs in Chromium against the real backend: a theme
// file out and in, the configuration exported, changed and imported back with
// choices, and a scheduled backup that imports again.
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { missingPart, openUi, startStack, type Stack } from './harness';

describe.skipIf(missingPart() !== null)('the settings tabs of the configuration in Chromium', () => {
  let s: Stack;
  let downloads: string;
  beforeAll(async () => {
    s = await startStack({ name: 'settings-data' });
    downloads = mkdtempSync(path.join(os.tmpdir(), 'vantel-e2e-downloads-'));
  });
  afterAll(async () => {
    await s?.stop();
    rmSync(downloads, { recursive: true, force: true });
  });

  const tab = async (key: string) => {
    await s.page.locator(`[data-settings-tab="${key}"]`).click();
  };

  async function download(click: () => Promise<void>): Promise<{ name: string; file: string }> {
    const [event] = await Promise.all([s.page.waitForEvent('download'), click()]);
    const file = path.join(downloads, event.suggestedFilename());
    await event.saveAs(file);
    return { name: event.suggestedFilename(), file };
  }

  it('saves the look as a custom theme, exports its file and imports it again', async () => {
    await s.page.setViewportSize({ width: 800, height: 600 });
    await openUi(s.page, '/settings');
    await tab('appearance');
    const accent = s.page.locator('[data-token="--accent"] input:not([type="color"])');
    await accent.fill('#12ab34');
    await s.page.getByText('1 override active').waitFor();
    await s.page.getByRole('button', { name: 'Save Current as Custom' }).click();
    await s.page.getByPlaceholder('Theme name...').fill('Night Owl!');
    await s.page.getByPlaceholder('Theme name...').press('Enter');
    await s.page.getByRole('button', { name: 'Export Night Owl!' }).waitFor();
    const rootAccent = () => s.page.evaluate(() => document.documentElement.style.getPropertyValue('--accent'));
    expect(await rootAccent()).toBe('#12ab34');
    await s.shot('settings_appearance_800');

    const saved = await download(() => s.page.getByRole('button', { name: 'Export Night Owl!' }).click());
    expect(saved.name).toBe('custom-night-owl.vantel-theme.json');
    const text = readFileSync(saved.file, 'utf8');
    const theme = JSON.parse(text);
    expect(theme.name).toBe('Night Owl!');
    expect(theme.tokens['--accent']).toBe('#12ab34');
    expect(text).toBe(JSON.stringify(theme, null, 2));

    await s.page.getByRole('button', { name: 'Delete Night Owl!' }).click();
    await s.page.getByRole('button', { name: 'Export Night Owl!' }).waitFor({ state: 'detached' });
    expect(await rootAccent()).toBe('#D4A017');
    await s.page.getByLabel('Theme file to import').setInputFiles(saved.file);
    await s.page.getByRole('button', { name: 'Export Night Owl!' }).waitFor();
    await s.page.waitForFunction(() => document.documentElement.style.getPropertyValue('--accent') === '#12ab34');
    // The theme survives a reload.
    await s.page.reload();
    await tab('appearance');
    await s.page.getByRole('button', { name: 'Export Night Owl!' }).waitFor();
  });

  it('shows the Account tab signed out, and a sign-in that cannot reach the service', async () => {
    await tab('account');
    await s.page.getByRole('button', { name: 'Sign in with Google' }).click();
    await s.page.getByRole('alert').waitFor();
    expect(await s.page.getByRole('alert').textContent()).toBe('Auth service unavailable — try again later');
    expect(await s.page.getByRole('button', { name: 'Sign in with Google' }).isEnabled()).toBe(true);
    await s.shot('settings_account_800');
  });

  it('exports the configuration, and an import with overwrite and skip choices brings back exactly what was chosen', async () => {
    const stream = await s.request('profile:create', { name: 'Stream' });
    const gaming = await s.request('profile:create', { name: 'Gaming' });
    if (!stream.success || !gaming.success) throw new Error('profiles were not made');
    const main = await s.request('page:create', { profileId: stream.profile.id, name: 'Main' });
    const extra = await s.request('page:create', { profileId: stream.profile.id, name: 'Extra' });
    if (!main.success || !extra.success) throw new Error('pages were not made');

    await s.page.setViewportSize({ width: 1280, height: 800 });
    await tab('data');
    const exported = await download(() => s.page.getByRole('button', { name: 'Export Vantel bundle as a .zip file' }).click());
    expect(exported.name).toMatch(/^vantel-export-\d{4}-\d{2}-\d{2}\.zip$/);
    await s.page.getByText('Bundle exported successfully.').waitFor();

    // After the export: both profiles renamed, a page deleted.
    await s.request('profile:update', { profileId: stream.profile.id, name: 'Stream (renamed)' });
    await s.request('profile:update', { profileId: gaming.profile.id, name: 'Gaming (renamed)' });
    await s.request('page:delete', { pageId: extra.page.id });

    await s.page.locator('input[type="file"][accept=".zip"]').setInputFiles(exported.file);
    const confirming = s.page.getByRole('group', { name: 'Import conflict resolution' });
    await confirming.waitFor();
    await s.page.getByText(/Vantel v[\d.]+ • 2 profiles, 2 pages, 0 buttons, 0 packs/).waitFor();
    await confirming.getByLabel('Skip').check();
    await confirming.getByLabel('Action for Stream', { exact: true }).selectOption('overwrite');
    expect(await s.page.getByRole('button', { name: /^Apply import/ }).textContent()).toContain('Import (2 items)');
    await s.shot('settings_data_confirming');
    await s.page.getByRole('button', { name: /^Apply import/ }).click();
    await s.page.getByRole('alertdialog').getByText('Confirm Overwrite').waitFor();
    await s.page.getByRole('button', { name: 'Overwrite & Import' }).click();
    await s.page.getByText('Import complete').waitFor();
    await s.page.getByText('Imported 2 items, skipped 2 (already up to date).').waitFor();

    const profiles = await s.request('profile:list', {});
    if (!profiles.success) throw new Error(profiles.error);
    expect(profiles.profiles.map((p) => p.name).sort()).toEqual(['Gaming (renamed)', 'Stream']);
    const pages = await s.request('page:list', { profileId: stream.profile.id });
    if (!pages.success) throw new Error(pages.error);
    expect(pages.pages.map((p) => p.name).sort()).toEqual(['Extra', 'Main']);
    await s.page.getByRole('button', { name: 'Close' }).click();
  });

  it('runs a backup at its time into the folder, and the backup imports again', async () => {
    const folder = mkdtempSync(path.join(os.tmpdir(), 'vantel-e2e-backups-'));
    try {
      await s.page.setViewportSize({ width: 800, height: 600 });
      await s.page.getByRole('button', { name: /Schedule Automatic Backups/ }).click();
      const form = s.page.getByRole('form', { name: 'Backup schedule configuration' });
      await form.waitFor();
      await form.getByLabel('Absolute path to backup folder').fill(folder);
      await form.getByLabel('Backup time in 24-hour format').fill('03:00');
      await form.getByRole('button', { name: 'Create backup schedule' }).click();
      await s.page.getByText('Vantel Automatic Backup is scheduled').waitFor();
      await s.page.getByText('Daily at 03:00').waitFor();
      await s.shot('settings_data_schedule_800');

      // The stand-in's clock moves to a second before the next 03:00.
      const now = new Date();
      let due = new Date(now.getFullYear(), now.getMonth(), now.getDate(), 3, 0, 0).getTime();
      if (due <= Date.now()) due = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1, 3, 0, 0).getTime();
      const moved = await s.control('clock', { offsetMs: due - Date.now() - 1000 });
      expect(moved.success).toBe(true);
      await expect.poll(() => readdirSync(folder).filter((n) => n.endsWith('.zip')), { timeout: 15000 }).toHaveLength(1);
      const backup = path.join(folder, readdirSync(folder).find((n) => n.endsWith('.zip'))!);

      await s.page.locator('input[type="file"][accept=".zip"]').setInputFiles(backup);
      const confirming = s.page.getByRole('group', { name: 'Import conflict resolution' });
      await confirming.waitFor();
      // Nothing differs: the groups start folded and the import would write nothing.
      expect((await s.page.getByRole('button', { name: /^Apply import/ }).textContent())?.trim()).toBe('Import');
      await confirming.getByRole('region', { name: 'Profiles' }).getByRole('button').click();
      expect(await confirming.getByText('identical — no change').count()).toBe(2);
      await s.page.getByRole('button', { name: 'Cancel import' }).click();

      await s.page.getByRole('button', { name: 'Remove backup schedule' }).click();
      await s.page.getByRole('button', { name: 'Confirm removal of backup schedule' }).click();
      await s.page.getByText('Backup schedule removed.').waitFor();
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });
});
