import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { IntegrationKey } from '../../../protocol';
import { deferred, type FakeChannel } from '../../test/fakeChannel';
import { buildStores, type TestStores } from '../../test/renderWithStores';
import { twitchAccount } from './accounts';
import { ConnectionsModel } from './ConnectionsModel';

const STATUS_PUSHES = [
  'twitch:auth-status',
  'kick:auth-status',
  'trovo:auth-status',
  'reddit:auth-status',
  'spotify:auth-status',
  'youtube:auth-status',
  'eve:auth-status',
  'github:auth-status',
  'discord:status',
  'discordVoice:status',
  'bluesky:status',
  'govee:status',
  'hue:status',
  'voicemeeter:status',
  'jetbrains:status',
  'vscode:status',
];

interface Fixture extends TestStores {
  model: ConnectionsModel;
  opened: string[];
}

function fixture(prepare: (t: TestStores) => void = () => {}): Fixture {
  const built = buildStores();
  prepare(built);
  const opened: string[] = [];
  const model = new ConnectionsModel({
    channel: built.channel,
    settings: built.stores.settingsStore,
    integrations: built.stores.integrationStatusStore,
    openExternal: (url) => void opened.push(url),
  });
  return { ...built, model, opened };
}

const flush = () => new Promise((r) => setTimeout(r, 0));
const sent = (channel: FakeChannel, event: string) => channel.sent.filter((s) => s.event === event);

describe('opening and closing', () => {
  it('subscribes to every status push once, however often it opens, and asks for every status', () => {
    const { model, channel } = fixture();
    model.open();
    model.close();
    model.open();
    model.open();
    expect(STATUS_PUSHES.map((e) => channel.listenerCount(e))).toEqual(STATUS_PUSHES.map(() => 1));
    expect(channel.sentEvents().filter((e) => e.endsWith(':status')).length).toBe(2 * 17);
    model.close();
    expect(STATUS_PUSHES.map((e) => channel.listenerCount(e))).toEqual(STATUS_PUSHES.map(() => 0));
  });

  it('applies status answers without messages and leaves answers of an earlier opening alone', async () => {
    const twitch = deferred<Record<string, unknown>>();
    const { model, channel, stores } = fixture(({ channel }) => {
      channel.answer('twitch:status', () => twitch.promise);
      channel.answer('hue:status', { success: true, connected: true, bridgeIp: '10.0.0.2', lightCount: 3, groupCount: 1 });
      channel.answer('git:status', { success: true, gitAvailable: true, activeRepo: { label: 'Game' } });
    });
    model.open();
    await flush();
    expect(model.getView().hue).toMatchObject({ connected: true, bridgeIp: '10.0.0.2', lightCount: 3, message: null });
    expect(model.getView().git).toEqual({ available: true, activeRepo: 'Game' });
    expect(model.rowStatus('git')).toBe('connected');

    model.close();
    twitch.resolve({ success: true, authenticated: true, userLogin: 'late' });
    await flush();
    expect(stores.settingsStore.getSetting('twitchAuthenticated')).toBe(false);
    channel.push('hue:status', { connected: false });
    expect(model.getView().hue.connected).toBe(true);
  });
});

describe('connecting OBS', () => {
  it('stores the fields, sends them and reads the answer', async () => {
    const { model, channel, stores } = fixture(({ channel }) =>
      channel.answer('obs:connect', { success: true, scenes: ['A', 'B', 'C', 'D'], profiles: ['P'], transitions: [] }),
    );
    model.open();
    model.setField('obs', 'host', '192.168.1.9');
    model.setField('obs', 'port', '4456');
    model.setField('obs', 'password', 'pw');
    const connecting = model.flows.obs.connect();
    expect(model.rowStatus('obs')).toBe('connecting');
    await connecting;
    expect(sent(channel, 'obs:connect')[0].payload).toEqual({ host: '192.168.1.9', port: 4456, password: 'pw' });
    const s = stores.settingsStore.getSettings();
    expect([s.obsHost, s.obsPort, s.obsPassword, s.obsConnected, s.obsScenes]).toEqual(['192.168.1.9', 4456, 'pw', true, ['A', 'B', 'C', 'D']]);
    expect(model.getView().obs.message).toEqual({ type: 'success', text: 'Connected to OBS (4 scenes)' });
    expect(model.rowStatus('obs')).toBe('connected');
  });

  it.each([
    ['a refusal turns the flag off', { success: false, error: 'Authentication failed' }, 'Authentication failed', false],
    ['a refusal without a reason', { success: false }, 'Connection failed', false],
  ])('%s', async (_what, answer, text, connected) => {
    const { model, stores } = fixture(({ channel }) => channel.answer('obs:connect', answer));
    stores.settingsStore.updateOBSStatus({ connected: true });
    model.open();
    await model.flows.obs.connect();
    expect(model.getView().obs).toMatchObject({ pending: false, message: { type: 'error', text } });
    expect(stores.settingsStore.getSetting('obsConnected')).toBe(connected);
  });

  it('a failed request shows its text and leaves the stored status alone', async () => {
    const { model, stores } = fixture();
    stores.settingsStore.updateOBSStatus({ connected: true });
    model.open();
    await model.flows.obs.connect();
    expect(model.getView().obs.message).toEqual({ type: 'error', text: "Command 'obs:connect' timed out" });
    expect(stores.settingsStore.getSetting('obsConnected')).toBe(true);
  });

  it('refuses a port that is not one before sending anything', async () => {
    const { model, channel } = fixture();
    model.open();
    model.setField('obs', 'port', '99999');
    await model.flows.obs.connect();
    expect(sent(channel, 'obs:connect')).toEqual([]);
    expect(model.getView().obs.message?.type).toBe('error');
  });
});

describe('disconnecting', () => {
  type Case = [string, IntegrationKey, (f: Fixture) => void, (m: ConnectionsModel) => Promise<void>, string];
  const cases: Case[] = [
    ['OBS', 'obs', (f) => f.stores.settingsStore.updateOBSStatus({ connected: true }), (m) => m.flows.obs.disconnect(), 'obs:disconnect'],
    ['Twitch', 'twitch', (f) => f.channel.push('twitch:auth-status', { authenticated: true, userLogin: 'pilot' }), (m) => m.flows.twitch.disconnect(), 'twitch:disconnect'],
    ['Kick', 'kick', (f) => f.channel.push('kick:auth-status', { authenticated: true, username: 'k' }), (m) => m.flows.kick.disconnect(), 'kick:disconnect'],
    ['VoiceMeeter', 'voicemeeter', (f) => f.channel.push('voicemeeter:status', { connected: true }), (m) => m.flows.voicemeeter.disconnect(), 'integration:disconnect'],
    ['the Discord webhook', 'discord', (f) => f.channel.push('discord:status', { connected: true, webhookUrl: 'https://d/1/t' }), (m) => m.flows.discord.disconnectWebhook(), 'discord:disconnect'],
    ['Hue', 'hue', (f) => f.channel.push('hue:status', { connected: true, bridgeIp: '10.0.0.2' }), (m) => m.flows.hue.disconnect(), 'hue:disconnect'],
  ];

  it.each(cases)('%s: a refused disconnect is shown and the row stays connected', async (_name, key, connect, disconnect, event) => {
    const f = fixture((t) => t.channel.answer(event as never, { success: false, error: 'Backend busy' }));
    f.model.open();
    connect(f);
    expect(f.model.rowStatus(key)).toBe('connected');
    await disconnect(f.model);
    expect(f.model.rowStatus(key)).toBe('connected');
    expect((f.model.getView()[key] as { message: unknown }).message).toEqual({ type: 'error', text: 'Backend busy' });
  });

  it.each(cases)('%s: a disconnect that went through resets the row', async (_name, key, connect, disconnect, event) => {
    const f = fixture((t) => t.channel.answer(event as never, { success: true }));
    f.model.open();
    connect(f);
    await disconnect(f.model);
    expect(f.model.rowStatus(key)).toBe('disconnected');
    expect((f.model.getView()[key] as { message: unknown }).message).toBeNull();
  });

  it('a failed request to disconnect Discord voice control is shown too', async () => {
    const f = fixture();
    f.model.open();
    f.channel.push('discordVoice:status', { connected: true });
    await f.model.flows.discord.disconnectVoice();
    expect(f.model.getView().discord).toMatchObject({ voiceConnected: true, voiceMessage: { type: 'error', text: "Command 'integration:disconnect' timed out" } });
  });
});

describe('signing in through the browser', () => {
  it('opens the address, waits for the push, then greets the account', async () => {
    const f = fixture((t) => t.channel.answer('twitch:initiate-auth', { success: true, authUrl: 'https://id.twitch.example/auth' }));
    f.model.open();
    await f.model.flows.twitch.connect();
    expect(f.opened).toEqual(['https://id.twitch.example/auth']);
    expect(f.model.getView().twitch).toMatchObject({ pending: true, message: { type: 'info', text: 'Complete authorization in your browser...' } });
    expect(f.model.rowStatus('twitch')).toBe('connecting');
    f.channel.push('twitch:auth-status', { authenticated: true, userLogin: 'pilot', userDisplayName: 'Pilot' });
    expect(f.model.getView().twitch).toMatchObject({ pending: false, message: { type: 'success', text: 'Connected as @pilot' } });
    expect(twitchAccount(f.stores.settingsStore.getSettings())).toMatchObject({ authenticated: true, userDisplayName: 'Pilot' });
  });

  it.each([
    ['Twitch', 'twitch', 'twitchAuthenticated', { authenticated: true, userLogin: 'ada' }],
    ['Kick', 'kick', 'kickConnected', { authenticated: true, username: 'ada' }],
  ] as const)('%s: a sign-in pushed stays when the status map then turns the connected flag off', (label, key, flag, record) => {
    const f = fixture((t) => t.stores.integrationStatusStore.start());
    f.model.open();
    f.channel.push(`${key}:auth-status`, record);
    expect(f.stores.settingsStore.getSetting(flag)).toBe(true);
    // A status map that still calls the service disconnected turns the flag off.
    f.channel.push('integration:all-status', { [key]: { key, label, state: 'disconnected' } });
    expect(f.stores.settingsStore.getSetting(flag)).toBe(false);
    expect(f.model.getView()[key].account).toMatchObject({ authenticated: true });
    expect(f.model.rowStatus(key)).toBe('connected');
  });

  it('a push that reports an error shows it and lets the user try again', async () => {
    const f = fixture((t) => t.channel.answer('kick:initiate-auth', { success: true, authUrl: 'https://kick.example/auth' }));
    f.model.open();
    await f.model.flows.kick.connect();
    f.channel.push('kick:auth-status', { authenticated: false, error: 'Access denied' });
    expect(f.model.getView().kick).toMatchObject({ pending: false, message: { type: 'error', text: 'Access denied' } });
  });

  it.each([
    ['no address', { success: true }, 'Failed to start authorization'],
    ['a refusal', { success: false, error: 'Client ID missing' }, 'Client ID missing'],
  ])('an answer with %s stops at once', async (_what, answer, text) => {
    const f = fixture((t) => t.channel.answer('youtube:initiate-auth', answer));
    f.model.open();
    await f.model.flows.youtube.connect();
    expect(f.opened).toEqual([]);
    expect(f.model.getView().youtube).toMatchObject({ pending: false, message: { type: 'error', text } });
  });

  it('EVE Online keeps its character name in the settings and its account only for this opening', async () => {
    const f = fixture();
    f.model.open();
    f.channel.push('eve:auth-status', { authenticated: true, characterName: 'Ava', corporationName: 'Corp' });
    expect(f.stores.settingsStore.getSetting('eveCharacterName')).toBe('Ava');
    expect(f.model.getView().eve.account).toMatchObject({ authenticated: true, characterName: 'Ava' });
    expect(f.model.getView().eve.message).toEqual({ type: 'success', text: 'Connected as Ava' });
  });
});

describe('keys, webhooks and IDEs', () => {
  it('a Spotify Client ID that is not 32 lower-case hex characters is refused before anything is sent', async () => {
    const f = fixture((t) => t.channel.answer('spotify:set-client-id', { success: true, status: { clientIdSet: true } }));
    f.model.open();
    for (const bad of ['0123456789ABCDEF0123456789abcdef', '0123456789abcdef0123456789abcde', '0123456789abcdef0123456789abcdef0']) {
      f.model.setField('spotify', 'clientIdInput', bad);
      await f.model.flows.spotify.saveClientId();
    }
    expect(sent(f.channel, 'spotify:set-client-id')).toEqual([]);
    expect(f.model.getView().spotify.clientIdMessage).toEqual({ type: 'error', text: 'Client ID must be exactly 32 lowercase hex characters.' });
    f.model.setField('spotify', 'clientIdInput', ' 0123456789abcdef0123456789abcdef ');
    await f.model.flows.spotify.saveClientId();
    expect(sent(f.channel, 'spotify:set-client-id')[0].payload).toEqual({ clientId: '0123456789abcdef0123456789abcdef' });
    expect(f.model.getView().spotify).toMatchObject({ clientIdSet: true, clientIdInput: '', clientIdMessage: { text: 'Client ID saved — now click Connect.' } });
  });

  it('a Govee key keeps the row busy until "govee:status" arrives', async () => {
    const f = fixture((t) => t.channel.answer('govee:set-api-key', { success: true }));
    f.model.open();
    f.model.setField('govee', 'keyInput', ' key ');
    await f.model.flows.govee.saveKey();
    expect(sent(f.channel, 'govee:set-api-key')[0].payload).toEqual({ apiKey: 'key' });
    expect(f.model.getView().govee).toMatchObject({ pending: true, keyInput: '' });
    expect(f.model.rowStatus('govee')).toBe('connecting');
    f.channel.push('govee:status', { connected: true, devices: [{}, {}, {}] });
    expect(f.model.getView().govee).toMatchObject({ pending: false, message: { type: 'success', text: 'Connected — 3 devices found' } });
    expect(f.stores.settingsStore.getSetting('goveeDevices')).toHaveLength(3);
  });

  it('JetBrains with empty fields lets the backend look for IDEs and stores an empty port', async () => {
    const f = fixture((t) => t.channel.answer('jetbrains:connect', { success: true, ides: [63342, 63343], mode: 'auto' }));
    f.model.open();
    f.model.setField('jetbrains', 'host', '');
    await f.model.flows.jetbrains.connect();
    expect(sent(f.channel, 'jetbrains:connect')[0].payload).toEqual({ port: null });
    expect(f.stores.settingsStore.getSetting('jetbrainsPort')).toBe('');
    expect(f.model.getView().jetbrains).toMatchObject({ connected: true, ides: [63342, 63343], message: { text: '2 IDEs detected' } });
  });

  it("Hue's search does not count as connecting, pairing with a bridge does", async () => {
    const found = deferred<Record<string, unknown>>();
    const f = fixture((t) => {
      t.channel.answer('hue:discover', () => found.promise);
      t.channel.answer('hue:create-user', { success: true });
    });
    f.model.open();
    const searching = f.model.flows.hue.discover();
    expect(f.model.rowStatus('hue')).toBe('disconnected');
    found.resolve({ success: true, bridges: [{ ip: '10.0.0.2', name: 'Hue Bridge' }] });
    await searching;
    expect(f.model.getView().hue.message).toEqual({ type: 'success', text: 'Found 1 bridge' });
    await f.model.flows.hue.pair('10.0.0.2');
    expect(f.model.rowStatus('hue')).toBe('connecting');
    f.channel.push('hue:status', { connected: true, bridgeIp: '10.0.0.2', lightCount: 5, groupCount: 2 });
    expect(f.model.rowStatus('hue')).toBe('connected');
    expect(f.model.getView().hue.message?.text).toBe('Connected to bridge at 10.0.0.2 (5 lights, 2 groups)');
  });

  it('Discord counts as connected with voice control alone', () => {
    const f = fixture();
    f.model.open();
    f.channel.push('discordVoice:status', { connected: true });
    expect(f.model.rowStatus('discord')).toBe('connected');
  });
});

describe('the automatic reconnection', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('tries OBS three times, 5 s apart, then shows the failure, no longer claims "connected", and "Retry" connects once', async () => {
    const f = fixture((t) => t.channel.answer('obs:connect', { success: false, error: 'Connection refused' }));
    f.stores.settingsStore.updateOBSStatus({ connected: true });
    f.model.open();
    f.model.linkStatus('connected');
    f.model.linkStatus('connected');
    await vi.advanceTimersByTimeAsync(0);
    expect(sent(f.channel, 'obs:connect')).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(5000);
    expect(sent(f.channel, 'obs:connect')).toHaveLength(2);
    expect(f.model.getAutoConnectFailures()).toEqual([]);
    await vi.advanceTimersByTimeAsync(5000);
    expect(sent(f.channel, 'obs:connect')).toHaveLength(3);
    expect(f.model.getAutoConnectFailures()).toEqual(['obs']);
    expect(f.stores.settingsStore.getSetting('obsConnected')).toBe(false);
    expect(f.model.rowStatus('obs')).toBe('disconnected');
    expect(f.model.getView().obs.message).toBeNull();
    await vi.advanceTimersByTimeAsync(60000);
    expect(sent(f.channel, 'obs:connect')).toHaveLength(3);

    await f.model.retry('obs');
    expect(sent(f.channel, 'obs:connect')).toHaveLength(4);
    expect(f.model.getAutoConnectFailures()).toEqual([]);
    expect(f.model.getView().obs.message).toEqual({ type: 'error', text: 'Connection refused' });
  });

  it('waits for the link, starts only what was connected, and reconnects quietly', async () => {
    const f = fixture((t) => t.channel.answer('integration:connect', { success: true, version: '3.1' }));
    f.stores.settingsStore.updateVoiceMeeterStatus({ connected: true });
    f.model.open();
    f.model.linkStatus('connecting');
    await vi.advanceTimersByTimeAsync(0);
    expect(f.channel.sentEvents()).not.toContain('integration:connect');
    f.model.linkStatus('connected');
    await vi.advanceTimersByTimeAsync(0);
    expect(sent(f.channel, 'integration:connect')).toHaveLength(1);
    expect(f.channel.sentEvents()).not.toContain('obs:connect');
    expect(f.model.getView().voicemeeter).toMatchObject({ connected: true, version: '3.1', message: null });
  });

  it('stops when the screen closes', async () => {
    const f = fixture((t) => t.channel.answer('streamerbot:connect', { success: false }));
    f.stores.settingsStore.updateStreamerBotStatus({ connected: true });
    f.model.open();
    f.model.linkStatus('connected');
    await vi.advanceTimersByTimeAsync(0);
    f.model.close();
    await vi.advanceTimersByTimeAsync(60000);
    expect(sent(f.channel, 'streamerbot:connect')).toHaveLength(1);
    expect(f.model.getAutoConnectFailures()).toEqual([]);
  });
});
