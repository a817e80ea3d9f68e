import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installBridge } from '../../../test/fakeBridge';
import { buildStores, renderWithStores, type TestStores } from '../../../test/renderWithStores';
import { SettingsScreen } from '../SettingsScreen';

afterEach(() => {
  cleanup();
  delete (globalThis as Record<string, unknown>).__VANTEL_BRIDGE__;
  vi.useRealTimers();
});

function openTab(key: string, prepare: (t: TestStores) => void = () => {}) {
  const built = buildStores();
  built.channel.answer('repos:list', { success: true, repos: [], activeRepoId: null });
  prepare(built);
  const openLink = vi.fn();
  renderWithStores(<SettingsScreen connectionStatus="connected" channel={built.channel} openLink={openLink} />, {
    route: `/settings?integration=${key}`,
    with: built,
  });
  return { ...built, openLink };
}

const row = (key: string) => document.querySelector(`[data-integration="${key}"]`) as HTMLElement;
const dot = (key: string) => row(key).querySelector('[data-status]')?.getAttribute('data-status');
const inRow = (key: string) => within(row(key));
const flush = () => act(() => new Promise((r) => setTimeout(r, 0)));

describe('rows and groups', () => {
  it('sums up a group and marks a row the store reports failed, even while it believes itself connected', async () => {
    const { channel, stores } = openTab('kick', ({ stores }) => stores.integrationStatusStore.start());
    act(() => {
      stores.settingsStore.updateOBSStatus({ connected: true });
      channel.push('twitch:auth-status', { authenticated: true, userLogin: 'pilot' });
      channel.push('kick:auth-status', { authenticated: true, username: 'kicker' });
    });
    const streaming = screen.getByRole('region', { name: 'Streaming' });
    expect(within(streaming).getByText('OBS Studio, Twitch connected · 1 more')).toBeTruthy();
    expect(within(streaming).getByText('5')).toBeTruthy();
    expect(within(screen.getByRole('region', { name: 'Media' })).getByText('None connected')).toBeTruthy();

    act(() => channel.push('integration:status', { key: 'kick', label: 'Kick', state: 'failed' }));
    expect(dot('kick')).toBe('failed');
    expect(inRow('kick').getByText('Connection failed')).toBeTruthy();
    expect(inRow('kick').getByText('kicker')).toBeTruthy();
    act(() => channel.push('integration:status', { key: 'obs', label: 'OBS Studio', state: 'reconnecting' }));
    expect(dot('obs')).toBe('reconnecting');
    expect(inRow('obs').getByText('Reconnecting...')).toBeTruthy();
  });

  it('connects OBS against a scripted answer and greets it with the counts', async () => {
    const { channel } = openTab('obs', ({ channel }) =>
      channel.answer('obs:connect', { success: true, scenes: ['a', 'b', 'c', 'd'], profiles: ['x', 'y'], transitions: ['f', 'g', 'h'] }),
    );
    fireEvent.change(inRow('obs').getByLabelText('Password (optional)'), { target: { value: 'studio-secret' } });
    expect(inRow('obs').getByLabelText('Password (optional)').getAttribute('type')).toBe('password');
    fireEvent.click(inRow('obs').getByRole('button', { name: 'Connect to OBS' }));
    expect(await inRow('obs').findByText('Connected to OBS (4 scenes, 2 profiles, 3 transitions)')).toBeTruthy();
    expect(channel.sent.find((s) => s.event === 'obs:connect')?.payload).toEqual({ host: 'localhost', port: 4455, password: 'studio-secret' });
    expect(inRow('obs').getByRole('button', { name: 'Disconnect' })).toBeTruthy();
    expect(dot('obs')).toBe('connected');
  });

  it('a disconnect that fails is shown and the row stays connected', async () => {
    const { stores } = openTab('obs', ({ channel }) => channel.answer('obs:disconnect', { success: false, error: 'OBS did not answer' }));
    act(() => stores.settingsStore.updateOBSStatus({ connected: true }));
    fireEvent.click(inRow('obs').getByRole('button', { name: 'Disconnect' }));
    expect(await inRow('obs').findByText('OBS did not answer')).toBeTruthy();
    expect(dot('obs')).toBe('connected');
    expect(inRow('obs').getByText('Connected')).toBeTruthy();
  });

  it('Spotify cannot be connected before a Client ID is saved; Trovo never', async () => {
    openTab('spotify', ({ channel }) => channel.answer('spotify:set-client-id', { success: true, status: { clientIdSet: true } }));
    const connect = inRow('spotify').getByRole('button', { name: 'Connect with Spotify' });
    expect(connect).toHaveProperty('disabled', true);
    expect(inRow('spotify').getByText('Save your Spotify Client ID above before connecting.')).toBeTruthy();
    expect(inRow('spotify').getByRole('button', { name: 'Use your own Spotify app (required)' }).getAttribute('aria-expanded')).toBe('true');
    fireEvent.change(inRow('spotify').getByLabelText('Spotify Client ID'), { target: { value: '0123456789abcdef0123456789abcdef' } });
    fireEvent.click(inRow('spotify').getByRole('button', { name: 'Save Spotify Client ID' }));
    expect(await inRow('spotify').findByText('Client ID saved — now click Connect.')).toBeTruthy();
    expect(inRow('spotify').getByRole('button', { name: 'Connect with Spotify' })).toHaveProperty('disabled', false);

    fireEvent.click(within(screen.getByRole('region', { name: 'Streaming' })).getAllByRole('button')[0]);
    fireEvent.click(row('trovo').querySelector('button') as HTMLButtonElement);
    expect(inRow('trovo').getByRole('button', { name: 'Connect with Trovo' })).toHaveProperty('disabled', true);
  });

  it('signs in through the browser and shows the account card', async () => {
    const { channel, openLink } = openTab('twitch', ({ channel }) =>
      channel.answer('twitch:initiate-auth', { success: true, authUrl: 'https://id.twitch.example/authorize' }),
    );
    fireEvent.click(inRow('twitch').getByRole('button', { name: 'Connect with Twitch' }));
    expect(await inRow('twitch').findByRole('button', { name: 'Waiting for browser...' })).toHaveProperty('disabled', true);
    expect(openLink).toHaveBeenCalledWith('https://id.twitch.example/authorize');
    expect(dot('twitch')).toBe('connecting');
    act(() => channel.push('twitch:auth-status', { authenticated: true, userLogin: 'pilot', userDisplayName: 'Pilot Ava' }));
    expect(inRow('twitch').getByText('Pilot Ava')).toBeTruthy();
    expect(inRow('twitch').getByText('@pilot')).toBeTruthy();
    expect(inRow('twitch').getByText('Connected as @pilot')).toBeTruthy();
    expect(inRow('twitch').getByRole('button', { name: 'Disconnect Twitch' })).toBeTruthy();
  });

  it('shows a webhook with its token masked, also behind a trailing "/"', () => {
    const { channel } = openTab('discord');
    act(() => channel.push('discord:status', { connected: true, webhookUrl: 'https://discord.com/api/webhooks/42/t0ps3cret/' }));
    expect(inRow('discord').getByText('https://discord.com/api/webhooks/42/••••••••/')).toBeTruthy();
    expect(row('discord').textContent).not.toContain('t0ps3cret');
  });
});

describe('the automatic reconnection on the tab', () => {
  it('after giving up shows the failure with "Retry", and the row no longer says "Connected"', async () => {
    vi.useFakeTimers();
    const built = openTab('obs', ({ channel, stores }) => {
      stores.settingsStore.updateOBSStatus({ connected: true });
      channel.answer('obs:connect', { success: false, error: 'Connection refused' });
    });
    await act(() => vi.advanceTimersByTimeAsync(10000));
    const line = screen.getByText('Auto-connect failed for OBS Studio. Is the service running?');
    expect(built.channel.sent.filter((s) => s.event === 'obs:connect')).toHaveLength(3);
    expect(dot('obs')).toBe('disconnected');
    expect(inRow('obs').getByText('Not connected')).toBeTruthy();
    expect(inRow('obs').queryByText('Connected')).toBeNull();

    fireEvent.click(within(line).getByRole('button', { name: 'Retry' }));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(built.channel.sent.filter((s) => s.event === 'obs:connect')).toHaveLength(4);
    expect(screen.queryByText(/Auto-connect failed/)).toBeNull();
    expect(inRow('obs').getByText('Connection refused')).toBeTruthy();
  });
});

describe('the repositories card', () => {
  const repo = (id: string, label: string) => ({ id, label, path: `/work/${label}` });

  function openRepos(prepare: (t: TestStores) => void = () => {}) {
    const opened = openTab('git', prepare);
    return { ...opened, card: () => within(screen.getByRole('button', { name: /^Repositories/ }).parentElement as HTMLElement) };
  }

  it('adding the first repository makes it active; removing the active one moves it on', async () => {
    let listed = [repo('r1', 'game-client')];
    const { card, channel } = openRepos(({ channel }) => {
      channel.answer('repos:add', () => ({ success: true, repo: listed[0], repos: listed, activeRepoId: 'r1' }));
    });
    expect(await card().findByText('No repositories registered yet. Add one below.')).toBeTruthy();
    fireEvent.change(card().getByLabelText('Repository display name'), { target: { value: ' game-client ' } });
    fireEvent.change(card().getByLabelText('Absolute path to the repository on disk'), { target: { value: '/work/game-client' } });
    fireEvent.click(card().getByRole('button', { name: 'Add this repository to the registered list' }));
    expect(await card().findByText('game-client active')).toBeTruthy();
    expect(card().getByLabelText('This is the global active repository')).toBeTruthy();
    expect(channel.sent.find((s) => s.event === 'repos:add')?.payload).toEqual({ label: 'game-client', path: '/work/game-client' });
    // The form clears once the store's add has resolved, a turn after the list shows it.
    await waitFor(() => expect(card().getByLabelText('Repository display name')).toHaveProperty('value', ''));

    listed = [repo('r2', 'tools')];
    channel.answer('repos:add', { success: true, repo: listed[0] });
    channel.answer('repos:remove', { success: true });
    fireEvent.change(card().getByLabelText('Repository display name'), { target: { value: 'tools' } });
    fireEvent.change(card().getByLabelText('Absolute path to the repository on disk'), { target: { value: '/work/tools' } });
    fireEvent.click(card().getByRole('button', { name: 'Add this repository to the registered list' }));
    await card().findByText('tools');
    fireEvent.click(card().getByRole('button', { name: 'Remove repository game-client' }));
    expect(await card().findByText('tools active')).toBeTruthy();
    fireEvent.click(card().getByRole('button', { name: 'Remove repository tools' }));
    await flush();
    expect(card().queryByText(/ active$/)).toBeNull();
  });

  it.each(['relative/path', './game-client', 'C:game-client'])('refuses the relative path %s before anything is sent, and keeps what was typed', async (folder) => {
    const { card, channel } = openRepos();
    await card().findByText('No repositories registered yet. Add one below.');
    const path = card().getByLabelText('Absolute path to the repository on disk');
    fireEvent.change(card().getByLabelText('Repository display name'), { target: { value: 'Game' } });
    fireEvent.change(path, { target: { value: folder } });
    fireEvent.click(card().getByRole('button', { name: 'Add this repository to the registered list' }));
    expect((await card().findByRole('alert')).textContent).toBe('The folder path must be absolute, such as C:\\Code\\my-project or /home/user/my-project');
    expect(channel.sent.filter((s) => s.event === 'repos:add')).toEqual([]);
    expect(path).toHaveProperty('value', folder);
  });

  it('a picked folder fills the path, and the label only while it is empty', async () => {
    installBridge({ 'plugin:dialog|open': 'D:\\work\\game-client' });
    const { card } = openRepos();
    const label = card().getByLabelText('Repository display name');
    fireEvent.click(card().getByRole('button', { name: 'Browse for a repository folder' }));
    await flush();
    expect(label).toHaveProperty('value', 'game-client');
    expect(card().getByLabelText('Absolute path to the repository on disk')).toHaveProperty('value', 'D:\\work\\game-client');
    fireEvent.change(label, { target: { value: 'Client' } });
    fireEvent.click(card().getByRole('button', { name: 'Browse for a repository folder' }));
    await flush();
    expect(label).toHaveProperty('value', 'Client');
  });

  it('says when there is no picker, keeps "Add" off for blank fields and shows a failed load', async () => {
    const { card } = openRepos(({ channel }) => channel.answer('repos:list', { success: false, error: 'Records unreadable' }));
    expect(await card().findByText('Records unreadable')).toBeTruthy();
    fireEvent.click(card().getByRole('button', { name: 'Browse for a repository folder' }));
    expect(await card().findByText('Folder picker unavailable here — paste the path instead.')).toBeTruthy();
    fireEvent.change(card().getByLabelText('Repository display name'), { target: { value: 'x' } });
    fireEvent.change(card().getByLabelText('Absolute path to the repository on disk'), { target: { value: '   ' } });
    expect(card().getByRole('button', { name: 'Add this repository to the registered list' })).toHaveProperty('disabled', true);
  });
});
