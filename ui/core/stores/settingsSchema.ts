// The settings record as one table: each key with its default and where it is
// kept. "local": local storage, one "setting_<key>" item of JSON; "credential":
// the platform's credential store; "memory": never stored, back to its default
// at every start. The memory keys are the integrations' live state: each
// integration's module declares its own (core/integrations), the integration
// state store holds them, and the record shows them beside the settings.
import { integrationStateDefaults, type IntegrationState, type IntegrationStateKey } from '../integrations/registry';
import type { CustomTheme, ThemeTokens } from './theme';

export type { NamedAccount, SpotifyAccount, YouTubeAccount } from '../integrations/accounts';

/* eslint-disable @typescript-eslint/no-explicit-any */
/** The settings a user keeps; the record adds the integrations' live state. */
export interface StoredSettings {
  computerName: string;
  autoConnect: boolean;
  onboardingCompleted: boolean;
  onboardingVersion: number;
  obsHost: string;
  obsPort: number;
  obsPassword: string;
  sbHost: string;
  sbPort: number;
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

export type SettingsRecord = StoredSettings & IntegrationState;
export type SettingKey = keyof SettingsRecord;
export type SettingKind = 'local' | 'credential' | 'memory';

interface SettingRow<V> {
  default: V;
  kind: SettingKind;
}

const local = <V>(value: V): SettingRow<V> => ({ default: value, kind: 'local' });
const credential = <V>(value: V): SettingRow<V> => ({ default: value, kind: 'credential' });
const memory = <V>(value: V): SettingRow<V> => ({ default: value, kind: 'memory' });

const MEMORY_ROWS = Object.fromEntries(Object.entries(integrationStateDefaults()).map(([key, value]) => [key, memory(value)])) as {
  readonly [K in IntegrationStateKey]: SettingRow<IntegrationState[K]>;
};

export const SETTINGS_SCHEMA: { readonly [K in SettingKey]: SettingRow<SettingsRecord[K]> } = {
  computerName: local('My Computer'),
  autoConnect: local(true),
  onboardingCompleted: local(false),
  onboardingVersion: local(0),
  obsHost: local('localhost'),
  obsPort: local(4455),
  obsPassword: credential(''),
  sbHost: local('localhost'),
  sbPort: local(7474),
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
  ...MEMORY_ROWS,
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
