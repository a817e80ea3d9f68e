import { describe, expect, it } from 'vitest';
import { resolveRowStatus, type RowFacts, type RowStatus } from './rowStatus';

describe('resolveRowStatus', () => {
  const facts = (over: Partial<RowFacts>): RowFacts => ({ storeState: 'disconnected', pending: false, connected: false, ...over });
  it.each<[string, string, Partial<RowFacts>, RowStatus]>([
    ['the store says nothing', 'obs', {}, 'disconnected'],
    ['a key the store has no record of', 'twitch', { storeState: 'disconnected' }, 'disconnected'],
    ['the row believes itself connected', 'obs', { connected: true }, 'connected'],
    ['a connection in progress wins over connected', 'obs', { pending: true, connected: true }, 'connecting'],
    ['"failed" in the store wins over the row', 'obs', { storeState: 'failed', connected: true, pending: true }, 'failed'],
    ['"reconnecting" in the store wins over the row', 'spotify', { storeState: 'reconnecting', connected: true }, 'reconnecting'],
    ['the store\'s "connected" counts when the row knows nothing', 'kick', { storeState: 'connected' }, 'connected'],
    ['the store\'s "connecting" passes through', 'hue', { storeState: 'connecting' }, 'connecting'],
    ['a state the UI does not know reads disconnected', 'hue', { storeState: 'paused' }, 'disconnected'],
    ['git with the program found, whatever the store says', 'git', { storeState: 'disconnected', cliAvailable: true }, 'connected'],
    ['git without the program: the store', 'git', { storeState: 'connected', cliAvailable: false }, 'connected'],
    ['lore: pending flags do not exist', 'lore', { pending: true, cliAvailable: false }, 'disconnected'],
    ['git found but the store failed', 'git', { storeState: 'failed', cliAvailable: true }, 'failed'],
  ])('%s', (_what, key, over, expected) => {
    expect(resolveRowStatus(key, facts(over))).toBe(expected);
  });
});
