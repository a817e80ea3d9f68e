// The UI's settings record. What each key defaults to and where it is kept is
// the schema's (settingsSchema); keeping it is the persistence module's; the
// theme operations are settingsTheme's. The integrations' live state (connected
// flags, accounts, the lists learnt from the backend) is not held here: each
// integration's module declares it, the integration state store holds it, and
// the record reads and writes it there. This store holds the settings and the
// theme, announces every change, fills in the computer name from the backend
// and fetches OBS lists when OBS connects.
import {
  kickStatusValues,
  redditStatusValues,
  spotifyStatusValues,
  trovoStatusValues,
  twitchStatusValues,
  youTubeStatusValues,
} from '../integrations/accounts';
import { blueskyStatusValues } from '../integrations/bluesky';
import { discordStatusValues } from '../integrations/discord';
import { goveeStatusValues } from '../integrations/govee';
import { hueStatusValues } from '../integrations/hue';
import { fetchObsLists, obsDataValues, obsStatusValues, streamerBotDataValues, streamerBotStatusValues } from '../integrations/obs';
import type { IntegrationState } from '../integrations/registry';
import { list } from '../integrations/session';
import { voiceMeeterStatusValues } from '../integrations/voicemeeter';
import type { CommandChannel, PushChannel } from '../services/backendChannel';
import { defaultChannel } from '../services/backendChannel';
import type { IntegrationStateStore } from './IntegrationStateStore';
import { IntegrationStatusStore, integrationStatusStore } from './IntegrationStatusStore';
import { SettingsPersistence, type PersistenceDeps } from './settingsPersistence';
import {
  SETTING_KEYS,
  defaultSettings,
  isSettingKey,
  settingKind,
  type CredentialKey,
  type SettingKey,
  type SettingsRecord,
  type StoredSettings,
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
export type { NamedAccount, SettingKey, SettingKind, SettingsRecord, SpotifyAccount, StoredSettings, YouTubeAccount } from './settingsSchema';
export { STORAGE_PREFIX } from './settingsPersistence';

const DEFAULT_COMPUTER_NAME = 'My Computer';
const THEME_WRITE_ORDER = ['customThemes', 'themeOverrides', 'themePreset'] as const;

function storageFailureText(name: string, err: unknown): string {
  const full = err instanceof DOMException && (err.name === 'QuotaExceededError' || err.code === 22);
  const why = full ? 'local storage is full' : err instanceof Error ? err.message : String(err);
  return `The theme "${name}" could not be stored (${why}); nothing was changed.`;
}
const HOST_NAME_RETRY_MS = 2000;

export type SettingsLink = CommandChannel & Pick<PushChannel, 'on'>;

export interface SettingsStoreDeps extends PersistenceDeps {
  link?: SettingsLink;
  /** Holds the integrations' live state (its `state`); a store of its own when not given. */
  integrations?: IntegrationStatusStore;
}

function storedDefaults(state: IntegrationStateStore): StoredSettings {
  const record: Partial<SettingsRecord> = defaultSettings();
  for (const key of SETTING_KEYS) if (state.has(key)) delete record[key];
  return record as StoredSettings;
}

type Status<F extends (status: never) => unknown> = Parameters<F>[0];

export class SettingsStore extends StoreBase {
  private readonly state: IntegrationStateStore;
  private settings: StoredSettings;
  private readonly persistence: SettingsPersistence;
  private readonly link: SettingsLink;
  private loaded = false;
  private credentialsLoaded: Promise<void> = Promise.resolve();
  private initialized = false;
  private hostNameTimer: ReturnType<typeof setTimeout> | null = null;
  // While a change of several keys runs, live-state changes are announced once, by it.
  private batching = 0;

  constructor(deps: SettingsStoreDeps = {}) {
    super();
    this.link = deps.link ?? defaultChannel;
    this.state = (deps.integrations ?? new IntegrationStatusStore()).state;
    this.settings = storedDefaults(this.state);
    // The record shows the live state: its changes are the record's.
    this.state.addChangeListener(() => {
      if (!this.batching) this.emit('change');
    });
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
    if (this.state.has(key)) return this.state.get(key) as SettingsRecord[K];
    return (this.settings as SettingsRecord)[key];
  }

  getSettings(): SettingsRecord {
    return { ...this.settings, ...this.state.getAll() };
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

  // A value into the record, or into the integrations' live state; announces nothing itself.
  // Custom themes come in well-formed only, so every reader of the record can draw them.
  private put(key: SettingKey, value: unknown): void {
    if (this.state.has(key)) this.state.set({ [key]: value } as Partial<IntegrationState>);
    else (this.settings as unknown as Record<string, unknown>)[key] = key === 'customThemes' ? theme.wellFormedThemes(value) : value;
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
    if (list(this.getSetting('obsInputs')).length > 0) return;
    void this.fetchObsLists();
  };

  private async fetchObsLists(): Promise<void> {
    try {
      const { scenes, inputs, profiles, transitions } = await fetchObsLists(this.link);
      this.updateOBSData(scenes, inputs, {}, profiles, transitions);
    } catch {
      // ignored: the lists stay as they are
    }
  }

  // ---- integration status family: the integrations' live state (memory only, never saved) ----

  private setState(values: Partial<IntegrationState>): void {
    this.batch(() => this.state.set(values));
    this.emit('change');
  }

  updateOBSStatus(status: Status<typeof obsStatusValues> = {}): void {
    this.setState(obsStatusValues(status));
  }

  updateOBSData(scenes?: unknown, inputs?: unknown, sceneSources?: unknown, profiles?: unknown, transitions?: unknown): void {
    this.setState(obsDataValues(scenes, inputs, sceneSources, profiles, transitions));
  }

  updateStreamerBotStatus(status: Status<typeof streamerBotStatusValues> = {}): void {
    this.setState(streamerBotStatusValues(status));
  }

  updateStreamerBotData(actions?: unknown): void {
    this.setState(streamerBotDataValues(actions));
  }

  updateTwitchStatus(status: Status<typeof twitchStatusValues> = {}): void {
    this.setState(twitchStatusValues(status));
  }

  updateKickStatus(status: Status<typeof kickStatusValues> = {}): void {
    this.setState(kickStatusValues(status));
  }

  updateTrovoStatus(status: Status<typeof trovoStatusValues> = {}): void {
    this.setState(trovoStatusValues(status));
  }

  updateRedditStatus(status: Status<typeof redditStatusValues> = {}): void {
    this.setState(redditStatusValues(status));
  }

  updateSpotifyStatus(status: Status<typeof spotifyStatusValues> = {}): void {
    this.setState(spotifyStatusValues(status));
  }

  updateYouTubeStatus(status: Status<typeof youTubeStatusValues> = {}): void {
    this.setState(youTubeStatusValues(status));
  }

  updateDiscordStatus(status: Status<typeof discordStatusValues> = {}): void {
    this.setState(discordStatusValues(status));
  }

  updateBlueskyStatus(status: Status<typeof blueskyStatusValues> = {}): void {
    this.setState(blueskyStatusValues(status));
  }

  updateGoveeStatus(status: Status<typeof goveeStatusValues> = {}): void {
    this.setState(goveeStatusValues(status));
  }

  updateHueStatus(status: Status<typeof hueStatusValues> = {}): void {
    this.setState(hueStatusValues(status));
  }

  updateVoiceMeeterStatus(status: Status<typeof voiceMeeterStatusValues> = {}): void {
    this.setState(voiceMeeterStatusValues(status));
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

  /** Fails, changing nothing, when local storage cannot hold the theme. */
  saveCustomTheme(name: string): string {
    const { id, changes } = theme.saveCustom(this.settings, name);
    this.commitNewTheme(name, changes);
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

  /** Fails, changing nothing, on a file that is no theme or far too large for one, and when local storage cannot hold it. */
  importTheme(text: string): string {
    const { id, changes } = theme.importCustom(this.settings, text);
    this.commitNewTheme(changes.customThemes?.[id]?.name ?? id, changes);
    return id;
  }

  // A new theme counts only once it is stored: the themes go first, the choice of
  // the active one last, so the stored choice never names a theme that is not there.
  private commitNewTheme(name: string, changes: theme.ThemeChanges): void {
    const keys = THEME_WRITE_ORDER.filter((key) => key in changes);
    const before = Object.fromEntries(keys.map((key) => [key, this.settings[key]])) as theme.ThemeChanges;
    Object.assign(this.settings, changes);
    try {
      this.persistence.writeLocal(keys);
    } catch (err) {
      Object.assign(this.settings, before);
      try {
        this.persistence.writeLocal(keys);
      } catch (again) {
        console.error('Error saving settings:', again);
      }
      throw new Error(storageFailureText(name, err), { cause: err });
    }
    this.emit('change');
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
