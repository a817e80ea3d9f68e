import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeChannel } from '../../test/fakeChannel';
import { CONNECTED_FLAGS, IntegrationStatusStore } from './IntegrationStatusStore';
import { SettingsStore } from './SettingsStore';

function setup(bootPoll = false) {
  const ch = new FakeChannel();
  const store = new IntegrationStatusStore({ channel: ch, bootPoll });
  const settings = new SettingsStore({ storage: null, credentials: null, link: ch, integrations: store });
  settings.load();
  store.start();
  return { ch, settings, store };
}

afterEach(() => {
  vi.useRealTimers();
});

describe('mirroring states into the connected flags', () => {
  const steps: { push: { key: string; state: string }; flag: string; value: boolean }[] = [
    { push: { key: 'obs', state: 'connected' }, flag: 'obsConnected', value: true },
    { push: { key: 'obs', state: 'reconnecting' }, flag: 'obsConnected', value: false },
    { push: { key: 'obs', state: 'connected' }, flag: 'obsConnected', value: true },
    { push: { key: 'obs', state: 'failed' }, flag: 'obsConnected', value: false },
    { push: { key: 'twitch', state: 'connected' }, flag: 'twitchAuthenticated', value: true },
    { push: { key: 'streamerbot', state: 'connected' }, flag: 'sbConnected', value: true },
    { push: { key: 'streamerbot', state: 'disconnected' }, flag: 'sbConnected', value: false },
  ];

  it('follows a sequence of "integration:status" pushes', () => {
    const { ch, settings } = setup();
    for (const { push, flag, value } of steps) {
      ch.push('integration:status', push);
      expect(settings.getSetting(flag as 'obsConnected'), `${push.key} ${push.state}`).toBe(value);
    }
  });

  it('every mirrored flag is a real setting', () => {
    const { ch, settings } = setup();
    const all = Object.fromEntries(Object.keys(CONNECTED_FLAGS).map((key) => [key, { key, state: 'connected' }]));
    ch.push('integration:all-status', all);
    for (const flag of Object.values(CONNECTED_FLAGS)) expect(settings.getSetting(flag as 'obsConnected'), flag).toBe(true);
    ch.push('integration:all-status', {});
    for (const flag of Object.values(CONNECTED_FLAGS)) expect(settings.getSetting(flag as 'obsConnected'), flag).toBe(false);
  });

  it('writes a flag only when it changes', () => {
    const { ch, store, settings } = setup();
    const writes: Array<[string, boolean]> = [];
    store.onConnectedFlagChange((key, connected) => writes.push([key, connected]));
    let settingsChanges = 0;
    settings.addChangeListener(() => settingsChanges++);
    ch.push('integration:status', { key: 'hue', state: 'connected' });
    ch.push('integration:status', { key: 'hue', state: 'connected' });
    ch.push('integration:status', { key: 'lore', state: 'connected' });
    expect(writes).toEqual([['hue', true]]);
    expect(settings.getSetting('hueConnected')).toBe(true);
    expect(settingsChanges).toBe(1);
  });

  it('a flag set through the settings record is the one the status store holds', () => {
    const { ch, store, settings } = setup();
    settings.updateOBSStatus({ connected: true });
    expect(store.getConnectedFlag('obs')).toBe(true);
    ch.push('integration:status', { key: 'obs', state: 'failed' });
    expect(settings.getSettings().obsConnected).toBe(false);
  });

  it('ignores a status without a key and a map that is not an object', () => {
    const { ch, store } = setup();
    ch.push('integration:status', { key: 'obs', state: 'connected' });
    ch.push('integration:status', { state: 'failed' });
    ch.push('integration:all-status', 'oops');
    expect(store.getState('obs')).toBe('connected');
  });
});

describe('reading states', () => {
  it('gives "disconnected" for an integration with no status', () => {
    const { store } = setup();
    expect(store.getState('lore')).toBe('disconnected');
    expect(store.isConnected('lore')).toBe(false);
    expect(store.getStatus('lore')).toBeNull();
  });

  it.each([
    [['obs_action', 'webhook', 'obs_action'], ['obs']],
    [['twitch_action', 'obs_action', 'lore_action'], ['twitch', 'obs']],
    [['webhook', 'unknown_action'], []],
  ])('integrations for actions %j', (actions, keys) => {
    const { ch, store } = setup();
    ch.push('integration:all-status', {
      obs: { key: 'obs', label: 'OBS', state: 'connected' },
      twitch: { key: 'twitch', label: 'Twitch', state: 'failed' },
    });
    expect(store.getIntegrationsForActions(actions).map((s) => s.key)).toEqual(keys);
  });

  it('getAllStatuses hands out a copy', () => {
    const { ch, store } = setup();
    ch.push('integration:status', { key: 'obs', state: 'connected' });
    delete store.getAllStatuses().obs;
    expect(store.getState('obs')).toBe('connected');
  });
});

describe('requests', () => {
  beforeEach(() => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
  });

  it('refresh replaces the map with the acknowledgement and mirrors it', async () => {
    const { ch, store, settings } = setup();
    ch.push('integration:status', { key: 'obs', state: 'connected' });
    ch.answer('integration:get-all-status', { spotify: { key: 'spotify', label: 'Spotify', state: 'connected' } });
    await store.refresh();
    expect(store.getState('obs')).toBe('disconnected');
    expect(settings.getSetting('obsConnected')).toBe(false);
    expect(settings.getSetting('spotifyConnected')).toBe(true);
  });

  it('connect and disconnect turn a link failure into a refused acknowledgement', async () => {
    const { ch, store } = setup();
    expect(await store.connect('obs', { host: 'localhost' })).toEqual({ success: false, error: "Command 'integration:connect' timed out" });
    ch.answer('integration:disconnect', { success: false, error: 'Not connected' });
    expect(await store.disconnect('obs')).toEqual({ success: false, error: 'Not connected' });
    ch.answer('integration:connect', { success: true, state: 'connecting' });
    expect(await store.connect('obs', {})).toEqual({ success: true, state: 'connecting' });
    expect(ch.sent.at(-1)).toEqual({ event: 'integration:connect', payload: { key: 'obs', config: {} } });
  });

  it('the boot poll refreshes every 5 s, 12 times, failures included', async () => {
    vi.useFakeTimers();
    const { ch } = setup(true);
    let calls = 0;
    ch.answer('integration:get-all-status', () => {
      calls += 1;
      if (calls % 2) throw new Error('not yet');
      return { obs: { key: 'obs', state: 'connected' } };
    });
    await vi.advanceTimersByTimeAsync(4999);
    expect(calls).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(calls).toBe(1);
    await vi.advanceTimersByTimeAsync(55000);
    expect(calls).toBe(12);
    await vi.advanceTimersByTimeAsync(60000);
    expect(calls).toBe(12);
  });
});
