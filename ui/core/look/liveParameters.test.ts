import { describe, expect, it } from 'vitest';
import type { LiveStateMap } from '../buttons/renderLabel';
import { flattenUpdate, insertTemplate, parameterSources, parameterValueText, searchParameters, sourceName } from './liveParameters';

describe('live parameters', () => {
  it('flattens an update: nested records walked, lists kept whole, bookkeeping and addresses left out', () => {
    const update = {
      source: 'elite',
      contextTag: 'ship',
      flags: 16842765,
      flags2: 0,
      guiFocus: 0,
      state: { isDocked: true, location: { system: 'Sol' } },
      fuel: { main: 16, reservoir: 0.63 },
      cargo: 4,
      pips: [2, 8, 2],
      art: 'https://example.invalid/a.png',
      empty: {},
    };
    expect(flattenUpdate('elite', update)).toEqual([
      { template: '{elite.state.isDocked}', value: true },
      { template: '{elite.state.location.system}', value: 'Sol' },
      { template: '{elite.fuel.main}', value: 16 },
      { template: '{elite.fuel.reservoir}', value: 0.63 },
      { template: '{elite.cargo}', value: 4 },
      { template: '{elite.pips}', value: [2, 8, 2] },
    ]);
  });

  it('walks a deep update without overflowing', () => {
    let deep: Record<string, unknown> = { leaf: 1 };
    for (let i = 0; i < 20000; i++) deep = { d: deep };
    const [only] = flattenUpdate('x', { source: 'x', state: deep });
    expect(only.template.endsWith('.leaf}')).toBe(true);
  });

  it('lists live sources first, then the known ones, each by key, and leaves out those without parameters', () => {
    const state: LiveStateMap = {
      spotify: { source: 'spotify', state: { title: 'Song' } },
      custom: { source: 'custom', state: { level: 3 } },
      voicemeeter: { source: 'voicemeeter' },
    };
    const sources = parameterSources(state);
    expect(sources.map((s) => [s.key, s.name, s.connected])).toEqual([
      ['custom', 'Custom', true],
      ['spotify', 'Spotify', true],
      ['discordVoice', 'Discord Voice', false],
      ['elite', 'Elite Dangerous', false],
      ['eve', 'EVE Online', false],
      ['obs', 'OBS', false],
    ]);
    expect(sources[1].parameters).toEqual([{ template: '{spotify.state.title}', value: 'Song' }]);
    expect(sources[5].parameters[0]).toEqual({ template: '{obs.state.activeScene}' });
    expect(sources[3].parameters).toContainEqual({ template: '{elite.pips.sys}' });
  });

  it('names sources', () => {
    expect(sourceName('eve')).toBe('EVE Online');
    expect(sourceName('twitchChat')).toBe('TwitchChat');
    expect(sourceName('constructor')).toBe('Constructor');
  });

  it.each([
    [undefined, '—'],
    [null, '—'],
    [true, 'ON'],
    [false, 'OFF'],
    [42, '42'],
    [0.63, '0.6'],
    [-12.25, '-12.3'],
    ['Short', 'Short'],
    ['exactly fifteen', 'exactly fifteen'],
    ['A rather long song title', 'A rather long s…'],
    [[2, 8, 2], '[2,8,2]'],
  ])('shows %j as %j', (value, expected) => {
    expect(parameterValueText(value)).toBe(expected);
  });

  it('searches templates and shown values, case ignored, and drops groups left empty', () => {
    const sources = parameterSources({
      obs: { source: 'obs', state: { activeScene: 'Gaming', isStreaming: true } },
      spotify: { source: 'spotify', state: { title: 'Gaming Anthem' } },
    });
    const found = searchParameters(sources, 'GAMING');
    expect(found.map((s) => s.key)).toEqual(['obs', 'spotify']);
    expect(found[0].parameters.map((p) => p.template)).toEqual(['{obs.state.activeScene}']);
    expect(searchParameters(sources, 'on').flatMap((s) => s.parameters.map((p) => p.template))).toContain('{obs.state.isStreaming}');
    expect(searchParameters(sources, 'nothing like it')).toEqual([]);
    expect(searchParameters(sources, '')).toEqual(sources);
  });

  it('inserts a template at the end of the label template', () => {
    expect(insertTemplate('Scene: ', '{obs.state.activeScene}')).toBe('Scene: {obs.state.activeScene}');
    expect(insertTemplate('', '{obs.state.activeScene}')).toBe('{obs.state.activeScene}');
  });
});
