import { describe, expect, it } from 'vitest';
import {
  addStep,
  deleteStep,
  dropStep,
  duplicateStep,
  durationEntry,
  moveStep,
  randomizeAllDelays,
  removeAllDelays,
  setAllDelays,
  type MacroEdit,
} from './macroEdits';

// Steps named by number, so an order reads as a list of numbers.
const four = () => [1, 2, 3, 4].map((n) => ({ type: 'keystroke', key: String(n) }));
const order = (edit: MacroEdit) => edit.steps.map((s) => Number((s as { key: string }).key));

describe('the open step through the list operations', () => {
  it.each<[string, (steps: unknown[]) => MacroEdit, number[], number | null]>([
    ['delete 2 while 4 is open: the same step stays open, as step 3', (s) => deleteStep(s, 3, 1), [1, 3, 4], 2],
    ['delete the open step', (s) => deleteStep(s, 1, 1), [1, 3, 4], null],
    ['delete after the open step', (s) => deleteStep(s, 0, 2), [1, 2, 4], 0],
    ['delete with nothing open', (s) => deleteStep(s, null, 0), [2, 3, 4], null],
    ['move the open step up', (s) => moveStep(s, 2, 2, -1), [1, 3, 2, 4], 1],
    ['move the open step\'s neighbour down onto it', (s) => moveStep(s, 2, 1, 1), [1, 3, 2, 4], 1],
    ['move a step the open one is not next to', (s) => moveStep(s, 3, 0, 1), [2, 1, 3, 4], 3],
    ['move the first up: nothing', (s) => moveStep(s, 0, 0, -1), [1, 2, 3, 4], 0],
    ['move the last down: nothing', (s) => moveStep(s, 3, 3, 1), [1, 2, 3, 4], 3],
    ['duplicate: the copy follows and is open', (s) => duplicateStep(s, 0, 1), [1, 2, 2, 3, 4], 2],
    ['duplicate the last', (s) => duplicateStep(s, null, 3), [1, 2, 3, 4, 4], 4],
    ['drag the first onto the third', (s) => dropStep(s, 0, 0, 2), [2, 3, 1, 4], null],
    ['drag the fourth onto the second', (s) => dropStep(s, 1, 3, 1), [1, 4, 2, 3], null],
    ['drop a step on itself: nothing, the open step stays', (s) => dropStep(s, 2, 2, 2), [1, 2, 3, 4], 2],
    ['drop outside the list: nothing', (s) => dropStep(s, 2, 0, 7), [1, 2, 3, 4], 2],
  ])('%s', (_, edit, steps, open) => {
    const before = four();
    const after = edit(before);
    expect([order(after), after.open]).toEqual([steps, open]);
    expect(order({ steps: before, open: null })).toEqual([1, 2, 3, 4]);
  });

  it('duplicates a copy, not the same object, and appends a new step opened', () => {
    const steps = [{ type: 'keystroke', key: 'A', modifiers: ['ctrl'] }];
    const { steps: twice } = duplicateStep(steps, null, 0);
    (twice[1] as { modifiers: string[] }).modifiers.push('shift');
    expect(steps[0].modifiers).toEqual(['ctrl']);
    expect(addStep(steps, 'delay')).toEqual({ steps: [steps[0], { type: 'delay', duration: 500, unit: 'ms' }], open: 1 });
  });
});

describe('the bulk delay tools', () => {
  const steps = [
    { type: 'delay', duration: 100, durationMax: 1000, unit: 'ms' },
    { type: 'keystroke', key: 'A' },
    { type: 'delay', duration: 3, unit: 's' },
  ];

  it('gives every delay a fixed value, dropping its range', () => {
    expect(setAllDelays(steps, 250, 's')).toEqual([{ type: 'delay', duration: 250, unit: 's' }, steps[1], { type: 'delay', duration: 250, unit: 's' }]);
  });

  it.each([
    ['as entered', 200, 900, { type: 'delay', duration: 200, durationMax: 900, unit: 'ms' }],
    ['with a maximum below the minimum, as entered too', 900, 200, { type: 'delay', duration: 900, durationMax: 200, unit: 'ms' }],
  ])('gives every delay the range %s', (_, min, max, delay) => {
    expect(randomizeAllDelays(steps, min, max, 'ms')).toEqual([delay, steps[1], delay]);
  });

  it('removes every delay', () => {
    expect(removeAllDelays(steps)).toEqual([steps[1]]);
  });

  it.each([
    ['250', 250],
    ['2.5', 2.5],
    ['', 0],
    ['abc', 0],
    ['-40', 0],
    ['1e3', 1000],
  ])('reads the entry %j as %j', (text, value) => {
    expect(durationEntry(text)).toBe(value);
  });
});
