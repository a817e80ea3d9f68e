// A row's status on the Integrations tab, from the status store's state and
// the flags of the row itself.
import type { RowFlags } from './descriptor';

/** What decides a row's status: the status store's state and the row's own flags. */
export interface RowFacts extends RowFlags {
  /** The integration status store's state for the key. */
  storeState: string;
}

export type RowStatus = 'connected' | 'connecting' | 'reconnecting' | 'failed' | 'disconnected';

const STORE_STATES: ReadonlySet<string> = new Set<RowStatus>(['connected', 'connecting', 'reconnecting', 'failed', 'disconnected']);

/** A row's status: the store's trouble wins, then the row's own flags, then the store. */
export function resolveRowStatus(_key: string, facts: RowFacts): RowStatus {
  const store = (STORE_STATES.has(facts.storeState) ? facts.storeState : 'disconnected') as RowStatus;
  if (store === 'reconnecting' || store === 'failed') return store;
  // A command-line program has no connection in progress: found is connected.
  if (facts.cliAvailable !== undefined) return facts.cliAvailable ? 'connected' : store;
  if (facts.pending) return 'connecting';
  if (facts.connected) return 'connected';
  return store;
}
