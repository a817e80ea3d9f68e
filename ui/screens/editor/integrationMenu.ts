// Which integrations the editor's status menu shows, and how each state reads.
import type { IntegrationStatus } from '../../core/records/IntegrationStatus';

/** The page's own integrations, then every one that is reconnecting or failed; each once. */
export function shownIntegrations(forActions: readonly IntegrationStatus[], all: Readonly<Record<string, IntegrationStatus>>): IntegrationStatus[] {
  const troubled = Object.values(all).filter((s) => s.state === 'reconnecting' || s.state === 'failed');
  const seen = new Set<string>();
  return [...forActions, ...troubled].filter((s) => {
    if (seen.has(s.key)) return false;
    seen.add(s.key);
    return true;
  });
}

/** The distinct actions of the page's own placements (pinned buttons left out). */
export function placementActions(placements: readonly { button?: { action?: unknown } | null; _isPinned?: boolean }[]): string[] {
  const actions = placements.filter((p) => !p._isPinned).map((p) => p.button?.action);
  return [...new Set(actions.filter((a): a is string => typeof a === 'string' && a !== ''))];
}

export interface StateLook {
  word: string;
  dot: string;
  pulsing: boolean;
  /** What the row's button does: connect, disconnect, or a spinner (none: no button). */
  control: 'connect' | 'disconnect' | 'spinner' | null;
}

export function stateLook(state: string): StateLook {
  switch (state) {
    case 'connected':
      return { word: 'Connected', dot: '#22c55e', pulsing: false, control: 'disconnect' };
    case 'connecting':
      return { word: 'Connecting...', dot: '#f59e0b', pulsing: true, control: null };
    case 'reconnecting':
      return { word: 'Reconnecting', dot: '#f59e0b', pulsing: true, control: 'spinner' };
    case 'disconnected':
      return { word: 'Disconnected', dot: '#ef4444', pulsing: false, control: 'connect' };
    case 'failed':
      return { word: 'Failed', dot: '#991b1b', pulsing: false, control: 'connect' };
    default:
      return { word: 'Disconnected', dot: '#ef4444', pulsing: false, control: null };
  }
}
