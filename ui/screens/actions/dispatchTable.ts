// The dispatcher's table: for each action type, how its form reports changes
// and which connection states, settings lists and account name it is given.
// What an integration's form is given comes from the integration's module.
import type { ActionType } from '../../core/actions/catalog';
import { integrationActions, type IntegrationActionType } from '../../core/integrations/registry';
import type { Page } from '../../core/records/Page';
import type { SettingKey } from '../../core/stores/settingsSchema';
import type { ChangeMode } from './configChange';
import type { ActionFormContext } from './forms/formProps';

type ListSetting = readonly [SettingKey, 'list' | 'map'];

export interface DispatchRow {
  mode: ChangeMode;
  connections?: readonly string[];
  lists?: readonly ListSetting[];
  /** A setting holding the name, or a setting's record and the field holding it. */
  account?: SettingKey | readonly [SettingKey, string];
}

const merged = { kind: 'merge' } as const;
const whole: DispatchRow = { mode: { kind: 'whole' } };

// Every integration's form reports its changes to merge over the configuration.
const INTEGRATION_ROWS = Object.fromEntries(
  integrationActions().map(([type, needs]) => [type, { mode: merged, connections: needs.connections, lists: needs.lists, account: needs.account }]),
) as Record<IntegrationActionType, DispatchRow>;

const OWN_ROWS: Readonly<Record<Exclude<ActionType, IntegrationActionType>, DispatchRow>> = {
  key_binding: { mode: { kind: 'own', fields: ['keyCombo'] } },
  macro: { mode: { kind: 'own', fields: ['steps'] } },
  app_launch: { mode: merged },
  script: { mode: merged },
  navigate_page: { mode: merged },
  // These three have no fields and report nothing.
  navigate_next: { mode: merged },
  navigate_prev: { mode: merged },
  profile_back: { mode: merged },
  webhook: { mode: merged },
  system_monitor: whole,
  system_audio: whole,
  open_url: whole,
  open_folder: whole,
  type_text: whole,
  mic_mute: whole,
  switch_profile: whole,
  set_audio_level: whole,
  window_layout: whole,
};

export const DISPATCH: Readonly<Record<ActionType, DispatchRow>> = { ...OWN_ROWS, ...INTEGRATION_ROWS };

export interface FormSources {
  isConnected(key: string): boolean;
  getSetting(key: SettingKey): unknown;
  githubAuthenticated: boolean;
  pages: readonly Page[];
}

function accountName(row: DispatchRow, sources: FormSources): string | null {
  if (!row.account) return null;
  const [key, field] = typeof row.account === 'string' ? [row.account, null] : row.account;
  let value = sources.getSetting(key);
  if (field !== null) value = value && typeof value === 'object' ? (value as Record<string, unknown>)[field] : null;
  return typeof value === 'string' && value !== '' ? value : null;
}

/** What the form of the type is given, read afresh at every draw. */
export function formContext(type: ActionType, sources: FormSources): ActionFormContext {
  const row = DISPATCH[type];
  const connected: Record<string, boolean> = {};
  for (const key of row.connections ?? []) connected[key] = sources.isConnected(key);
  const lists: Record<string, unknown> = {};
  for (const [key, shape] of row.lists ?? []) {
    const value = sources.getSetting(key);
    const ok = shape === 'list' ? Array.isArray(value) : !!value && typeof value === 'object' && !Array.isArray(value);
    lists[key] = ok ? value : shape === 'list' ? [] : {};
  }
  return { connected, lists, accountName: accountName(row, sources), githubAuthenticated: sources.githubAuthenticated, pages: sources.pages };
}
