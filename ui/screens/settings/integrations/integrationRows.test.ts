import { describe, expect, it } from 'vitest';
import { INTEGRATIONS } from '../../../../protocol';
import type { RowStatus } from '../../../core/integrations/rowStatus';
import { INTEGRATION_GROUPS, INTEGRATION_ROWS, groupSummaryText, rowsOfGroup, summarizeGroup } from './integrationRows';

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

describe('group headers', () => {
  it.each<[string[], string]>([
    [[], 'None connected'],
    [['OBS Studio'], 'OBS Studio connected'],
    [['OBS Studio', 'Twitch'], 'OBS Studio, Twitch connected'],
    [['OBS Studio', 'Twitch', 'Kick'], 'OBS Studio, Twitch connected · 1 more'],
    [['GitHub', 'JetBrains IDE', 'VS Code', 'Lore', 'Git'], 'GitHub, JetBrains IDE connected · 3 more'],
  ])('a group with %j connected reads "%s"', (connected, expected) => {
    expect(groupSummaryText(connected)).toBe(expected);
  });
});
