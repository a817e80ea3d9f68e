// The UI's settings record. What each key defaults to and where it is kept is
// the schema's (settingsSchema); keeping it is the persistence module's; the
// theme operations are settingsTheme's; the integrations' "connected" flags live
// in the integration status store and are read and set through it. This store
// holds the rest in memory, announces every change, fills in the computer name
// from the backend and fetches OBS lists when OBS connects.
import type { CommandAck } from '../../../protocol';
import type { CommandChannel, PushChannel } from '../services/backendChannel';
import { defaultChannel } from '../services/backendChannel';
import { statusValues, list, type StatusValues } from './integrationSettings';
import {
  CONNECTED_FLAGS,
  IntegrationStatusStore,
  integrationStatusStore,
  type ConnectedFlag,
  type FlaggedIntegration,
} from './IntegrationStatusStore';
import { SettingsPersistence, type PersistenceDeps } from './settingsPersistence';
import {
  SETTING_KEYS,
  defaultSettings,
  isSettingKey,
  settingKind,
  type CredentialKey,
  type SettingKey,
  type SettingsRecord,
} from './settingsSchema';
import * as theme from './settingsTheme';
import { StoreBase } from './StoreBase';
import { resolveThemePreset, type CustomTheme, type ThemeTokens } from './theme';

export {
  THEME_PRESETS,
  THEME_PRESET_INFO,
  THEME_TOKEN_GROUPS,
  THEME_TOKENS,
  resolveThemePreset,
  customThemeId,
} from './theme';
export type { CustomTheme, ThemeTokens, ThemeTokenGroup, ThemeTokenDef, ThemeControl } from './theme';
export {
  CREDENTIAL_KEYS,
  LOCAL_KEYS,
  MEMORY_KEYS,
  SETTINGS_SCHEMA,
  SETTING_KEYS,
  defaultSettings,
  isSettingKey,
  settingKind,
} from './settingsSchema';
export type { NamedAccount, SettingKey, SettingKind, SettingsRecord, SpotifyAccount, YouTubeAccount } from './settingsSchema';
export { STORAGE_PREFIX } from './settingsPersistence';

const DEFAULT_COMPUTER_NAME = 'My Computer';
const HOST_NAME_RETRY_MS = 2000;

export type SettingsLink = CommandChannel & Pick<PushChannel, 'on'>;

export interface SettingsStoreDeps extends PersistenceDeps {
  link?: SettingsLink;
  /** Holds the integrations' "connected" flags; a store of its own when not given. */
  integrations?: IntegrationStatusStore;
}

const FLAG_INTEGRATION = Object.fromEntries(Object.entries(CONNECTED_FLAGS).map(([k, flag]) => [flag, k])) as Record<
  ConnectedFlag,
  FlaggedIntegration
>;

function isConnectedFlag(key: SettingKey): key is ConnectedFlag {
  return Object.prototype.hasOwnProperty.call(FLAG_INTEGRATION, key);
}

type HeldRecord = Omit<SettingsRecord, ConnectedFlag>;

function heldDefaults(): HeldRecord {
  const record: Partial<SettingsRecord> = defaultSettings();
  for (const flag of Object.keys(FLAG_INTEGRATION) as ConnectedFlag[]) delete record[flag];
  return record as HeldRecord;
}

export class SettingsStore extends StoreBase {
  private settings: HeldRecord = heldDefaults();
  private readonly persistence: SettingsPersistence;
  private readonly link: SettingsLink;
  private readonly integrations: IntegrationStatusStore;
  private loaded = false;
  private credentialsLoaded: Promise<void> = Promise.resolve();
  private initialized = false;
  private hostNameTimer: ReturnType<typeof setTimeout> | null = null;
  // While a change of several keys runs, flag changes are announced once, by it.
  private batching = 0;

  constructor(deps: SettingsStoreDeps = {}) {
    super();
    this.link = deps.link ?? defaultChannel;
    this.integrations = deps.integrations ?? new IntegrationStatusStore();
    this.persistence = new SettingsPersistence(
      {
        get: (key) => this.getSetting(key),
        set: (key, value) => this.put(key, value),
      },
      deps,
    );
  }

  /**
   * Reads the record from local storage and the credential store, once. Until
   * then every key has its default; `initialize` calls it first.
   */
  load(): void {
    if (this.loaded) return;
    this.loaded = true;
    this.integrations.onConnectedFlagChange(() => {
      if (!this.batching) this.emit('change');
    });
    this.persistence.loadLocal();
    this.emit('change');
    this.credentialsLoaded = this.persistence.loadCredentials().then(() => this.emit('change'));
  }

  /** Resolves once the credential store was read and any plain items migrated. */
  credentialsReady(): Promise<void> {
    return this.credentialsLoaded;
  }

  // ---- the record ----

  getSetting<K extends SettingKey>(key: K): SettingsRecord[K] {
    if (isConnectedFlag(key)) return this.integrations.getConnectedFlag(FLAG_INTEGRATION[key]) as SettingsRecord[K];
    return (this.settings as SettingsRecord)[key];
  }

  getSettings(): SettingsRecord {
    const record = { ...this.settings } as SettingsRecord;
    for (const flag of Object.keys(FLAG_INTEGRATION) as ConnectedFlag[]) record[flag] = this.getSetting(flag);
    return record;
  }

  updateSetting<K extends SettingKey>(key: K, value: SettingsRecord[K]): void;
  updateSetting(key: string, value: unknown): void;
  updateSetting(key: string, value: unknown): void {
    if (!isSettingKey(key)) return;
    if (Object.is(this.getSetting(key), value)) return;
    this.batch(() => this.put(key, value));
    const kind = settingKind(key);
    if (kind === 'credential') this.persistence.noteCredentialChange(key as CredentialKey);
    if (kind !== 'memory') this.persistence.save();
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
    this.persistence.removeAll();
    this.batch(() => {
      const defaults = defaultSettings();
      for (const key of SETTING_KEYS) this.put(key, defaults[key]);
    });
    this.fillInHostName();
    this.emit('change');
  }

  // A value into the record, or a flag into the integration status store; announces nothing itself.
  private put(key: SettingKey, value: unknown): void {
    if (isConnectedFlag(key)) this.integrations.setConnectedFlag(FLAG_INTEGRATION[key], value === true);
    else (this.settings as unknown as Record<string, unknown>)[key] = value;
  }

  private batch(change: () => void): void {
    this.batching += 1;
    try {
      change();
    } finally {
      this.batching -= 1;
    }
  }

  // ---- backend-driven parts ----

  initialize(): void {
    this.load();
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
            this.persistence.save();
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
    type ObsList = 'obs:get-scenes' | 'obs:get-inputs' | 'obs:get-profiles' | 'obs:get-transitions';
    const ask = (event: ObsList): Promise<CommandAck> =>
      this.link.sendCommand<ObsList>(event, {}).then(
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

  private setState(values: StatusValues): void {
    this.batch(() => {
      for (const [key, value] of Object.entries(values)) this.put(key as SettingKey, value);
    });
    this.emit('change');
  }

  updateOBSStatus(status: { connected?: boolean } = {}): void {
    this.setState(statusValues.obs(status));
  }

  updateOBSData(scenes?: unknown, inputs?: unknown, sceneSources?: unknown, profiles?: unknown, transitions?: unknown): void {
    this.setState(statusValues.obsData(scenes, inputs, sceneSources, profiles, transitions));
  }

  updateStreamerBotStatus(status: Parameters<typeof statusValues.streamerBot>[0] = {}): void {
    this.setState(statusValues.streamerBot(status));
  }

  updateStreamerBotData(actions?: unknown): void {
    this.setState(statusValues.streamerBotData(actions));
  }

  updateTwitchStatus(status: Parameters<typeof statusValues.twitch>[0] = {}): void {
    this.setState(statusValues.twitch(status));
  }

  updateKickStatus(status: Parameters<typeof statusValues.kick>[0] = {}): void {
    this.setState(statusValues.kick(status));
  }

  updateTrovoStatus(status: Parameters<typeof statusValues.trovo>[0] = {}): void {
    this.setState(statusValues.trovo(status));
  }

  updateRedditStatus(status: Parameters<typeof statusValues.reddit>[0] = {}): void {
    this.setState(statusValues.reddit(status));
  }

  updateSpotifyStatus(status: Parameters<typeof statusValues.spotify>[0] = {}): void {
    this.setState(statusValues.spotify(status));
  }

  updateYouTubeStatus(status: Parameters<typeof statusValues.youtube>[0] = {}): void {
    this.setState(statusValues.youtube(status));
  }

  updateDiscordStatus(status: Parameters<typeof statusValues.discord>[0] = {}): void {
    this.setState(statusValues.discord(status));
  }

  updateBlueskyStatus(status: Parameters<typeof statusValues.bluesky>[0] = {}): void {
    this.setState(statusValues.bluesky(status));
  }

  updateGoveeStatus(status: Parameters<typeof statusValues.govee>[0] = {}): void {
    this.setState(statusValues.govee(status));
  }

  updateHueStatus(status: Parameters<typeof statusValues.hue>[0] = {}): void {
    this.setState(statusValues.hue(status));
  }

  updateVoiceMeeterStatus(status: Parameters<typeof statusValues.voiceMeeter>[0] = {}): void {
    this.setState(statusValues.voiceMeeter(status));
  }

  // ---- theme ----

  getThemePreset(): string {
    return theme.themePreset(this.settings);
  }

  getThemeOverrides(): ThemeTokens {
    return theme.themeOverrides(this.settings);
  }

  getCustomThemes(): Record<string, CustomTheme> {
    return theme.customThemes(this.settings);
  }

  getEffectiveTheme(): ThemeTokens {
    return theme.effectiveTheme(this.settings);
  }

  resolveThemePreset(id: string, overrides?: ThemeTokens): ThemeTokens {
    return resolveThemePreset(id, overrides);
  }

  setThemePreset(id: string): void {
    this.applyTheme(theme.choosePreset(this.settings, id));
  }

  setThemeOverride(token: string, value: string): void {
    this.applyTheme(theme.setOverride(this.settings, token, value));
  }

  clearThemeOverrides(): void {
    this.applyTheme(theme.clearOverrides());
  }

  saveCustomTheme(name: string): string {
    const { id, changes } = theme.saveCustom(this.settings, name);
    this.applyTheme(changes);
    return id;
  }

  updateCustomTheme(id: string): void {
    this.applyTheme(theme.updateCustom(this.settings, id));
  }

  deleteCustomTheme(id: string): void {
    this.applyTheme(theme.deleteCustom(this.settings, id));
  }

  exportTheme(id: string): string | null {
    return theme.exportCustom(this.settings, id);
  }

  importTheme(text: string): string {
    const { id, changes } = theme.importCustom(this.settings, text);
    this.applyTheme(changes);
    return id;
  }

  private applyTheme(changes: theme.ThemeChanges | null): void {
    if (!changes) return;
    Object.assign(this.settings, changes);
    this.persistence.save();
    this.emit('change');
  }

  /** Stops the pending host-name retry; for tests and teardown. */
  dispose(): void {
    if (this.hostNameTimer) clearTimeout(this.hostNameTimer);
    this.hostNameTimer = null;
  }
}

export const settingsStore = new SettingsStore({ integrations: integrationStatusStore });
