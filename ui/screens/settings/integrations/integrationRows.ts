// The Integrations tab's table: every integration's row, its group, how a row's
// status is worked out and what a group's header sums up.
import { INTEGRATIONS, type IntegrationKey } from '../../../../protocol';

export type IntegrationGroupLabel = 'Streaming' | 'Media' | 'Social' | 'Smart Home' | 'Gaming' | 'Developer';

export type RowStatus = 'connected' | 'connecting' | 'reconnecting' | 'failed' | 'disconnected';

export interface IntegrationRowDef {
  key: IntegrationKey;
  label: string;
  group: IntegrationGroupLabel;
}

// The rows in the order of the group summaries; labels come from the contract's list.
const ROW_GROUPS: ReadonlyArray<[IntegrationKey, IntegrationGroupLabel]> = [
  ['obs', 'Streaming'],
  ['streamerbot', 'Streaming'],
  ['twitch', 'Streaming'],
  ['kick', 'Streaming'],
  ['trovo', 'Streaming'],
  ['spotify', 'Media'],
  ['youtube', 'Media'],
  ['discord', 'Social'],
  ['bluesky', 'Social'],
  ['reddit', 'Social'],
  ['govee', 'Smart Home'],
  ['hue', 'Smart Home'],
  ['voicemeeter', 'Media'],
  ['eve', 'Gaming'],
  ['github', 'Developer'],
  ['jetbrains', 'Developer'],
  ['vscode', 'Developer'],
  ['lore', 'Developer'],
  ['git', 'Developer'],
];

const LABELS = new Map<string, string>(INTEGRATIONS.map((i) => [i.key, i.label]));

export const INTEGRATION_ROWS: readonly IntegrationRowDef[] = ROW_GROUPS.map(([key, group]) => ({
  key,
  label: LABELS.get(key) ?? key,
  group,
}));

/** The group cards in display order. */
export const INTEGRATION_GROUPS: readonly IntegrationGroupLabel[] = ['Streaming', 'Media', 'Social', 'Smart Home', 'Gaming', 'Developer'];

export function rowsOfGroup(group: IntegrationGroupLabel): IntegrationRowDef[] {
  return INTEGRATION_ROWS.filter((row) => row.group === group);
}

export function rowOf(key: string): IntegrationRowDef | undefined {
  return INTEGRATION_ROWS.find((row) => row.key === key);
}

export function integrationLabel(key: string): string {
  return rowOf(key)?.label ?? key;
}

/** What the screen knows of a row beside the status store. */
export interface RowFacts {
  /** The integration status store's state for the key. */
  storeState: string;
  /** The flow that marks a connection in progress is running. */
  pending: boolean;
  /** The row believes itself connected. */
  connected: boolean;
  /** git and lore: the command-line program was found. */
  cliAvailable?: boolean;
}

const STORE_STATES: ReadonlySet<string> = new Set<RowStatus>(['connected', 'connecting', 'reconnecting', 'failed', 'disconnected']);

/** A row's status: the store's trouble wins, then the row's own flags, then the store. */
export function resolveRowStatus(key: string, facts: RowFacts): RowStatus {
  const store = (STORE_STATES.has(facts.storeState) ? facts.storeState : 'disconnected') as RowStatus;
  if (store === 'reconnecting' || store === 'failed') return store;
  if (key === 'git' || key === 'lore') return facts.cliAvailable ? 'connected' : store;
  if (facts.pending) return 'connecting';
  if (facts.connected) return 'connected';
  return store;
}

export interface GroupSummary {
  connected: string[];
  total: number;
}

export function summarizeGroup(group: IntegrationGroupLabel, statusOf: (key: IntegrationKey) => RowStatus): GroupSummary {
  const rows = rowsOfGroup(group);
  return { connected: rows.filter((row) => statusOf(row.key) === 'connected').map((row) => row.label), total: rows.length };
}
