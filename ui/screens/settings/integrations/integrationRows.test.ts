import { describe, expect, it } from 'vitest';
import { INTEGRATIONS } from '../../../../protocol';
import {
  INTEGRATION_GROUPS,
  INTEGRATION_ROWS,
  resolveRowStatus,
  rowsOfGroup,
  summarizeGroup,
  type RowFacts,
  type RowStatus,
} from './integrationRows';

describe('the table of integrations', () => {
  it('has every integration of the contract once, with its label, in six groups of the given sizes', () => {
    expect(INTEGRATION_ROWS.map((r) => r.key).sort()).toEqual(INTEGRATIONS.map((i) => i.key).sort());
    expect(INTEGRATION_ROWS.find((r) => r.key === 'hue')?.label).toBe('Philips Hue');
    expect(INTEGRATION_GROUPS.map((g) => [g, rowsOfGroup(g).map((r) => r.key)])).toEqual([
      ['Streaming', ['obs', 'streamerbot', 'twitch', 'kick', 'trovo']],
      ['Media', ['spotify', 'youtube', 'voicemeeter']],
      ['Social', ['discord', 'bluesky', 'reddit']],
      ['Smart Home', ['govee', 'hue']],
      ['Gaming', ['eve']],
      ['Developer', ['github', 'jetbrains', 'vscode', 'lore', 'git']],
    ]);
  });
});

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

describe('summarizeGroup', () => {
  const statuses = (connected: string[]) => (key: string): RowStatus => (connected.includes(key) ? 'connected' : 'disconnected');
  it.each<[string, string[], string[], number]>([
    ['none connected', [], [], 5],
    ['in table order, not in the order they connected', ['kick', 'obs', 'twitch'], ['OBS Studio', 'Twitch', 'Kick'], 5],
    ['rows of other groups do not count', ['spotify', 'trovo'], ['Trovo'], 5],
  ])('Streaming with %s', (_what, connected, labels, total) => {
    expect(summarizeGroup('Streaming', statuses(connected))).toEqual({ connected: labels, total });
  });

  it('counts each group\'s rows', () => {
    expect(INTEGRATION_GROUPS.map((g) => summarizeGroup(g, () => 'connecting').total)).toEqual([5, 3, 3, 2, 1, 5]);
    expect(summarizeGroup('Media', () => 'connecting').connected).toEqual([]);
  });
});
