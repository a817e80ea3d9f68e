import { describe, expect, it } from 'vitest';
import { keepUnchanged, sameData } from './sharedRecords';

const placement = (id: string, x = 0, name = id) => ({ id, position: { x, y: 0 }, size: { width: 10, height: 10 }, button: { id: `b-${id}`, name } });
const page = (buttons: unknown[], name = 'Main') => ({ id: 'p1', name, buttons });

describe('sameData', () => {
  it.each([
    ['equal nested records', { a: [1, { b: 'x' }] }, { a: [1, { b: 'x' }] }, true],
    ['a changed leaf', { a: [1, { b: 'x' }] }, { a: [1, { b: 'y' }] }, false],
    ['a key only one side has', { a: 1 }, { a: 1, b: undefined }, false],
    ['the same keys in another order', { a: 1, b: 2 }, { b: 2, a: 1 }, true],
    ['arrays of another length', [1, 2], [1, 2, 3], false],
    ['an array against an object', [], {}, false],
    ['null against an object', null, {}, false],
    ['NaN against NaN', Number.NaN, Number.NaN, true],
  ])('%s', (_, a, b, same) => {
    expect(sameData(a, b)).toBe(same);
  });
});

describe('keepUnchanged', () => {
  it('keeps the earlier page when the new one holds the same data', () => {
    const before = page([placement('a'), placement('b')]);
    expect(keepUnchanged(before, page([placement('a'), placement('b')]))).toBe(before);
  });

  it('keeps the unchanged placements by id and takes the changed ones and the rest of the page as they come', () => {
    const before = page([placement('a'), placement('b'), placement('c')]);
    const next = page([placement('c'), placement('a', 40), placement('b')], 'Renamed');
    const shown = keepUnchanged(before, next)!;
    expect(shown).toEqual(next);
    expect(shown.buttons[0]).toBe(before.buttons[2]);
    expect(shown.buttons[1]).toBe(next.buttons[1]);
    expect(shown.buttons[2]).toBe(before.buttons[1]);
  });

  it('takes the new page itself when nothing in it can be kept', () => {
    const next = page([placement('a', 5)]);
    expect(keepUnchanged(page([placement('a')]), next)).toBe(next);
    const malformed: { id: string; buttons: unknown } = { id: 'p1', buttons: 'none' };
    expect(keepUnchanged<{ id: string; buttons?: unknown }>(page([placement('a')]), malformed)).toBe(malformed);
    expect(keepUnchanged(null, next)).toBe(next);
    expect(keepUnchanged(next, null)).toBeNull();
  });
});
