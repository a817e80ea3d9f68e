import { describe, expect, it } from 'vitest';
import { applyFormChange, configOf, type ChangeMode } from './configChange';

const stored = { obsCommand: 'toggle_source', sceneName: 'Main', sourceName: 'Cam', volume: 3 };

describe('how form changes become the stored configuration', () => {
  it.each<[string, ChangeMode, Record<string, unknown>, Record<string, unknown>]>([
    ['own: only the form\'s field remains', { kind: 'own', fields: ['keyCombo'] }, { keyCombo: 'Ctrl+K', extra: 1 }, { keyCombo: 'Ctrl+K' }],
    ['own: an unreported field is left out', { kind: 'own', fields: ['steps'] }, {}, {}],
    ['merge: a changed field is laid over', { kind: 'merge' }, { sceneName: 'Live' }, { ...stored, sceneName: 'Live' }],
    [
      'merge: a new command with its defaults keeps other fields',
      { kind: 'merge' },
      { obsCommand: 'toggle_mute', inputName: '' },
      { ...stored, obsCommand: 'toggle_mute', inputName: '' },
    ],
    ['merge: a field reported as undefined is removed', { kind: 'merge' }, { volume: undefined }, { obsCommand: 'toggle_source', sceneName: 'Main', sourceName: 'Cam' }],
    ['merge: removing a field that is not there changes nothing', { kind: 'merge' }, { gone: undefined }, stored],
    ['whole: the form\'s result as it is', { kind: 'whole' }, { url: 'https://example.org' }, { url: 'https://example.org' }],
  ])('%s', (_, mode, reported, expected) => {
    const before = structuredClone(stored);
    const next = applyFormChange(mode, stored, reported);
    expect(next).toEqual(expected);
    expect(Object.keys(next)).not.toContain('gone');
    expect(stored).toEqual(before);
  });

  it.each([[undefined], [null], ['text'], [[1, 2]]])('reads %j as an empty configuration', (value) => {
    expect(configOf(value)).toEqual({});
  });
});
