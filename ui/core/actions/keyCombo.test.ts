import { describe, expect, it } from 'vitest';
import { comboKeys, comboOf, KeyComboRecording, keyName, type KeyPress } from './keyCombo';

const press = (key: string, held: string = ''): KeyPress => ({
  key,
  ctrlKey: held.includes('C'),
  shiftKey: held.includes('S'),
  altKey: held.includes('A'),
  metaKey: held.includes('W'),
});

describe('key names and combinations', () => {
  it.each([
    [' ', 'Space'],
    ['ArrowUp', 'Up'],
    ['ArrowDown', 'Down'],
    ['ArrowLeft', 'Left'],
    ['ArrowRight', 'Right'],
    ['k', 'K'],
    ['é', 'É'],
    ['+', '+'],
    ['F5', 'F5'],
    ['Enter', 'Enter'],
    ['Escape', 'Escape'],
  ])('%j is stored as %j', (key, name) => {
    expect(keyName(key)).toBe(name);
  });

  it.each([
    [press('k', 'CS'), 'Ctrl + Shift + K'],
    [press(' ', 'C'), 'Ctrl + Space'],
    [press('ArrowUp', 'S'), 'Shift + Up'],
    // The order is fixed, whatever the flags.
    [press('F1', 'WASC'), 'Ctrl + Shift + Alt + Win + F1'],
    [press('Tab'), 'Tab'],
  ])('%j makes %j', (event, combo) => {
    expect(comboOf(event)).toBe(combo);
  });

  it.each([
    ['Ctrl + Shift + K', ['Ctrl', 'Shift', 'K']],
    ['Ctrl + +', ['Ctrl', '+']],
    ['', []],
    ['   ', []],
    [undefined, []],
    [42, []],
  ])('the chips of %j are %j', (combo, keys) => {
    expect(comboKeys(combo)).toEqual(keys);
  });
});

type Step = ['down', KeyPress] | ['up', string];

describe('a recording', () => {
  const run = (steps: Step[]) => {
    const recording = new KeyComboRecording();
    return steps.map(([kind, arg]) => (kind === 'down' ? recording.keyDown(arg as KeyPress) : recording.keyUp(arg as string)));
  };

  it.each<[string, Step[], (string | null)[]]>([
    ['Ctrl and Shift held, then k', [['down', press('Control', 'C')], ['down', press('Shift', 'CS')], ['down', press('k', 'CS')]], [null, null, 'Ctrl + Shift + K']],
    ['the Windows key alone', [['down', press('Meta', 'W')], ['up', 'Meta']], [null, 'Win']],
    ['AltGr alone', [['down', press('AltGraph')], ['up', 'AltGraph']], [null, 'AltGr']],
    ['a held modifier repeating its press', [['down', press('Alt', 'A')], ['down', press('Alt', 'A')], ['up', 'Alt']], [null, null, 'Alt']],
    [
      'Ctrl, then Shift, Shift let go first: nothing, and the recording goes on',
      [['down', press('Control', 'C')], ['down', press('Shift', 'CS')], ['up', 'Shift'], ['up', 'Control'], ['down', press('F5')]],
      [null, null, null, null, 'F5'],
    ],
    ['Ctrl, then Shift, Ctrl let go first: nothing', [['down', press('Control', 'C')], ['down', press('Shift', 'CS')], ['up', 'Control']], [null, null, null]],
    ['a key let go that is no modifier', [['up', 'k']], [null]],
  ])('%s', (_, steps, answers) => {
    expect(run(steps)).toEqual(answers);
  });
});
