// The UI's settings record: user choices kept in local storage (one
// "setting_<key>" item each), the account token and two passwords kept in the
// platform's credential store, and connection state that lives in memory only.
// Also fills in the computer name from the backend, fetches OBS lists when OBS
// connects, and holds the theme.
import { backendLink, type CommandAck } from '../link/BackendLink';
import { StoreBase } from './StoreBase';
import { platformCredentialStore, type CredentialStore } from './settingsCredentials';
import { customThemeId, resolveThemePreset, type CustomTheme, type ThemeTokens } from './theme';

export {
  THEME_PRESETS,
  THEME_PRESET_INFO,
  THEME_TOKEN_GROUPS,
  THEME_TOKENS,
  resolveThemePreset,
  customThemeId,
} from './theme';
export type { CustomTheme, ThemeTokens, ThemeTokenGroup, ThemeTokenDef, ThemeControl } from './theme';

export interface NamedAccount {
  username: string | null;
  profilePic: string | null;
}
export interface SpotifyAccount {
  displayName: string | null;
  profilePic: string | null;
}
export interface YouTubeAccount {
  channelName: string | null;
  channelId: string | null;
  profilePic: string | null;
}

/* eslint-disable @typescript-eslint/no-explicit-any */
export interface SettingsRecord {
  computerName: string;
  autoConnect: boolean;
  onboardingCompleted: boolean;
  onboardingVersion: number;
  obsHost: string;
  obsPort: number;
  obsPassword: string;
  obsConnected: boolean;
  obsScenes: any[];
  obsInputs: any[];
  obsSceneSources: Record<string, any>;
  obsProfiles: any[];
  obsTransitions: any[];
  sbHost: string;
  sbPort: number;
  sbConnected: boolean;
  sbActions: any[];
  twitchAuthenticated: boolean;
  twitchUserId: string | null;
  twitchUserLogin: string | null;
  twitchUserDisplayName: string | null;
  twitchProfileImageUrl: string | null;
  kickConnected: boolean;
  kickAccount: NamedAccount | null;
  trovoConnected: boolean;
  trovoAccount: NamedAccount | null;
  spotifyConnected: boolean;
  spotifyAccount: SpotifyAccount | null;
  spotifyClientIdSet: boolean;
  youtubeConnected: boolean;
  youtubeAccount: YouTubeAccount | null;
  discordConnected: boolean;
  discordWebhookUrl: string | null;
  blueskyConnected: boolean;
  blueskyHandle: string | null;
  redditConnected: boolean;
  redditAccount: NamedAccount | null;
  goveeConnected: boolean;
  goveeDevices: any[];
  hueConnected: boolean;
  hueBridgeIp: string | null;
  hueLightCount: number;
  hueGroupCount: number;
  voicemeeterConnected: boolean;
  voicemeeterVersion: string | null;
  eveConnected: boolean;
  eveCharacterName: string | null;
  jetbrainsHost: string;
  /** Empty sends no fixed port. */
  jetbrainsPort: string | number;
  jetbrainsPassword: string;
  vscodePort: number;
  accountJwt: string | null;
  account: Record<string, any> | null;
  sellerStatus: string | null;
  creatorHandle: string | null;
  themePreset: string;
  themeOverrides: ThemeTokens;
  customThemes: Record<string, CustomTheme>;
}
/* eslint-enable @typescript-eslint/no-explicit-any */

export type SettingKey = keyof SettingsRecord;
export type SettingKind = 'local' | 'credential' | 'memory';

export function defaultSettings(): SettingsRecord {
  return {
    computerName: 'My Computer',
    autoConnect: true,
    onboardingCompleted: false,
    onboardingVersion: 0,
    obsHost: 'localhost',
    obsPort: 4455,
    obsPassword: '',
    obsConnected: false,
    obsScenes: [],
    obsInputs: [],
    obsSceneSources: {},
    obsProfiles: [],
    obsTransitions: [],
    sbHost: 'localhost',
    sbPort: 7474,
    sbConnected: false,
    sbActions: [],
    twitchAuthenticated: false,
    twitchUserId: null,
    twitchUserLogin: null,
    twitchUserDisplayName: null,
    twitchProfileImageUrl: null,
    kickConnected: false,
    kickAccount: null,
    trovoConnected: false,
    trovoAccount: null,
    spotifyConnected: false,
    spotifyAccount: null,
    spotifyClientIdSet: false,
    youtubeConnected: false,
    youtubeAccount: null,
    discordConnected: false,
    discordWebhookUrl: null,
    blueskyConnected: false,
    blueskyHandle: null,
    redditConnected: false,
    redditAccount: null,
    goveeConnected: false,
    goveeDevices: [],
    hueConnected: false,
    hueBridgeIp: null,
    hueLightCount: 0,
    hueGroupCount: 0,
    voicemeeterConnected: false,
    voicemeeterVersion: null,
    eveConnected: false,
    eveCharacterName: null,
    jetbrainsHost: '127.0.0.1',
    jetbrainsPort: '',
    jetbrainsPassword: '',
    vscodePort: 48969,
    accountJwt: null,
    account: null,
    sellerStatus: null,
    creatorHandle: null,
    themePreset: 'classic',
    themeOverrides: {},
    customThemes: {},
  };
}

export const SETTING_KEYS = Object.keys(defaultSettings()) as SettingKey[];
export const CREDENTIAL_KEYS = ['obsPassword', 'jetbrainsPassword', 'accountJwt'] as const;
type CredentialKey = (typeof CREDENTIAL_KEYS)[number];

// The connection-state keys: everything from obsConnected to eveCharacterName
// except the Streamer.bot address.
const MEMORY_FIRST = SETTING_KEYS.indexOf('obsConnected');
const MEMORY_LAST = SETTING_KEYS.indexOf('eveCharacterName');
export const MEMORY_KEYS: readonly SettingKey[] = SETTING_KEYS.filter(
  (k, i) => i >= MEMORY_FIRST && i <= MEMORY_LAST && k !== 'sbHost' && k !== 'sbPort',
);

export function settingKind(key: SettingKey): SettingKind {
  if ((CREDENTIAL_KEYS as readonly string[]).includes(key)) return 'credential';
  if (MEMORY_KEYS.includes(key)) return 'memory';
  return 'local';
}

export const LOCAL_KEYS: readonly SettingKey[] = SETTING_KEYS.filter((k) => settingKind(k) === 'local');

export const STORAGE_PREFIX = 'setting_';
const DEFAULT_COMPUTER_NAME = 'My Computer';
const HOST_NAME_RETRY_MS = 2000;

const DEFAULTS = defaultSettings();

export function isSettingKey(key: string): key is SettingKey {
  return Object.prototype.hasOwnProperty.call(DEFAULTS, key);
}

export interface SettingsLink {
  sendCommand(event: string, payload?: unknown, timeoutMs?: number): Promise<CommandAck>;
  on(event: string, handler: (payload: any) => void): void; // eslint-disable-line @typescript-eslint/no-explicit-any
}

export interface SettingsStoreDeps {
  /** Local storage; null when there is none. */
  storage?: Storage | null;
  /** The platform's credential store; null keeps credentials in memory. */
  credentials?: CredentialStore | null;
  link?: SettingsLink;
}

// What the credential store holds for one key, as far as this run knows.
interface CredentialState {
  /** The store was read (or found unreadable); only then are writes allowed. */
  read: boolean;
  /** The value the store holds, null for none. */
  stored: string | null;
  /** Changed by the user before the store was read: that value wins. */
  changedEarly: boolean;
  /** A plain "setting_" item still holds it, waiting to be removed. */
  plainItem: boolean;
  /** Writes for this key run one after another. */
  queue: Promise<void>;
}

function browserStorage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

function message(err: unknown): string {
  return err instanceof Error ? err.message : String(err);
}

// Credentials are kept as text; an empty value means "none".
function asCredential(value: unknown): string | null {
  return typeof value === 'string' && value !== '' ? value : null;
}

export class SettingsStore extends StoreBase {
  private settings: SettingsRecord = defaultSettings();
  private readonly storage: Storage | null;
  private readonly credentials: CredentialStore | null;
  private readonly linkOverride?: SettingsLink;
  private readonly credentialState: Record<CredentialKey, CredentialState>;
  private readonly credentialsLoaded: Promise<void>;
  private initialized = false;
  private hostNameTimer: ReturnType<typeof setTimeout> | null = null;

  constructor(deps: SettingsStoreDeps = {}) {
    super();
    this.storage = deps.storage !== undefined ? deps.storage : browserStorage();
    this.credentials = deps.credentials !== undefined ? deps.credentials : platformCredentialStore();
    this.linkOverride = deps.link;
    this.credentialState = Object.fromEntries(
      CREDENTIAL_KEYS.map((k) => [k, { read: false, stored: null, changedEarly: false, plainItem: false, queue: Promise.resolve() }]),
    ) as Record<CredentialKey, CredentialState>;
    this.loadLocal();
    this.credentialsLoaded = this.loadCredentials();
  }

  private get link(): SettingsLink {
    return this.linkOverride ?? backendLink;
  }

  /** Resolves once the credential store was read and any plain items migrated. */
  credentialsReady(): Promise<void> {
    return this.credentialsLoaded;
  }

  // ---- loading and saving ----

  private loadLocal(): void {
    try {
      const storage = this.storage;
      if (storage) {
        const record = this.settings as unknown as Record<string, unknown>;
        for (const key of SETTING_KEYS) {
          const raw = storage.getItem(STORAGE_PREFIX + key);
          if (raw === null) continue;
          let value: unknown;
          try {
            value = JSON.parse(raw);
          } catch {
            value = raw;
          }
          if (settingKind(key) === 'credential') {
            // A credential left behind as a plain item by an earlier version.
            // An empty one must not mask what the credential store holds.
            this.credentialState[key as CredentialKey].plainItem = true;
            if (asCredential(value) !== null) record[key] = value;
          } else {
            record[key] = value;
          }
        }
      }
    } catch (err) {
      console.error('Error loading settings:', err);
    }
    const defaults = defaultSettings() as unknown as Record<string, unknown>;
    const record = this.settings as unknown as Record<string, unknown>;
    for (const key of MEMORY_KEYS) record[key] = defaults[key];
    this.emit('change');
  }

  private async loadCredentials(): Promise<void> {
    await Promise.all(CREDENTIAL_KEYS.map((key) => this.loadCredential(key)));
    this.emit('change');
  }

  private async loadCredential(key: CredentialKey): Promise<void> {
    const state = this.credentialState[key];
    const store = this.credentials;
    if (!store) {
      // No credential store: whatever was found stays in memory for the run.
      state.stored = asCredential(this.settings[key]);
      return;
    }
    let stored: string | null;
    try {
      stored = await store.get(key);
    } catch (err) {
      console.error('Error loading settings:', `credential ${key}: ${message(err)}`);
      // Unknown content: only an explicit change later is written.
      state.stored = asCredential(this.settings[key]);
      state.read = true;
      return;
    }
    state.stored = asCredential(stored);
    if (!state.changedEarly) {
      const plain = state.plainItem ? asCredential(this.settings[key]) : null;
      const value = plain ?? state.stored;
      (this.settings as unknown as Record<string, unknown>)[key] = value ?? DEFAULTS[key];
    }
    state.read = true;
    await this.writeCredential(key);
  }

  // Writes one credential when it differs from what the store holds, then
  // removes its plain item once the store holds the current value.
  private writeCredential(key: CredentialKey, force = false): Promise<void> {
    const state = this.credentialState[key];
    const store = this.credentials;
    state.queue = state.queue.then(async () => {
      if (!store || !state.read) return;
      const wanted = asCredential(this.settings[key]);
      if (force || wanted !== state.stored) {
        try {
          if (wanted === null) await store.delete(key);
          else await store.set(key, wanted);
          state.stored = wanted;
        } catch (err) {
          console.error('Error saving settings:', `credential ${key}: ${message(err)}`);
          return;
        }
      }
      if (state.plainItem && asCredential(this.settings[key]) === state.stored) {
        try {
          this.storage?.removeItem(STORAGE_PREFIX + key);
          state.plainItem = false;
        } catch (err) {
          console.error('Error saving settings:', err);
        }
      }
    });
    return state.queue;
  }

  private save(): void {
    try {
      const storage = this.storage;
      if (storage) {
        for (const key of LOCAL_KEYS) {
          const value = this.settings[key];
          if (value === undefined) storage.removeItem(STORAGE_PREFIX + key);
          else storage.setItem(STORAGE_PREFIX + key, JSON.stringify(value));
        }
      }
    } catch (err) {
      console.error('Error saving settings:', err);
    }
    // Before the store was read nothing is written; the load takes early changes along.
    for (const key of CREDENTIAL_KEYS) {
      if (this.credentialState[key].read) void this.writeCredential(key);
    }
  }

  // ---- the record ----

  getSetting<K extends SettingKey>(key: K): SettingsRecord[K] {
    return this.settings[key];
  }

  getSettings(): SettingsRecord {
    return { ...this.settings };
  }

  updateSetting<K extends SettingKey>(key: K, value: SettingsRecord[K]): void;
  updateSetting(key: string, value: unknown): void;
  updateSetting(key: string, value: unknown): void {
    if (!isSettingKey(key)) return;
    if (Object.is(this.settings[key], value)) return;
    (this.settings as unknown as Record<string, unknown>)[key] = value;
    const kind = settingKind(key);
    if (kind === 'credential') {
      const state = this.credentialState[key as CredentialKey];
      if (!state.read) state.changedEarly = true;
    }
    if (kind !== 'memory') this.save();
    this.emit('change');
  }

  getComputerName(): string {
    return this.settings.computerName;
  }

  setComputerName(name: string): void {
    const trimmed = (name ?? '').trim();
    if (!trimmed || trimmed === (this.settings.computerName ?? '').trim()) return;
    this.updateSetting('computerName', trimmed);
  }

  resetSettings(): void {
    try {
      for (const key of SETTING_KEYS) this.storage?.removeItem(STORAGE_PREFIX + key);
    } catch (err) {
      console.error('Error saving settings:', err);
    }
    this.settings = defaultSettings();
    for (const key of CREDENTIAL_KEYS) {
      const state = this.credentialState[key];
      state.plainItem = false;
      if (state.read) void this.writeCredential(key, true);
      else state.changedEarly = true; // deleted once the store has been read
    }
    this.fillInHostName();
    this.emit('change');
  }

  // ---- backend-driven parts ----

  initialize(): void {
    this.fillInHostName();
    if (this.initialized) return;
    this.initialized = true;
    this.link.on('integration:status', this.onIntegrationStatus);
  }

  private fillInHostName(): void {
    const name = this.settings.computerName;
    if (name && name !== DEFAULT_COMPUTER_NAME) return;
    const ask = () => {
      this.link
        .sendCommand('system:info', {})
        .then((ack) => {
          const hostname = ack?.hostname;
          if (ack?.success && typeof hostname === 'string' && hostname !== '') {
            this.settings.computerName = hostname;
            this.save();
            this.emit('change');
          }
        })
        .catch(() => {});
    };
    ask();
    if (this.hostNameTimer) clearTimeout(this.hostNameTimer);
    this.hostNameTimer = setTimeout(() => {
      this.hostNameTimer = null;
      ask();
    }, HOST_NAME_RETRY_MS);
  }

  private onIntegrationStatus = (status: { key?: string; state?: string } | null | undefined): void => {
    if (status?.key !== 'obs' || status.state !== 'connected') return;
    if (list(this.settings.obsInputs).length > 0) return;
    void this.fetchObsLists();
  };

  private async fetchObsLists(): Promise<void> {
    const ask = (event: string): Promise<CommandAck> =>
      this.link.sendCommand(event, {}).then(
        (ack) => ack ?? {},
        () => ({}),
      );
    try {
      const [scenes, inputs, profiles, transitions] = await Promise.all([
        ask('obs:get-scenes'),
        ask('obs:get-inputs'),
        ask('obs:get-profiles'),
        ask('obs:get-transitions'),
      ]);
      this.updateOBSData(scenes.scenes, inputs.inputs, {}, profiles.profiles, transitions.transitions);
    } catch {
      // ignored: the lists stay as they are
    }
  }

  // ---- integration status family (memory only, never saved) ----

  private setState(values: Partial<SettingsRecord>): void {
    Object.assign(this.settings, values);
    this.emit('change');
  }

  updateOBSStatus(status: { connected?: boolean } = {}): void {
    this.setState({ obsConnected: !!status?.connected });
  }

  updateOBSData(scenes?: unknown, inputs?: unknown, sceneSources?: unknown, profiles?: unknown, transitions?: unknown): void {
    this.setState({
      obsScenes: list(scenes),
      obsInputs: list(inputs),
      obsSceneSources: map(sceneSources),
      obsProfiles: list(profiles),
      obsTransitions: list(transitions),
    });
  }

  updateStreamerBotStatus(status: { connected?: boolean } = {}): void {
    this.setState({ sbConnected: !!status?.connected });
  }

  updateStreamerBotData(actions?: unknown): void {
    this.setState({ sbActions: list(actions) });
  }

  updateTwitchStatus(
    status: {
      authenticated?: boolean;
      userId?: string | null;
      userLogin?: string | null;
      userDisplayName?: string | null;
      profileImageUrl?: string | null;
    } = {},
  ): void {
    this.setState({
      twitchAuthenticated: !!status?.authenticated,
      twitchUserId: status?.userId ?? null,
      twitchUserLogin: status?.userLogin ?? null,
      twitchUserDisplayName: status?.userDisplayName ?? null,
      twitchProfileImageUrl: status?.profileImageUrl ?? null,
    });
  }

  updateKickStatus(status: NamedStatus = {}): void {
    this.setState({ kickConnected: !!status?.authenticated, kickAccount: namedAccount(status) });
  }

  updateTrovoStatus(status: NamedStatus = {}): void {
    this.setState({ trovoConnected: !!status?.authenticated, trovoAccount: namedAccount(status) });
  }

  updateRedditStatus(status: NamedStatus = {}): void {
    this.setState({ redditConnected: !!status?.authenticated, redditAccount: namedAccount(status) });
  }

  updateSpotifyStatus(
    status: { authenticated?: boolean; displayName?: string | null; profilePic?: string | null; clientIdSet?: boolean } = {},
  ): void {
    const on = !!status?.authenticated;
    this.setState({
      spotifyConnected: on,
      spotifyAccount: on ? { displayName: status.displayName ?? null, profilePic: status.profilePic ?? null } : null,
      spotifyClientIdSet: !!status?.clientIdSet,
    });
  }

  updateYouTubeStatus(
    status: { authenticated?: boolean; channelName?: string | null; channelId?: string | null; profilePic?: string | null } = {},
  ): void {
    const on = !!status?.authenticated;
    this.setState({
      youtubeConnected: on,
      youtubeAccount: on
        ? { channelName: status.channelName ?? null, channelId: status.channelId ?? null, profilePic: status.profilePic ?? null }
        : null,
    });
  }

  updateDiscordStatus(status: { connected?: boolean; webhookUrl?: string | null } = {}): void {
    const on = !!status?.connected;
    this.setState({ discordConnected: on, discordWebhookUrl: on ? (status.webhookUrl ?? null) : null });
  }

  updateBlueskyStatus(status: { connected?: boolean; handle?: string | null } = {}): void {
    const on = !!status?.connected;
    this.setState({ blueskyConnected: on, blueskyHandle: on ? (status.handle ?? null) : null });
  }

  updateGoveeStatus(status: { connected?: boolean; devices?: unknown } = {}): void {
    const on = !!status?.connected;
    this.setState({ goveeConnected: on, goveeDevices: on ? list(status.devices) : [] });
  }

  updateHueStatus(
    status: { connected?: boolean; bridgeIp?: string | null; lightCount?: number; groupCount?: number } = {},
  ): void {
    const on = !!status?.connected;
    this.setState({
      hueConnected: on,
      hueBridgeIp: on ? (status.bridgeIp ?? null) : null,
      hueLightCount: status?.lightCount ?? 0,
      hueGroupCount: status?.groupCount ?? 0,
    });
  }

  updateVoiceMeeterStatus(status: { connected?: boolean; version?: string | null } = {}): void {
    const on = !!status?.connected;
    this.setState({ voicemeeterConnected: on, voicemeeterVersion: on ? (status.version ?? null) : null });
  }

  // ---- theme ----

  getThemePreset(): string {
    return this.settings.themePreset || 'classic';
  }

  getThemeOverrides(): ThemeTokens {
    return this.settings.themeOverrides ?? {};
  }

  getCustomThemes(): Record<string, CustomTheme> {
    return this.settings.customThemes ?? {};
  }

  private setTheme(values: Partial<Pick<SettingsRecord, 'themePreset' | 'themeOverrides' | 'customThemes'>>): void {
    Object.assign(this.settings, values);
    this.save();
    this.emit('change');
  }

  setThemePreset(id: string): void {
    if (id === this.getThemePreset()) return;
    this.setTheme({ themePreset: id, themeOverrides: {} });
  }

  setThemeOverride(token: string, value: string): void {
    this.setTheme({ themeOverrides: { ...this.getThemeOverrides(), [token]: value } });
  }

  clearThemeOverrides(): void {
    this.setTheme({ themeOverrides: {} });
  }

  getEffectiveTheme(): ThemeTokens {
    const id = this.getThemePreset();
    const custom = ownEntry(this.getCustomThemes(), id);
    if (custom) return { ...custom.tokens, ...this.getThemeOverrides() };
    return resolveThemePreset(id, this.getThemeOverrides());
  }

  resolveThemePreset(id: string, overrides?: ThemeTokens): ThemeTokens {
    return resolveThemePreset(id, overrides);
  }

  saveCustomTheme(name: string): string {
    const id = customThemeId(name);
    const tokens = this.getEffectiveTheme();
    this.setTheme({
      customThemes: { ...this.getCustomThemes(), [id]: { name, tokens } },
      themePreset: id,
      themeOverrides: {},
    });
    return id;
  }

  updateCustomTheme(id: string): void {
    const themes = this.getCustomThemes();
    const theme = ownEntry(themes, id);
    if (!theme) return;
    this.setTheme({
      customThemes: { ...themes, [id]: { name: theme.name, tokens: this.getEffectiveTheme() } },
      themeOverrides: {},
    });
  }

  deleteCustomTheme(id: string): void {
    const themes = this.getCustomThemes();
    if (!ownEntry(themes, id)) return;
    const rest = { ...themes };
    delete rest[id];
    if (this.getThemePreset() === id) this.setTheme({ customThemes: rest, themePreset: 'classic', themeOverrides: {} });
    else this.setTheme({ customThemes: rest });
  }

  exportTheme(id: string): string | null {
    const theme = ownEntry(this.getCustomThemes(), id);
    if (!theme) return null;
    return JSON.stringify({ name: theme.name, tokens: theme.tokens }, null, 2);
  }

  importTheme(text: string): string {
    const parsed: unknown = JSON.parse(text);
    const file = (parsed && typeof parsed === 'object' ? parsed : {}) as { name?: unknown; tokens?: unknown };
    const { name, tokens } = file;
    if (typeof name !== 'string' || name === '' || !tokens || typeof tokens !== 'object' || Array.isArray(tokens)) {
      throw new Error('Invalid theme file');
    }
    const id = customThemeId(name);
    this.setTheme({
      customThemes: { ...this.getCustomThemes(), [id]: { name, tokens: { ...(tokens as ThemeTokens) } } },
      themePreset: id,
      themeOverrides: {},
    });
    return id;
  }

  /** Stops the pending host-name retry; for tests and teardown. */
  dispose(): void {
    if (this.hostNameTimer) clearTimeout(this.hostNameTimer);
    this.hostNameTimer = null;
  }
}

type NamedStatus = { authenticated?: boolean; username?: string | null; profilePic?: string | null };

function namedAccount(status: NamedStatus | null | undefined): NamedAccount | null {
  return status?.authenticated ? { username: status.username ?? null, profilePic: status.profilePic ?? null } : null;
}

function list(value: unknown): any[] { // eslint-disable-line @typescript-eslint/no-explicit-any
  return Array.isArray(value) ? value : [];
}

function map(value: unknown): Record<string, unknown> {
  return value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
}

function ownEntry<T>(record: Record<string, T>, key: string): T | undefined {
  return Object.prototype.hasOwnProperty.call(record, key) ? record[key] : undefined;
}

export const settingsStore = new SettingsStore();
