import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  SettingsStore,
  SETTING_KEYS,
  THEME_PRESETS,
  THEME_TOKENS,
  defaultSettings,
  type SettingsLink,
  type SettingsRecord,
  type SettingsStoreDeps,
} from './SettingsStore';
import type { CommandAck } from '../link/BackendLink';
import { fakeCredentials, type FakeCredentials } from '../../test/fakeCredentials';
import { MemoryStorage } from '../../test/memoryStorage';

// ---- fixtures ----

type Replies = Record<string, (payload: unknown) => CommandAck | Promise<CommandAck>>;

function fakeLink(replies: Replies = {}) {
  const handlers = new Map<string, (p: unknown) => void>();
  const sent: string[] = [];
  const link: SettingsLink = {
    sendCommand: vi.fn(async (event: string, payload?: unknown) => {
      sent.push(event);
      const reply = replies[event];
      if (!reply) throw new Error(`Command '${event}' timed out`);
      return reply(payload);
    }) as unknown as SettingsLink['sendCommand'],
    on: (event, handler) => handlers.set(event, handler as (p: unknown) => void),
  };
  return { link, sent, push: (event: string, payload: unknown) => handlers.get(event)?.(payload) };
}

const flush = () => new Promise((r) => setTimeout(r, 0));

/** A store as a start leaves it: the record read from its storage and credential store. */
function makeStore(deps: SettingsStoreDeps): SettingsStore {
  const store = new SettingsStore(deps);
  store.load();
  return store;
}

let consoleCalls: unknown[][] = [];
beforeEach(() => {
  consoleCalls = [];
  for (const level of ['error', 'warn', 'info', 'log'] as const) {
    vi.spyOn(console, level).mockImplementation((...args: unknown[]) => void consoleCalls.push(args));
  }
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function logged(): string {
  return consoleCalls.map((args) => args.map((a) => (a instanceof Error ? a.message : String(a))).join(' ')).join('\n');
}

// ---- loading and migration ----

describe('loading', () => {
  const SECRET = 'hunter2-secret';
  const cases: Array<{
    name: string;
    storage?: Record<string, string>;
    creds?: Record<string, string> | null;
    opts?: Parameters<typeof fakeCredentials>[1];
    expect: Partial<SettingsRecord>;
    storeAfter?: Record<string, string>;
    plainLeft?: string[];
    writes?: string[];
  }> = [
    {
      name: 'lays stored values over the defaults, taking text that is not JSON as it is',
      storage: { setting_obsHost: '"10.0.0.2"', setting_obsPort: '4460', setting_computerName: 'Studio PC' },
      expect: { obsHost: '10.0.0.2', obsPort: 4460, computerName: 'Studio PC', sbPort: 7474 },
    },
    {
      name: 'ignores stored connection state',
      storage: { setting_obsConnected: 'true', setting_obsScenes: '["a"]', setting_eveConnected: 'true', setting_hueLightCount: '3' },
      expect: { obsConnected: false, obsScenes: [], eveConnected: false, hueLightCount: 0 },
    },
    {
      name: 'reads credentials from the credential store and writes nothing back',
      creds: { obsPassword: SECRET, accountJwt: 'tok' },
      expect: { obsPassword: SECRET, accountJwt: 'tok', jetbrainsPassword: '' },
      storeAfter: { obsPassword: SECRET, accountJwt: 'tok' },
      writes: [],
    },
    {
      name: 'moves a plain credential item into the store, then removes the item',
      storage: { setting_obsPassword: JSON.stringify(SECRET) },
      creds: {},
      expect: { obsPassword: SECRET },
      storeAfter: { obsPassword: SECRET },
      plainLeft: [],
      writes: ['set obsPassword'],
    },
    {
      name: 'a newer plain item replaces what the store holds',
      storage: { setting_jetbrainsPassword: '"new"' },
      creds: { jetbrainsPassword: 'old' },
      expect: { jetbrainsPassword: 'new' },
      storeAfter: { jetbrainsPassword: 'new' },
      plainLeft: [],
    },
    {
      name: 'keeps the plain item when the store refuses the value',
      storage: { setting_obsPassword: JSON.stringify(SECRET) },
      creds: {},
      opts: { failSet: true },
      expect: { obsPassword: SECRET },
      storeAfter: {},
      plainLeft: ['setting_obsPassword'],
    },
    {
      name: 'an empty plain item does not wipe the stored token',
      storage: { setting_accountJwt: 'null', setting_obsPassword: '""' },
      creds: { accountJwt: 'tok', obsPassword: SECRET },
      expect: { accountJwt: 'tok', obsPassword: SECRET },
      storeAfter: { accountJwt: 'tok', obsPassword: SECRET },
      plainLeft: [],
      writes: [],
    },
    {
      name: 'an unreadable store leaves the plain values in memory and writes nothing',
      storage: { setting_obsPassword: JSON.stringify(SECRET) },
      creds: { obsPassword: 'unseen' },
      opts: { failGet: true },
      expect: { obsPassword: SECRET },
      storeAfter: { obsPassword: 'unseen' },
      plainLeft: ['setting_obsPassword'],
      writes: [],
    },
    {
      name: 'without a credential store (outside the shell) plain values live in memory',
      storage: { setting_accountJwt: '"tok"' },
      creds: null,
      expect: { accountJwt: 'tok', obsPassword: '' },
      plainLeft: ['setting_accountJwt'],
    },
  ];

  it.each(cases)('$name', async (c) => {
    const storage = new MemoryStorage(c.storage);
    const creds = c.creds === null ? null : fakeCredentials(c.creds ?? {}, c.opts);
    const store = makeStore({ storage, credentials: creds, link: fakeLink().link });
    await store.credentialsReady();
    expect(store.getSettings()).toMatchObject(c.expect);
    if (c.storeAfter && creds) expect(Object.fromEntries(creds.data)).toEqual(c.storeAfter);
    if (c.writes && creds) expect(creds.writes).toEqual(c.writes);
    if (c.plainLeft) {
      const plain = [...storage.items.keys()].filter((k) =>
        ['setting_obsPassword', 'setting_jetbrainsPassword', 'setting_accountJwt'].includes(k),
      );
      expect(plain).toEqual(c.plainLeft);
    }
    expect(logged()).not.toContain(SECRET);
  });

  it('writes no credential on a save before the store was read', async () => {
    const creds = fakeCredentials({ accountJwt: 'tok', obsPassword: 'pw' }, { holdGets: true });
    const storage = new MemoryStorage();
    const store = makeStore({ storage, credentials: creds, link: fakeLink().link });
    store.updateSetting('obsPort', 4460);
    store.setThemePreset('neon');
    expect(storage.getItem('setting_obsPort')).toBe('4460');
    creds.release();
    await store.credentialsReady();
    expect(creds.writes).toEqual([]);
    expect(store.getSetting('accountJwt')).toBe('tok');
    expect(store.getSetting('obsPassword')).toBe('pw');
  });

  it.each([
    ['can be read at the next start: the credential moves there', false],
    ['still cannot be read at the next start: the plain item stays', true],
  ])('a plain credential survives a save while its store is unreadable; the store %s', async (_name, stillLocked) => {
    const storage = new MemoryStorage({ setting_obsPassword: JSON.stringify(SECRET) });
    const locked = fakeCredentials({}, { failGet: true });
    const first = makeStore({ storage, credentials: locked, link: fakeLink().link });
    await first.credentialsReady();
    first.updateSetting('obsPort', 4460);
    first.setThemePreset('neon');
    await flush();
    expect(storage.getItem('setting_obsPassword')).toBe(JSON.stringify(SECRET));
    expect(locked.writes).toEqual([]);

    const next = fakeCredentials({}, { failGet: stillLocked });
    const second = makeStore({ storage, credentials: next, link: fakeLink().link });
    await second.credentialsReady();
    expect(second.getSetting('obsPassword')).toBe(SECRET);
    expect(second.getSetting('obsPort')).toBe(4460);
    if (stillLocked) {
      expect(storage.getItem('setting_obsPassword')).toBe(JSON.stringify(SECRET));
    } else {
      expect(next.data.get('obsPassword')).toBe(SECRET);
      expect(storage.getItem('setting_obsPassword')).toBeNull();
    }
  });

  it('keeps a credential changed before the store was read and writes it afterwards', async () => {
    const creds = fakeCredentials({ obsPassword: 'old', accountJwt: 'tok' }, { holdGets: true });
    const store = makeStore({ storage: new MemoryStorage(), credentials: creds, link: fakeLink().link });
    store.updateSetting('obsPassword', 'new');
    expect(creds.writes).toEqual([]);
    creds.release();
    await store.credentialsReady();
    expect(store.getSetting('obsPassword')).toBe('new');
    expect(creds.data.get('obsPassword')).toBe('new');
    expect(creds.writes).toEqual(['set obsPassword']);
  });

  it('emits "change" once the credentials have arrived', async () => {
    const creds = fakeCredentials({ accountJwt: 'tok' }, { holdGets: true });
    const store = makeStore({ storage: new MemoryStorage(), credentials: creds, link: fakeLink().link });
    const seen: Array<string | null> = [];
    store.addChangeListener(() => seen.push(store.getSetting('accountJwt')));
    creds.release();
    await store.credentialsReady();
    expect(seen).toEqual(['tok']);
  });

  it('logs an unreadable storage and starts from the defaults', () => {
    const storage = new MemoryStorage();
    storage.getItem = () => {
      throw new DOMException('denied', 'SecurityError');
    };
    const store = makeStore({ storage, credentials: null, link: fakeLink().link });
    expect(store.getSettings()).toEqual(defaultSettings());
    expect(logged()).toContain('Error loading settings:');
  });
});

// ---- saving ----

describe('saving', () => {
  async function ready(creds: FakeCredentials | null = fakeCredentials(), storage = new MemoryStorage()) {
    const store = makeStore({ storage, credentials: creds, link: fakeLink().link });
    await store.credentialsReady();
    return { store, storage, creds };
  }

  it('writes local keys as JSON before "change", never memory keys or credentials', async () => {
    const { store, storage } = await ready();
    let seenInStorage: string | null = null;
    store.addChangeListener(() => (seenInStorage = storage.getItem('setting_obsHost')));
    store.updateSetting('obsHost', '192.168.1.5');
    expect(seenInStorage).toBe('"192.168.1.5"');
    store.updateSetting('obsConnected', true);
    store.updateSetting('obsPassword', 'pw');
    expect(storage.getItem('setting_obsConnected')).toBeNull();
    expect(storage.getItem('setting_obsPassword')).toBeNull();
    expect(storage.getItem('setting_customThemes')).toBe('{}');
  });

  it('writes a credential only when its value changed', async () => {
    const { store, creds } = await ready(fakeCredentials({ accountJwt: 'tok' }));
    store.updateSetting('obsPort', 4460);
    store.updateSetting('accountJwt', 'tok2');
    await flush();
    store.updateSetting('accountJwt', null);
    await flush();
    // Changes in one go are written once, as their last value.
    store.updateSetting('obsPassword', 'a');
    store.updateSetting('obsPassword', '');
    await flush();
    expect(creds!.writes).toEqual(['set accountJwt', 'delete accountJwt']);
    expect(creds!.data.has('accountJwt')).toBe(false);
  });

  it.each([
    ['an unknown key', 'noSuchKey', 1],
    ['the value it already has', 'obsPort', 4455],
  ])('ignores an update with %s', async (_n, key, value) => {
    const { store, storage } = await ready();
    const listener = vi.fn();
    store.addChangeListener(listener);
    store.updateSetting(key, value);
    expect(listener).not.toHaveBeenCalled();
    expect(storage.items.size).toBe(0);
  });

  it('keeps the new value in memory when the storage is full', async () => {
    const storage = new MemoryStorage();
    storage.failWrites = true;
    const { store } = await ready(null, storage);
    store.updateSetting('obsHost', 'studio');
    expect(store.getSetting('obsHost')).toBe('studio');
    expect(logged()).toContain('Error saving settings:');
  });

  it('keeps a refused credential in memory without logging it', async () => {
    const { store } = await ready(fakeCredentials({}, { failSet: true }));
    store.updateSetting('jetbrainsPassword', 'topsecret');
    await flush();
    expect(store.getSetting('jetbrainsPassword')).toBe('topsecret');
    expect(logged()).toContain('Error saving settings:');
    expect(logged()).not.toContain('topsecret');
  });

  it.each([
    ['  Studio  ', 'Studio'],
    ['   ', 'My Computer'],
    [' My Computer ', 'My Computer'],
  ])('setComputerName(%j) leaves %j', async (input, expected) => {
    const { store } = await ready();
    store.setComputerName(input);
    expect(store.getComputerName()).toBe(expected);
  });

  it('reset restores every default, removes stored items and credentials, and takes later updates', async () => {
    const storage = new MemoryStorage({ setting_obsPassword: '"plain"' });
    const creds = fakeCredentials({ accountJwt: 'tok', jetbrainsPassword: 'jb' });
    const { link, sent } = fakeLink({ 'system:info': () => ({ success: false }) });
    const store = makeStore({ storage, credentials: creds, link });
    await store.credentialsReady();
    store.updateSetting('vscodePort', 1234);
    store.saveCustomTheme('Mine');
    store.updateSetting('obsConnected', true);
    store.resetSettings();
    store.dispose();
    await flush();
    expect(store.getSettings()).toEqual(defaultSettings());
    expect(storage.items.size).toBe(0);
    expect(creds.data.size).toBe(0);
    expect(sent).toContain('system:info');
    for (const [key, value] of [['jetbrainsHost', '10.1.1.1'], ['vscodePort', 1], ['eveConnected', true]] as const) {
      store.updateSetting(key, value);
      expect(store.getSetting(key)).toBe(value);
    }
    expect(SETTING_KEYS.every((k) => k in store.getSettings())).toBe(true);
  });
});

// ---- the backend-driven parts ----

describe('host-name fill-in', () => {
  it.each([
    ['a name of its own', { setting_computerName: '"Studio"' }, 0],
    ['the default name', { setting_computerName: '"My Computer"' }, 2],
    ['no stored name', {}, 2],
  ])('with %s asks %i times, 2 s apart', async (_n, items, asks) => {
    vi.useFakeTimers();
    const { link, sent } = fakeLink({ 'system:info': () => ({ success: true, hostname: 'desk-01' }) });
    const storage = new MemoryStorage(items);
    const store = makeStore({ storage, credentials: null, link });
    store.initialize();
    await vi.advanceTimersByTimeAsync(1999);
    expect(sent.length).toBe(Math.min(asks, 1));
    await vi.advanceTimersByTimeAsync(1);
    expect(sent.length).toBe(asks);
    if (asks) {
      expect(store.getComputerName()).toBe('desk-01');
      expect(storage.getItem('setting_computerName')).toBe('"desk-01"');
    } else {
      expect(store.getComputerName()).toBe('Studio');
    }
  });

  it.each([
    ['a failed request', () => Promise.reject(new Error('offline'))],
    ['success without a host name', () => ({ success: true, hostname: '' })],
    ['a host name without success', () => ({ success: false, hostname: 'x' })],
  ])('ignores %s', async (_n, reply) => {
    const { link } = fakeLink({ 'system:info': reply as Replies[string] });
    const store = makeStore({ storage: new MemoryStorage(), credentials: null, link });
    store.initialize();
    store.dispose();
    await flush();
    expect(store.getComputerName()).toBe('My Computer');
  });
});

describe('OBS lists', () => {
  function obsLink() {
    return fakeLink({
      'obs:get-scenes': () => ({ success: true, scenes: [{ sceneName: 'Main' }] }),
      'obs:get-inputs': () => ({ success: true, inputs: [{ inputName: 'Mic' }] }),
      'obs:get-profiles': () => Promise.reject(new Error('no profiles')),
      'obs:get-transitions': () => ({ success: true, transitions: ['Fade'] }),
      'system:info': () => ({ success: false }),
    });
  }

  it('fetches the lists when OBS connects, counting a failed request as empty, and not again once filled', async () => {
    const { link, sent, push } = obsLink();
    const store = makeStore({ storage: new MemoryStorage({ setting_computerName: '"x"' }), credentials: null, link });
    store.initialize();
    push('integration:status', { key: 'obs', state: 'connecting' });
    push('integration:status', { key: 'twitch', state: 'connected' });
    expect(sent).toEqual([]);
    push('integration:status', { key: 'obs', state: 'connected' });
    await flush();
    expect(sent.sort()).toEqual(['obs:get-inputs', 'obs:get-profiles', 'obs:get-scenes', 'obs:get-transitions']);
    expect(store.getSettings()).toMatchObject({
      obsScenes: [{ sceneName: 'Main' }],
      obsInputs: [{ inputName: 'Mic' }],
      obsSceneSources: {},
      obsProfiles: [],
      obsTransitions: ['Fade'],
    });
    push('integration:status', { key: 'obs', state: 'connected' });
    await flush();
    expect(sent.length).toBe(4);
  });
});

describe('integration status family', () => {
  const cases: Array<[string, (s: SettingsStore) => void, Partial<SettingsRecord>]> = [
    ['Kick signed in', (s) => s.updateKickStatus({ authenticated: true, username: 'k' }), { kickConnected: true, kickAccount: { username: 'k', profilePic: null } }],
    ['Trovo signed out', (s) => s.updateTrovoStatus({ authenticated: false, username: 't' }), { trovoConnected: false, trovoAccount: null }],
    ['Twitch fields whatever the state', (s) => s.updateTwitchStatus({ userLogin: 'me' }), { twitchAuthenticated: false, twitchUserLogin: 'me', twitchUserId: null }],
    ['Spotify signed out keeps the client-id flag', (s) => s.updateSpotifyStatus({ clientIdSet: true }), { spotifyConnected: false, spotifyAccount: null, spotifyClientIdSet: true }],
    ['YouTube signed in', (s) => s.updateYouTubeStatus({ authenticated: true, channelName: 'c' }), { youtubeAccount: { channelName: 'c', channelId: null, profilePic: null } }],
    ['Discord not connected drops the webhook', (s) => s.updateDiscordStatus({ connected: false, webhookUrl: 'u' }), { discordConnected: false, discordWebhookUrl: null }],
    ['Bluesky connected', (s) => s.updateBlueskyStatus({ connected: true, handle: 'h' }), { blueskyConnected: true, blueskyHandle: 'h' }],
    ['Govee not connected empties devices', (s) => s.updateGoveeStatus({ connected: false, devices: [1] }), { goveeDevices: [] }],
    ['Hue not connected keeps the counts', (s) => s.updateHueStatus({ connected: false, bridgeIp: 'ip', lightCount: 3 }), { hueBridgeIp: null, hueLightCount: 3, hueGroupCount: 0 }],
    ['VoiceMeeter connected', (s) => s.updateVoiceMeeterStatus({ connected: true, version: '3' }), { voicemeeterConnected: true, voicemeeterVersion: '3' }],
    ['OBS data with missing lists', (s) => s.updateOBSData(['a']), { obsScenes: ['a'], obsInputs: [], obsSceneSources: {}, obsTransitions: [] }],
    ['Streamer.bot', (s) => (s.updateStreamerBotStatus({ connected: true }), s.updateStreamerBotData(undefined)), { sbConnected: true, sbActions: [] }],
  ];
  it.each(cases)('%s', (_n, act, expected) => {
    const storage = new MemoryStorage();
    const store = makeStore({ storage, credentials: null, link: fakeLink().link });
    const listener = vi.fn();
    store.addChangeListener(listener);
    act(store);
    expect(store.getSettings()).toMatchObject(expected);
    expect(listener).toHaveBeenCalled();
    expect(storage.items.size).toBe(0); // never stored
  });
});

// ---- theme ----

describe('theme', () => {
  function store() {
    return makeStore({ storage: new MemoryStorage(), credentials: null, link: fakeLink().link });
  }

  it('gives every built-in preset a value for every token', () => {
    expect(THEME_TOKENS.length).toBe(29);
    for (const preset of Object.values(THEME_PRESETS)) expect(Object.keys(preset)).toEqual(THEME_TOKENS);
  });

  it('names custom themes by their slug and replaces a theme of the same slug', () => {
    const s = store();
    s.setThemeOverride('--accent', '#111111');
    expect(s.saveCustomTheme('My Theme!')).toBe('custom-my-theme');
    expect(s.getThemePreset()).toBe('custom-my-theme');
    expect(s.getThemeOverrides()).toEqual({});
    expect(s.getEffectiveTheme()['--accent']).toBe('#111111');
    s.setThemeOverride('--accent', '#222222');
    expect(s.saveCustomTheme('my theme')).toBe('custom-my-theme');
    expect(Object.keys(s.getCustomThemes())).toEqual(['custom-my-theme']);
    expect(s.getCustomThemes()['custom-my-theme']).toMatchObject({ name: 'my theme', tokens: { '--accent': '#222222' } });
  });

  it('gives names without letters or digits ids of their own, each name always the same one', () => {
    const s = store();
    const stars = s.saveCustomTheme('★★★');
    const bangs = s.saveCustomTheme('!!!');
    const imported = s.importTheme('{"name":"???","tokens":{"--accent":"#010203"}}');
    expect(new Set([stars, bangs, imported, 'custom-']).size).toBe(4);
    expect(Object.keys(s.getCustomThemes())).toEqual([stars, bangs, imported]);
    expect(s.saveCustomTheme('!!!')).toBe(bangs);
    expect(Object.keys(s.getCustomThemes())).toHaveLength(3);
    // Ids from slugs never take that form.
    expect(s.saveCustomTheme('-- x --')).toBe('custom-x');
  });

  it('falls back to classic without overrides when the current custom theme is deleted', () => {
    const s = store();
    const id = s.saveCustomTheme('Gone');
    s.setThemeOverride('--accent', '#333333');
    s.deleteCustomTheme(id);
    expect(s.getThemePreset()).toBe('classic');
    expect(s.getThemeOverrides()).toEqual({});
    expect(s.getEffectiveTheme()).toEqual(THEME_PRESETS.classic);
  });

  it('resolves an unknown preset id to classic with the overrides laid over it', () => {
    const s = store();
    s.setThemePreset('no-such-theme');
    s.setThemeOverride('--radius-sm', '4px');
    expect(s.getEffectiveTheme()).toEqual({ ...THEME_PRESETS.classic, '--radius-sm': '4px' });
  });

  it('imports an exported theme with the same name and tokens', () => {
    const a = store();
    a.setThemePreset('neon');
    a.setThemeOverride('--accent', '#abcdef');
    const id = a.saveCustomTheme('Night Shift');
    const text = a.exportTheme(id)!;
    expect(text).toBe(JSON.stringify({ name: 'Night Shift', tokens: a.getCustomThemes()[id].tokens }, null, 2));
    const b = store();
    expect(b.importTheme(text)).toBe(id);
    expect(b.getCustomThemes()[id]).toEqual(a.getCustomThemes()[id]);
    expect(b.getEffectiveTheme()).toEqual(a.getEffectiveTheme());
    expect(a.exportTheme('custom-none')).toBeNull();
  });

  it.each([
    ['not JSON', '{nope', SyntaxError],
    ['no name', '{"tokens":{}}', 'Invalid theme file'],
    ['an empty name', '{"name":"","tokens":{}}', 'Invalid theme file'],
    ['no tokens', '{"name":"x"}', 'Invalid theme file'],
    ['tokens that are no map', '{"name":"x","tokens":"red"}', 'Invalid theme file'],
    ['tokens that are a list', '{"name":"x","tokens":["#fff"]}', 'Invalid theme file'],
    ['a token that is no text', '{"name":"x","tokens":{"--accent":"#fff","--radius-sm":4}}', 'Invalid theme file'],
    ['a token that is an object', '{"name":"x","tokens":{"--accent":{"value":"#fff"}}}', 'Invalid theme file'],
    ['a name that is no text', '{"name":7,"tokens":{}}', 'Invalid theme file'],
  ])('rejects a theme file with %s and changes nothing', (_n, text, failure) => {
    const s = store();
    const before = s.getSettings();
    expect(() => s.importTheme(text)).toThrow(failure as string);
    expect(s.getSettings()).toEqual(before);
  });

  // A stored custom themes item beside a good theme: what was kept there by hand,
  // by an older version or a torn write. [what, the stored item, the themes kept]
  const GOOD = { name: 'Good', tokens: { '--accent': '#123456' } };
  const beside = (bad: unknown) => JSON.stringify({ 'custom-good': GOOD, 'custom-bad': bad });
  it.each([
    ['an entry that is null', beside(null), { 'custom-good': GOOD }],
    ['an entry that is text', beside('Bad'), { 'custom-good': GOOD }],
    ['a theme without tokens', beside({ name: 'Bad' }), { 'custom-good': GOOD }],
    ['tokens that are not an object', beside({ name: 'Bad', tokens: 'red' }), { 'custom-good': GOOD }],
    ['tokens that are a list', beside({ name: 'Bad', tokens: ['#fff'] }), { 'custom-good': GOOD }],
    ['a token that is not text', beside({ name: 'Bad', tokens: { '--accent': '#fff', '--surface-raised': 5 } }), { 'custom-good': GOOD }],
    ['a theme without a name', beside({ tokens: { '--accent': '#fff' } }), { 'custom-good': GOOD }],
    ['a name that is not text', beside({ name: { text: 'Bad' }, tokens: {} }), { 'custom-good': GOOD }],
    ['an item that is null', 'null', {}],
    ['an item that is a list', JSON.stringify([GOOD]), {}],
    ['an item that is text', '"themes"', {}],
    ['an item that is not JSON', '{"custom-good":', {}],
  ])('keeps only the well-formed custom themes of a stored item with %s', (_n, item, kept) => {
    const storage = new MemoryStorage({ setting_customThemes: item, setting_themePreset: '"custom-bad"' });
    const s = makeStore({ storage, credentials: null, link: fakeLink().link });
    expect(s.getCustomThemes()).toEqual(kept);
    expect(s.getEffectiveTheme()).toEqual(THEME_PRESETS.classic);
    // Saving any setting writes the kept themes back whole.
    s.updateSetting('obsHost', 'studio');
    expect(JSON.parse(storage.getItem('setting_customThemes')!)).toEqual(kept);
    // And the kept themes stay usable.
    if ('custom-good' in kept) {
      s.setThemePreset('custom-good');
      expect(s.getEffectiveTheme()).toEqual(GOOD.tokens);
    }
  });

  const themeText = (name: string, tokens: Record<string, string>) => JSON.stringify({ name, tokens }, null, 2);
  const manyTokens = (n: number, value = '1px') => Object.fromEntries(Array.from({ length: n }, (_, i) => [`--t${i}`, value]));

  it.each([
    ['more tokens than a theme holds', themeText('Many', manyTokens(257)), 'This theme file has too many tokens (257): a theme holds at most 256.'],
    ['more bytes than a theme file holds', themeText('Big', manyTokens(200, 'x'.repeat(400))), /^This theme file is too large \(\d+ KB\): a theme file holds at most 64 KB\.$/],
  ])('refuses a theme file with %s and changes nothing', (_n, text, failure) => {
    const s = store();
    const before = s.getSettings();
    expect(() => s.importTheme(text)).toThrow(failure);
    expect(s.getSettings()).toEqual(before);
  });

  it('takes the largest theme a file may hold', () => {
    const s = store();
    const tokens = manyTokens(256, 'x'.repeat(200));
    expect(s.importTheme(themeText('Largest', tokens))).toBe('custom-largest');
    expect(s.getEffectiveTheme()).toEqual(tokens);
  });

  it('keeps only custom properties whose values fetch nothing', () => {
    const s = store();
    const id = s.importTheme(
      themeText('Mixed', { '--accent': '#010203', color: 'red', 'background-image': 'none', '--surface-base': 'url(https://example.com/a.png)' }),
    );
    expect(s.getCustomThemes()[id].tokens).toEqual({ '--accent': '#010203' });
  });

  it('leaves out a stored theme with more tokens than a theme holds, and tokens that may not be applied', () => {
    const storage = new MemoryStorage({
      setting_customThemes: JSON.stringify({
        'custom-huge': { name: 'Huge', tokens: manyTokens(30000) },
        'custom-mixed': { name: 'Mixed', tokens: { '--accent': '#010203', color: 'red', '--bg-gradient': 'image-set("a.png" 1x)' } },
      }),
    });
    const s = makeStore({ storage, credentials: null, link: fakeLink().link });
    expect(s.getCustomThemes()).toEqual({ 'custom-mixed': { name: 'Mixed', tokens: { '--accent': '#010203' } } });
  });

  // Local storage that holds so many characters and refuses more, as a browser's does.
  class SmallStorage extends MemoryStorage {
    constructor(private readonly room: number) {
      super();
    }
    setItem(k: string, v: string) {
      let used = k.length + v.length;
      for (const [key, value] of this.items) if (key !== k) used += key.length + value.length;
      if (used > this.room) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      super.setItem(k, v);
    }
  }

  it.each<[string, number, (s: SettingsStore) => void, (s: SettingsStore) => string]>([
    ['an imported theme', 8000, () => {}, (s) => s.importTheme(themeText('Roomy', manyTokens(100, 'x'.repeat(100))))],
    [
      'a theme saved from the current look',
      30000,
      (s) => {
        for (let i = 0; i < 100; i++) s.setThemeOverride(`--t${i}`, 'x'.repeat(150));
      },
      (s) => s.saveCustomTheme('Roomy'),
    ],
  ])('changes nothing, stored or not, when local storage cannot hold %s, and says why', (_n, room, prepare, make) => {
    const storage = new SmallStorage(room);
    const s = makeStore({ storage, credentials: null, link: fakeLink().link });
    s.setThemePreset('neon');
    prepare(s);
    const stored = new Map(storage.items);
    const before = s.getSettings();
    expect(() => make(s)).toThrow('The theme "Roomy" could not be stored (local storage is full); nothing was changed.');
    expect(s.getSettings()).toEqual(before);
    expect(new Map(storage.items)).toEqual(stored);
    // A start from what is stored has the same look.
    const next = makeStore({ storage, credentials: null, link: fakeLink().link });
    expect(next.getThemePreset()).toBe('neon');
    expect(next.getCustomThemes()).toEqual({});
  });

  it('changes nothing when the same preset is chosen again', () => {
    const s = store();
    s.setThemeOverride('--accent', '#444444');
    const listener = vi.fn();
    s.addChangeListener(listener);
    s.setThemePreset('classic');
    expect(listener).not.toHaveBeenCalled();
    expect(s.getThemeOverrides()).toEqual({ '--accent': '#444444' });
  });
});

// ---- the shell's credentials facility ----

describe('inside the shell', () => {
  afterEach(() => {
    delete (globalThis as { __VANTEL_BRIDGE__?: unknown }).__VANTEL_BRIDGE__;
  });

  it('reads and writes credentials through the shell, falling back to memory when a call fails', async () => {
    const calls: Array<[string, unknown]> = [];
    const vault: Record<string, string> = { accountJwt: 'tok' };
    (globalThis as { __VANTEL_BRIDGE__?: unknown }).__VANTEL_BRIDGE__ = {
      async invoke(command: string, args: { key: string; value?: string }) {
        calls.push([command, args]);
        if (args.key === 'jetbrainsPassword') throw new Error('no keyring');
        if (command === 'plugin:credentials|get') return vault[args.key] ?? null;
        if (command === 'plugin:credentials|set') vault[args.key] = args.value!;
        if (command === 'plugin:credentials|delete') delete vault[args.key];
        return null;
      },
      listen: async () => () => {},
    };
    const storage = new MemoryStorage({ setting_obsPassword: '"pw"', setting_jetbrainsPassword: '"jb"' });
    const store = makeStore({ storage, link: fakeLink().link });
    await store.credentialsReady();
    expect(calls.filter(([c]) => c === 'plugin:credentials|get').map(([, a]) => a)).toEqual([
      { key: 'obsPassword' },
      { key: 'jetbrainsPassword' },
      { key: 'accountJwt' },
    ]);
    expect(calls).toContainEqual(['plugin:credentials|set', { key: 'obsPassword', value: 'pw' }]);
    expect(storage.getItem('setting_obsPassword')).toBeNull();
    // The failing key stays in memory, its plain item in place.
    expect(store.getSetting('jetbrainsPassword')).toBe('jb');
    expect(storage.getItem('setting_jetbrainsPassword')).toBe('"jb"');
    store.updateSetting('accountJwt', null);
    await flush();
    expect(calls.at(-1)).toEqual(['plugin:credentials|delete', { key: 'accountJwt' }]);
    expect(vault).toEqual({ obsPassword: 'pw' });
  });
});
