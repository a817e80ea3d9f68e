import { describe, expect, it } from 'vitest';
import { comboKeys, comboOf, comboText, keyName, KeyRecording, keystrokeOf, type KeyPress } from './keyCombo';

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
    const recording = new KeyRecording();
    return steps.map(([kind, arg]) => {
      const caught = kind === 'down' ? recording.keyDown(arg as KeyPress) : recording.keyUp(arg as string);
      return caught && comboText(caught);
    });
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

describe('a keystroke step\'s key', () => {
  const record = (steps: Step[]) => {
    const recording = new KeyRecording();
    for (const [kind, arg] of steps) {
      const caught = kind === 'down' ? recording.keyDown(arg as KeyPress) : recording.keyUp(arg as string);
      if (caught) return keystrokeOf(caught);
    }
    return null;
  };

  it.each<[string, Step[], ReturnType<typeof keystrokeOf> | null]>([
    ['Ctrl and a', [['down', press('Control', 'C')], ['down', press('a', 'C')]], { key: 'A', modifiers: ['ctrl'] }],
    ['Shift alone', [['down', press('Shift', 'S')], ['up', 'Shift']], { key: 'shift', modifiers: [] }],
    ['the Windows key alone', [['down', press('Meta', 'W')], ['up', 'Meta']], { key: 'win', modifiers: [] }],
    ['AltGr alone', [['down', press('AltGraph')], ['up', 'AltGraph']], { key: 'altgr', modifiers: [] }],
    ['Caps Lock alone', [['down', press('CapsLock')], ['up', 'CapsLock']], { key: 'CapsLock', modifiers: [] }],
    ['every modifier and the up arrow', [['down', press('ArrowUp', 'WASC')]], { key: 'Up', modifiers: ['ctrl', 'shift', 'alt', 'win'] }],
    ['the space bar', [['down', press(' ')]], { key: 'Space', modifiers: [] }],
    ['Ctrl, then Shift, Shift let go first: nothing yet', [['down', press('Control', 'C')], ['down', press('Shift', 'CS')], ['up', 'Shift']], null],
  ])('%s', (_, steps, key) => {
    expect(record(steps)).toEqual(key);
  });
});
