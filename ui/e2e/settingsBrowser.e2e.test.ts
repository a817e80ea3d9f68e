// The settings screen in a plain browser (en-US), outside the shell: the version
// it cannot know, the folder fields without a folder picker, the backup time in
// 24 hours, and a backup run that failed.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { missingPart, openUi, startStack, type Stack } from './harness';

describe.skipIf(missingPart() !== null)('the settings screen in a plain en-US browser', () => {
  let s: Stack;
  let scratch: string;
  beforeAll(async () => {
    s = await startStack({ name: 'settings-browser', chromiumArgs: ['--lang=en-US'] });
    scratch = mkdtempSync(path.join(os.tmpdir(), 'vantel-e2e-settings-browser-'));
  });
  afterAll(async () => {
    await s?.stop();
    rmSync(scratch, { recursive: true, force: true });
  });

  const tab = (key: string) => s.page.locator(`[data-settings-tab="${key}"]`).click();
  const scheduleForm = async () => {
    await openUi(s.page, '/settings');
    await tab('data');
    await s.page.getByRole('button', { name: /Schedule Automatic Backups/ }).click();
    const form = s.page.getByRole('form', { name: 'Backup schedule configuration' });
    await form.waitFor();
    return form;
  };

  it('reads the version as "unknown" on the About tab', async () => {
    await s.page.setViewportSize({ width: 1024, height: 700 });
    await openUi(s.page, '/settings');
    expect(await s.page.evaluate(() => navigator.language)).toBe('en-US');
    await tab('about');
    const version = s.page.getByText('Version', { exact: true }).locator('..');
    await version.getByText('unknown', { exact: true }).waitFor();
    expect(await s.page.getByRole('button', { name: 'Check for Updates' }).count()).toBe(0);
  });

  it('offers Browse on the backup folder and on the repositories card, and both say to paste the path', async () => {
    const hint = 'Folder picker unavailable here — paste the path instead.';
    const form = await scheduleForm();
    await form.getByRole('button', { name: 'Browse for backup folder' }).click();
    expect(await form.getByRole('alert').textContent()).toBe(hint);

    await tab('integrations');
    const repos = s.page.getByRole('form', { name: 'Add a repository' });
    await s.page.getByRole('region', { name: 'Developer' }).getByRole('button').first().click();
    await repos.getByRole('button', { name: 'Browse for a repository folder' }).click();
    expect(await repos.getByRole('alert').textContent()).toBe(hint);
  });

  it('shows the backup time in 24 hours, with no AM or PM', async () => {
    const form = await scheduleForm();
    const time = form.getByLabel('Backup time in 24-hour format');
    expect(await time.inputValue()).toBe('03:00');
    await time.fill('15:30');
    expect(await time.inputValue()).toBe('15:30');
    // What the field shows, as the browser tells assistive technology.
    const cdp = await s.page.context().newCDPSession(s.page);
    const { nodes } = (await cdp.send('Accessibility.getFullAXTree')) as { nodes: { name?: { value?: unknown } }[] };
    await cdp.detach();
    const names = nodes.map((n) => String(n.name?.value ?? ''));
    expect(names.filter((n) => /AM\/PM|\bPM\b|\bAM\b/.test(n))).toEqual([]);
    await s.shot('settings_backup_time_en_us');
  });

  it('tells in words what failed in a backup run', async () => {
    // A file stands where the backup folder's parent should be.
    const file = path.join(scratch, 'not-a-folder');
    writeFileSync(file, 'x');
    const form = await scheduleForm();
    await form.getByLabel('Absolute path to backup folder').fill(path.join(file, 'Backups'));
    await form.getByRole('button', { name: 'Create backup schedule' }).click();
    await s.page.getByText('Vantel Automatic Backup is scheduled').waitFor();

    // The stand-in's clock moves to a second before the next 03:00; the run fails.
    const now = new Date();
    let due = new Date(now.getFullYear(), now.getMonth(), now.getDate(), 3, 0, 0).getTime();
    if (due <= Date.now()) due = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1, 3, 0, 0).getTime();
    expect((await s.control('clock', { offsetMs: due - Date.now() - 1000 })).success).toBe(true);
    // The card asks for the status when it opens: open it again until the run has a result.
    const result = s.page.getByText('Last result', { exact: true });
    await expect
      .poll(
        async () => {
          await s.page.reload();
          await tab('data');
          await s.page.getByRole('button', { name: /Schedule Automatic Backups/ }).click();
          await s.page.getByText('Vantel Automatic Backup is scheduled').waitFor();
          return result.count();
        },
        { timeout: 30000 },
      )
      .toBe(1);
    const shown = (await result.locator('xpath=following-sibling::dd[1]').textContent())?.trim() ?? '';
    expect(shown).not.toBe('');
    expect(shown).not.toMatch(/\bE[A-Z]{3,}\b|mkdir/);
    await s.shot('settings_backup_failed_run');
  });
});
