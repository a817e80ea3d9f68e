import { describe, expect, it } from 'vitest';
import { PendingEdits, centredPosition, pastePosition } from './placementEdits';

describe('paste positions', () => {
  it.each([
    ['beside the first copy', { x: 10, y: 10 }, 0, undefined, { x: 15, y: 15 }],
    ['the second copy two further along', { x: 30, y: 10 }, 1, undefined, { x: 37, y: 17 }],
    ['a copy without a position as if at 10, 10', undefined, 0, undefined, { x: 15, y: 15 }],
    ['never past 95', { x: 92, y: 50 }, 1, undefined, { x: 95, y: 57 }],
    ['at the canvas point', { x: 10, y: 10 }, 0, { x: 94, y: 94 }, { x: 94, y: 94 }],
    ['the next copy at the point, held at 95', { x: 30, y: 10 }, 1, { x: 94, y: 94 }, { x: 95, y: 95 }],
    ['a point without a coordinate counts it 0', { x: 30, y: 10 }, 2, { x: 20 }, { x: 24, y: 4 }],
  ])('%s', (_case, copied, index, point, expected) => {
    expect(pastePosition(copied, index, point)).toEqual(expected);
  });

  it('centres a button of the default size', () => {
    expect(centredPosition({ width: 10, height: 10 })).toEqual({ x: 45, y: 45 });
    expect(centredPosition({ width: 25, height: 20 })).toEqual({ x: 37.5, y: 40 });
  });
});

describe('edits in flight', () => {
  it('lets go of a field only when its pending value is still the one sent', () => {
    const pending = new PendingEdits();
    const first = { color: '#111', name: 'A' };
    pending.add('page', first);
    pending.add('page', { color: '#222' });
    pending.settle('page', first);
    // The name was sent and confirmed; the colour changed again since and stays.
    expect(pending.get('page')).toEqual({ color: '#222' });
    expect(pending.apply('page', { color: '#000', name: 'Stored' })).toEqual({ color: '#222', name: 'Stored' });
    pending.settle('page', { color: '#222' });
    expect(pending.get('page')).toBeUndefined();
    expect(pending.size).toBe(0);
  });

  it('compares nested records by the object sent, and keeps records apart', () => {
    const pending = new PendingEdits();
    const background = { type: 'color', value: '#111' };
    pending.add('a', { background });
    pending.add('b', { background: { ...background } });
    pending.settle('a', { background: { ...background } });
    expect(pending.get('a')).toEqual({ background });
    pending.settle('a', { background });
    expect(pending.get('a')).toBeUndefined();
    expect(pending.get('b')).toEqual({ background });
    const stored = { background: null };
    expect(pending.apply('none', stored)).toBe(stored);
  });
});
