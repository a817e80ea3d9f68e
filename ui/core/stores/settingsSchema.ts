// The settings record as one table: each key with its default and where it is
// kept. "local": local storage, one "setting_<key>" item of JSON; "credential":
// the platform's credential store; "memory": never stored, back to its default
// at every start.
import type { CustomTheme, ThemeTokens } from './theme';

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

interface SettingRow<V> {
  default: V;
  kind: SettingKind;
}

const local = <V>(value: V): SettingRow<V> => ({ default: value, kind: 'local' });
const credential = <V>(value: V): SettingRow<V> => ({ default: value, kind: 'credential' });
const memory = <V>(value: V): SettingRow<V> => ({ default: value, kind: 'memory' });

export const SETTINGS_SCHEMA: { readonly [K in SettingKey]: SettingRow<SettingsRecord[K]> } = {
  computerName: local('My Computer'),
  autoConnect: local(true),
  onboardingCompleted: local(false),
  onboardingVersion: local(0),
  obsHost: local('localhost'),
  obsPort: local(4455),
  obsPassword: credential(''),
  obsConnected: memory(false),
  obsScenes: memory([]),
  obsInputs: memory([]),
  obsSceneSources: memory({}),
  obsProfiles: memory([]),
  obsTransitions: memory([]),
  sbHost: local('localhost'),
  sbPort: local(7474),
  sbConnected: memory(false),
  sbActions: memory([]),
  twitchAuthenticated: memory(false),
  twitchUserId: memory(null),
  twitchUserLogin: memory(null),
  twitchUserDisplayName: memory(null),
  twitchProfileImageUrl: memory(null),
  kickConnected: memory(false),
  kickAccount: memory(null),
  trovoConnected: memory(false),
  trovoAccount: memory(null),
  spotifyConnected: memory(false),
  spotifyAccount: memory(null),
  spotifyClientIdSet: memory(false),
  youtubeConnected: memory(false),
  youtubeAccount: memory(null),
  discordConnected: memory(false),
  discordWebhookUrl: memory(null),
  blueskyConnected: memory(false),
  blueskyHandle: memory(null),
  redditConnected: memory(false),
  redditAccount: memory(null),
  goveeConnected: memory(false),
  goveeDevices: memory([]),
  hueConnected: memory(false),
  hueBridgeIp: memory(null),
  hueLightCount: memory(0),
  hueGroupCount: memory(0),
  voicemeeterConnected: memory(false),
  voicemeeterVersion: memory(null),
  eveConnected: memory(false),
  eveCharacterName: memory(null),
  jetbrainsHost: local('127.0.0.1'),
  jetbrainsPort: local(''),
  jetbrainsPassword: credential(''),
  vscodePort: local(48969),
  accountJwt: credential(null),
  account: local(null),
  sellerStatus: local(null),
  creatorHandle: local(null),
  themePreset: local('classic'),
  themeOverrides: local({}),
  customThemes: local({}),
};

export const SETTING_KEYS = Object.keys(SETTINGS_SCHEMA) as SettingKey[];

const keysOf = (kind: SettingKind) => SETTING_KEYS.filter((k) => SETTINGS_SCHEMA[k].kind === kind);

export const LOCAL_KEYS: readonly SettingKey[] = keysOf('local');
export const MEMORY_KEYS: readonly SettingKey[] = keysOf('memory');
export const CREDENTIAL_KEYS = keysOf('credential') as readonly CredentialKey[];
export type CredentialKey = 'obsPassword' | 'jetbrainsPassword' | 'accountJwt';

export function settingKind(key: SettingKey): SettingKind {
  return SETTINGS_SCHEMA[key].kind;
}

export function isSettingKey(key: string): key is SettingKey {
  return Object.prototype.hasOwnProperty.call(SETTINGS_SCHEMA, key);
}

/** A fresh record of the defaults: lists and maps are new objects every time. */
export function defaultSettings(): SettingsRecord {
  const record = {} as Record<SettingKey, unknown>;
  for (const key of SETTING_KEYS) record[key] = structuredClone(SETTINGS_SCHEMA[key].default);
  return record as SettingsRecord;
}

export function defaultValue<K extends SettingKey>(key: K): SettingsRecord[K] {
  return structuredClone(SETTINGS_SCHEMA[key].default);
}
