// The Integrations tab's table: every integration's row in its group (from the
// integrations' descriptors), what a group's header sums up, and the tab's
// own texts.
import type { IntegrationKey } from '../../../../protocol';
import type { IntegrationGroup } from '../../../core/integrations/descriptor';
import { INTEGRATION_MODULES } from '../../../core/integrations/registry';
import type { RowStatus } from '../../../core/integrations/rowStatus';

export type IntegrationGroupLabel = IntegrationGroup;

export interface IntegrationRowDef {
  key: IntegrationKey;
  label: string;
  group: IntegrationGroupLabel;
}

// The rows in the order of the group summaries.
export const INTEGRATION_ROWS: readonly IntegrationRowDef[] = INTEGRATION_MODULES.map(({ key, label, group }) => ({ key, label, group }));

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

export interface GroupSummary {
  connected: string[];
  total: number;
}

export function summarizeGroup(group: IntegrationGroupLabel, statusOf: (key: IntegrationKey) => RowStatus): GroupSummary {
  const rows = rowsOfGroup(group);
  return { connected: rows.filter((row) => statusOf(row.key) === 'connected').map((row) => row.label), total: rows.length };
}

/** A group's header: the first two connected rows, then how many more. */
export function groupSummaryText(connected: readonly string[]): string {
  if (connected.length === 0) return 'None connected';
  const shown = `${connected.slice(0, 2).join(', ')} connected`;
  return connected.length > 2 ? `${shown} · ${connected.length - 2} more` : shown;
}

export function autoConnectFailedText(label: string): string {
  return `Auto-connect failed for ${label}. Is the service running?`;
}
