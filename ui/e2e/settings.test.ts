// The settings screen in Chromium against the real backend.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { UI_ORIGIN } from './localhostProxy';
import { missingPart, openUi, startStack, type Stack } from './harness';

describe.skipIf(missingPart() !== null)('the settings screen in Chromium', () => {
  let s: Stack;
  beforeAll(async () => {
    s = await startStack({ name: 'settings' });
  });
  afterAll(async () => s?.stop());

  const row = (key: string) => s.page.locator(`[data-integration="${key}"]`);

  it('"/settings?integration=obs" opens the Integrations tab, the Streaming group and the OBS row at the top of the pane', async () => {
    await s.page.setViewportSize({ width: 1280, height: 800 });
    await openUi(s.page, '/settings?integration=obs');
    await row('obs').getByRole('button', { name: 'Connect to OBS' }).waitFor({ timeout: 30000 });
    expect(await s.page.locator('[data-settings-tab="integrations"]').getAttribute('aria-current')).toBe('page');
    expect(await s.page.getByRole('region', { name: 'Streaming' }).getByRole('button').first().getAttribute('aria-expanded')).toBe('true');
    expect(await s.page.getByRole('region', { name: 'Media' }).getByRole('button').first().getAttribute('aria-expanded')).toBe('false');
    expect(await row('streamerbot').locator('button').first().getAttribute('aria-expanded')).toBe('false');
    // The smooth scroll ends with the row's top at the pane's top.
    await s.page.waitForFunction(() => {
      const target = document.querySelector('[data-integration="obs"]');
      const pane = target?.closest('.overflow-y-auto');
      if (!target || !pane) return false;
      return Math.abs(target.getBoundingClientRect().top - pane.getBoundingClientRect().top) < 2;
    });
    await s.shot('settings_obs_opened');
  });

  it('connects OBS against a scripted answer and reads "Connected to OBS (...)"', async () => {
    await s.script(
      'obs:connect',
      { success: true, scenes: ['Intro', 'Live', 'BRB', 'Outro'], inputs: [], profiles: ['Main'], transitions: [] },
      true,
    );
    await row('obs').getByLabel('Password (optional)').fill('studio-secret');
    await row('obs').getByRole('button', { name: 'Connect to OBS' }).click();
    await row('obs').getByText('Connected to OBS (4 scenes)').waitFor();
    expect(await row('obs').getByRole('button', { name: 'Disconnect' }).isVisible()).toBe(true);
    // The dot and the banner follow the status push, which may come a moment after the answer.
    await expect.poll(() => row('obs').locator('[data-status]').getAttribute('data-status'), { timeout: 10000 }).toBe('connected');
    await s.page.getByText('OBS Studio connected').waitFor({ timeout: 10000 });
    await s.shot('settings_obs_connected');

    // The backend answers disconnects; the row goes back to its fields.
    await row('obs').getByRole('button', { name: 'Disconnect' }).click();
    await row('obs').getByRole('button', { name: 'Connect to OBS' }).waitFor();
    await expect.poll(() => row('obs').locator('[data-status]').getAttribute('data-status'), { timeout: 10000 }).toBe('disconnected');
  });

  it('shows a played sign-in, keeps it when the screen is opened again, and shows a refused disconnect', async () => {
    await s.push('twitch:auth-status', { authenticated: true, userLogin: 'pilot_ava', userDisplayName: 'Pilot Ava' });
    await s.push('integration:status', { key: 'twitch', label: 'Twitch', state: 'connected' });
    await s.page.goto(`${UI_ORIGIN}/settings?integration=twitch`);
    await row('twitch').getByText('Pilot Ava').waitFor({ timeout: 30000 });
    expect(await row('twitch').locator('[data-status]').getAttribute('data-status')).toBe('connected');

    await s.script('twitch:disconnect', { success: false, error: 'Twitch did not answer' }, true);
    await row('twitch').getByRole('button', { name: 'Disconnect Twitch' }).click();
    await row('twitch').getByText('Twitch did not answer').waitFor();
    expect(await row('twitch').getByText('Pilot Ava').isVisible()).toBe(true);

    await row('twitch').getByRole('button', { name: 'Disconnect Twitch' }).click();
    await row('twitch').getByRole('button', { name: 'Connect with Twitch' }).waitFor();
    await row('twitch').getByRole('button', { name: 'Connect with Twitch' }).click();
    await row('twitch').getByText('Twitch sign-in is not available: this backend reaches no outside service').waitFor();
  });

  it('keeps a Twitch sign-in pushed as the screen opens when the status map comes in after it', async () => {
    await s.page.goto(`${UI_ORIGIN}/settings?integration=twitch`);
    await row('twitch').getByRole('button', { name: 'Connect with Twitch' }).waitFor({ timeout: 30000 });
    await s.push('twitch:auth-status', { authenticated: true, userLogin: 'ada' });
    await s.push('kick:auth-status', { authenticated: true, username: 'kira' });
    await row('twitch').getByText('@ada', { exact: true }).waitFor();
    // The status map, fetched again a few seconds into every start, still calls Twitch disconnected;
    // OBS's "connecting" in it shows when it has been taken in.
    await s.script('integration:get-all-status', {
      obs: { key: 'obs', label: 'OBS Studio', state: 'connecting' },
      twitch: { key: 'twitch', label: 'Twitch', state: 'disconnected' },
      kick: { key: 'kick', label: 'Kick', state: 'disconnected' },
    });
    await expect.poll(() => row('obs').locator('[data-status]').getAttribute('data-status'), { timeout: 15000 }).toBe('connecting');
    expect(await row('twitch').getByText('@ada', { exact: true }).isVisible()).toBe(true);
    expect(await row('twitch').getByRole('button', { name: 'Disconnect Twitch' }).isVisible()).toBe(true);
    expect(await row('twitch').locator('[data-status]').getAttribute('data-status')).toBe('connected');
    expect(await row('kick').locator('[data-status]').getAttribute('data-status')).toBe('connected');
    await s.control('unscript', { event: 'integration:get-all-status' });
  });
});
