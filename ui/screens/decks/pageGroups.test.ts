import { describe, expect, it } from 'vitest';
import type { Page, PageGroup } from '../../core/records';
import {
  computePageDrop,
  markerEdges,
  movePageInOrder,
  readCollapsed,
  splitPagesByGroup,
  targetOverCard,
  withoutPage,
  writeCollapsed,
  type DropInput,
  type DropTarget,
} from './pageGroups';
import { MemoryStorage } from '../../test/memoryStorage';

const page = (id: string): Page => ({ id, profileId: 'p', name: id });
const group = (id: string, pageIds: string[]): PageGroup => ({ id, name: id, color: '#5588ff', pageIds });
const at = (groupId: string | null, index: number, side: DropTarget['side'] = null): DropTarget => ({ groupId, index, side });

describe('splitPagesByGroup', () => {
  it('orders ungrouped pages by the profile and grouped ones by their group, skipping unknown ids', () => {
    const pages = ['a', 'b', 'c', 'x', 'y', 'stray'].map(page);
    const sections = splitPagesByGroup(pages, ['c', 'gone', 'a', 'y', 'x', 'b'], [group('g1', ['y', 'nope', 'x']), group('g2', [])]);
    expect(sections.ungrouped.map((p) => p.id)).toEqual(['c', 'a', 'b']);
    expect(sections.groups.map((s) => [s.group.id, s.pages.map((p) => p.id)])).toEqual([
      ['g1', ['y', 'x']],
      ['g2', []],
    ]);
  });

  it('shows no ungrouped page when every page is in a group', () => {
    expect(splitPagesByGroup([page('a')], ['a'], [group('g', ['a'])]).ungrouped).toEqual([]);
  });
});

describe('dropping a page', () => {
  const flat = (draggedId: string, target: DropTarget | null): DropInput => ({
    draggedId,
    pages: ['A', 'B', 'C', 'D'],
    groups: [],
    section: null,
    target,
    shownUngrouped: ['A', 'B', 'C', 'D'],
  });

  it.each([
    ['A onto the right half of C', flat('A', at(null, 3, 'right')), ['B', 'C', 'A', 'D']],
    ['D onto the left half of A', flat('D', at(null, 0, 'left')), ['D', 'A', 'B', 'C']],
    ['B onto the left half of D', flat('B', at(null, 3, 'left')), ['A', 'C', 'B', 'D']],
    ['C past the last card', flat('C', at(null, 4, 'right')), ['A', 'B', 'D', 'C']],
  ])('flat: %s', (_name, input, pages) => {
    expect(computePageDrop(input)).toEqual({ groups: [], pages });
  });

  it.each([
    ['onto its own left half', at(null, 1, 'left')],
    ['onto its own right half', at(null, 2, 'right')],
  ])('flat: a page dropped %s keeps the order (groups are still saved)', (_name, target) => {
    expect(computePageDrop(flat('B', target))).toEqual({ groups: [], pages: null });
  });

  const grouped = (draggedId: string, section: string | null, target: DropTarget | null): DropInput => ({
    draggedId,
    pages: ['P', 'Q', 'X', 'Y'],
    groups: [group('G', ['X', 'Y'])],
    section,
    target,
    shownUngrouped: ['P', 'Q'],
  });

  it('an ungrouped page onto the left half of a grouped one lands before it', () => {
    expect(computePageDrop(grouped('P', 'G', at('G', 1, 'left')))).toEqual({
      groups: [group('G', ['X', 'P', 'Y'])],
      pages: ['Q', 'X', 'P', 'Y'],
    });
  });

  it('a page dragged out of a group onto the ungrouped section outside its cards goes to the end of the ungrouped pages', () => {
    const input: DropInput = { ...grouped('X', null, at(null, 2)), pages: ['X', 'P', 'Q', 'Y'] };
    expect(computePageDrop(input)).toEqual({
      groups: [group('G', ['Y'])],
      pages: ['P', 'Q', 'X', 'Y'],
    });
  });

  it.each([
    ['X forward onto the right half of Y', 'X', at('G', 2, 'right'), ['Y', 'X', 'Z'], ['Y', 'X', 'Z']],
    ['Z back onto the left half of X', 'Z', at('G', 0, 'left'), ['Z', 'X', 'Y'], ['Z', 'X', 'Y']],
    ['Y onto its own left half', 'Y', at('G', 1, 'left'), ['X', 'Y', 'Z'], null],
  ])('inside a group: %s', (_name, draggedId, target, pageIds, pages) => {
    const input: DropInput = {
      draggedId,
      pages: ['X', 'Y', 'Z'],
      groups: [group('G', ['X', 'Y', 'Z'])],
      section: 'G',
      target,
      shownUngrouped: [],
    };
    expect(computePageDrop(input)).toEqual({ groups: [group('G', pageIds)], pages });
  });

  it('a page moved from one group to another goes to the end of it when the target lies elsewhere', () => {
    const input: DropInput = {
      draggedId: 'X',
      pages: ['U', 'X', 'Y', 'Z'],
      groups: [group('G', ['X', 'Y']), group('H', ['Z'])],
      section: 'H',
      target: at('G', 0, 'left'),
      shownUngrouped: ['U'],
    };
    expect(computePageDrop(input)).toEqual({ groups: [group('G', ['Y']), group('H', ['Z', 'X'])], pages: ['U', 'Y', 'Z', 'X'] });
  });

  it('does nothing without a dragged page, without a profile, or within the same section without a target', () => {
    expect(computePageDrop({ ...flat('A', at(null, 2)), draggedId: null })).toBeNull();
    expect(computePageDrop({ ...flat('A', at(null, 2)), pages: null })).toBeNull();
    expect(computePageDrop(flat('A', null))).toBeNull();
    expect(computePageDrop(grouped('X', 'G', null))).toBeNull();
  });

  it('leaves the groups it was given as they were', () => {
    const groups = [group('G', ['X', 'Y'])];
    computePageDrop({ ...grouped('P', 'G', at('G', 0)), groups });
    expect(groups).toEqual([group('G', ['X', 'Y'])]);
  });
});

describe('drop targets and markers', () => {
  it.each([
    [110, at('G', 2, 'left')],
    [149, at('G', 2, 'left')],
    [150, at('G', 3, 'right')],
    [199, at('G', 3, 'right')],
  ])('a pointer at x %i over the card at index 2 targets %j', (x, target) => {
    expect(targetOverCard('G', 2, x, { left: 100, width: 100 })).toEqual(target);
  });

  it.each([
    [at(null, 2, 'left'), null, 2, false, { left: true, right: false }],
    [at(null, 2, 'left'), null, 1, false, { left: false, right: true }],
    [at(null, 2, 'left'), null, 2, true, { left: false, right: false }],
    [at('G', 2, 'left'), null, 2, false, { left: false, right: false }],
    [null, null, 0, false, { left: false, right: false }],
  ])('target %j marks card %s/%i (dragged %s) with %j', (target, section, index, dragged, edges) => {
    expect(markerEdges(target, section, index, dragged)).toEqual(edges);
  });
});

describe('move buttons and deletions', () => {
  it.each([
    ['B', -1, ['B', 'A', 'C']],
    ['B', 1, ['A', 'C', 'B']],
    ['A', -1, null],
    ['C', 1, null],
    ['Z', 1, null],
  ] as const)('moving %s by %i gives %j', (id, delta, expected) => {
    expect(movePageInOrder(['A', 'B', 'C'], id, delta)).toEqual(expected);
  });

  it('removes a deleted page from its group and says whether any group changed', () => {
    const groups = [group('G', ['X', 'Y']), group('H', ['Z'])];
    expect(withoutPage(groups, 'Y')).toEqual({ groups: [group('G', ['X']), group('H', ['Z'])], changed: true });
    expect(withoutPage(groups, 'U').changed).toBe(false);
  });
});

describe('collapse state', () => {
  it('survives leaving the profile, per profile', () => {
    const storage = new MemoryStorage();
    writeCollapsed(storage, 'p1', { __ungrouped__: true, g1: false });
    expect(storage.getItem('vantel_pageGroups_collapsed_p1')).toBe('{"__ungrouped__":true,"g1":false}');
    expect(readCollapsed(storage, 'p1')).toEqual({ __ungrouped__: true, g1: false });
    expect(readCollapsed(storage, 'p2')).toEqual({});
  });

  it.each(['not json', '[true]', 'null', '"x"'])('reads %s as an empty map', (text) => {
    const storage = new MemoryStorage();
    storage.setItem('vantel_pageGroups_collapsed_p1', text);
    expect(readCollapsed(storage, 'p1')).toEqual({});
  });

  it('ignores a storage that refuses', () => {
    const refusing = { getItem: () => { throw new Error('denied'); }, setItem: () => { throw new Error('full'); } };
    expect(readCollapsed(refusing, 'p1')).toEqual({});
    expect(() => writeCollapsed(refusing, 'p1', { a: true })).not.toThrow();
  });
});
