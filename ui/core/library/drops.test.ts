import { describe, expect, it } from 'vitest';
import { dropZone, groupDrop, rowDrop, rowMark, type RowDrop } from './drops';

describe('library drops', () => {
  it.each([
    [0, 'top'],
    [34, 'top'],
    [35, 'centre'],
    [65, 'centre'],
    [66, 'bottom'],
    [100, 'bottom'],
  ] as const)('a pointer %i px down a 100 px row is in its %s zone', (y, zone) => {
    expect(dropZone(y, 100)).toBe(zone);
  });

  it.each([
    ['General', 'top', 'ring'],
    ['General', 'bottom', 'ring'],
    ['Audio', 'top', 'lineTop'],
    ['Audio', 'centre', 'lineBottom'],
    ['Audio', 'bottom', 'lineBottom'],
  ] as const)('a row of %s shows a drop in its %s zone as %s', (group, zone, mark) => {
    expect(rowMark(group, zone)).toBe(mark);
  });

  const drop = (over: Partial<RowDrop>): RowDrop => ({
    draggedId: 'A',
    targetId: 'C',
    draggedGroup: 'Audio',
    targetGroup: 'Audio',
    groupNames: ['Audio', 'General', 'Group 1'],
    sortedIds: ['A', 'B', 'C', 'D'],
    order: ['A', 'B', 'C', 'D'],
    ...over,
  });

  it.each([
    ['on itself', drop({ targetId: 'A' }), { kind: 'none' }],
    ['in General on another General button', drop({ draggedGroup: 'General', targetGroup: 'General' }), { kind: 'newGroup', name: 'Group 2', buttonIds: ['A', 'C'] }],
    ['in another group', drop({ draggedGroup: 'General' }), { kind: 'assign', group: 'Audio' }],
    ['out of a group into General', drop({ targetGroup: 'General' }), { kind: 'assign', group: 'General' }],
    ['within its group, A on C', drop({}), { kind: 'reorder', order: ['B', 'C', 'A', 'D'] }],
    ['within its group, D on B', drop({ draggedId: 'D', targetId: 'B' }), { kind: 'reorder', order: ['A', 'D', 'B', 'C'] }],
  ])('a drop %s', (_what, input, outcome) => {
    expect(rowDrop(input)).toEqual(outcome);
  });

  it('a drop on a group assigns a button of another group only', () => {
    expect(groupDrop('General', 'Audio')).toEqual({ kind: 'assign', group: 'Audio' });
    expect(groupDrop('Audio', 'Audio')).toEqual({ kind: 'none' });
  });
});
