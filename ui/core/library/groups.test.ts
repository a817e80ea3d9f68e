import { describe, expect, it } from 'vitest';
import type { Button } from '../records/Button';
import { buttonsInGroup, groupBuckets, groupNames, groupOf, newGroupName, renamedGroups } from './groups';

const b = (id: string, category?: unknown, name = id): Button => ({ id, name, ...(category !== undefined ? { category } : {}) }) as Button;

describe('library groups', () => {
  it.each([
    [' Streaming ', 'Streaming'],
    ['Audio', 'Audio'],
    ['', 'General'],
    ['   ', 'General'],
    [undefined, 'General'],
    [null, 'General'],
    [42, 'General'],
  ])('a button with category %j is in %j', (category, group) => {
    expect(groupOf(b('x', category))).toBe(group);
  });

  it('names every group once, sorted: the extra ones, the categories and General', () => {
    const buttons = [b('1', ' Video'), b('2', 'Audio'), b('3'), b('4', 'Audio ')];
    expect(groupNames(buttons, ['Zeta', 'Audio'])).toEqual(['Audio', 'General', 'Video', 'Zeta']);
    expect(groupNames([], [])).toEqual(['General']);
  });

  it.each([
    [['General'], 'Group 1'],
    [['General', 'Group 1', 'Group 3'], 'Group 2'],
    [['Group 1', 'Group 2'], 'Group 3'],
    [['group 1'], 'Group 1'],
  ])('with the groups %j a new group is %j', (names, name) => {
    expect(newGroupName(names)).toBe(name);
  });

  it('buckets the shown buttons by group in name order, keeping their order, with an empty bucket per extra group', () => {
    const shown = [b('c', 'Video'), b('a'), b('b', ' Video '), b('d', 'Audio')];
    expect(groupBuckets(shown, ['Empty', 'Video']).map((g) => [g.name, g.buttons.map((x) => x.id)])).toEqual([
      ['Audio', ['d']],
      ['Empty', []],
      ['General', ['a']],
      ['Video', ['c', 'b']],
    ]);
    expect(groupBuckets([], [])).toEqual([]);
  });

  it.each([
    ['renames in place', ['A', 'Old', 'Z'], 'Old', ' New ', { groups: ['A', 'New', 'Z'], to: 'New' }],
    ['merges into a group of that name', ['A', 'Old'], 'Old', 'A', { groups: ['A'], to: 'A' }],
    ['renames a group that only buttons carry', ['A'], 'Cats', 'Dogs', { groups: ['A'], to: 'Dogs' }],
    ['does nothing for an empty name', ['Old'], 'Old', '  ', null],
    ['does nothing for the same name', ['Old'], 'Old', ' Old ', null],
  ])('a rename %s', (_what, groups, from, text, result) => {
    expect(renamedGroups(groups, from, text)).toEqual(result);
  });

  it('finds the buttons of a group', () => {
    expect(buttonsInGroup([b('1', 'A'), b('2'), b('3', ' A')], 'A')).toEqual(['1', '3']);
  });
});
