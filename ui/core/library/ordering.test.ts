import { describe, expect, it } from 'vitest';
import type { Button } from '../records/Button';
import { nextSortMode, reordered, searchButtons, sortButtons, sortTooltip, withNewIds, withoutId, type SortMode } from './ordering';

const b = (id: string, name?: string, category?: string): Button => ({ id, ...(name !== undefined ? { name } : {}), ...(category ? { category } : {}) }) as Button;
const ids = (list: Button[]) => list.map((x) => x.id);

describe('library order', () => {
  it('cycles manual -> A-Z -> Z-A -> manual, each with its tooltip', () => {
    const seen: Array<[SortMode, string]> = [];
    let mode: SortMode = 'manual';
    for (let i = 0; i < 3; i++) {
      seen.push([mode, sortTooltip(mode)]);
      mode = nextSortMode(mode);
    }
    expect(mode).toBe('manual');
    expect(seen).toEqual([
      ['manual', 'Sort: Manual — click to cycle'],
      ['az', 'Sort: A→Z — click to cycle'],
      ['za', 'Sort: Z→A — click to cycle'],
    ]);
  });

  const list = [b('1', 'beta'), b('2', 'Alpha'), b('3'), b('4', 'alpine'), b('5', 'Gamma')];
  it.each([
    ['az', [], ['3', '2', '4', '1', '5']],
    ['za', [], ['5', '1', '4', '2', '3']],
    ['manual', ['5', 'x', '3', '1'], ['5', '3', '1', '2', '4']],
    ['manual', [], ['1', '2', '3', '4', '5']],
  ] as const)('sorted %s with the order %j', (mode, order, expected) => {
    const sorted = ids(sortButtons(list, mode, order));
    expect(sorted).toEqual(expected);
  });

  it.each([
    ['', ['1', '2', '3', '4']],
    ['MUTE', ['1', '3']],
    ['aud', ['2', '4']],
    ['zzz', []],
  ])('searching %j keeps the buttons whose name or category holds it', (text, expected) => {
    const buttons = [b('1', 'Mute mic'), b('2', 'Scene', 'Audio'), b('3', 'unmute'), b('4', undefined, ' audio ')];
    expect(ids(searchButtons(buttons, text))).toEqual(expected);
  });

  it('appends new ids in their order and keeps the list when nothing is new', () => {
    const order = ['a', 'b'];
    expect(withNewIds(order, ['c', 'a', 'd', 'c'])).toEqual(['a', 'b', 'c', 'd']);
    expect(withNewIds(order, ['b', 'a'])).toBe(order);
    expect(withoutId(['a', 'b', 'a'], 'a')).toEqual(['b']);
  });

  it.each([
    ['A on C', 'A', 'C', ['B', 'C', 'A', 'D']],
    ['D on B', 'D', 'B', ['A', 'D', 'B', 'C']],
    ['B on A', 'B', 'A', ['B', 'A', 'C', 'D']],
    ['A on D', 'A', 'D', ['B', 'C', 'D', 'A']],
  ])('dropping %s in A, B, C, D moves it to the target\'s place', (_what, dragged, target, expected) => {
    expect(reordered(['A', 'B', 'C', 'D'], dragged, target, ['A', 'B', 'C', 'D'])).toEqual(expected);
  });

  it("keeps other profiles' ids in the order list, after this library's", () => {
    expect(reordered(['A', 'B', 'C'], 'C', 'A', ['X', 'A', 'Y', 'B', 'C'])).toEqual(['C', 'A', 'B', 'X', 'Y']);
    expect(reordered(['A', 'B'], 'Q', 'A', ['X', 'A', 'B'])).toEqual(['X', 'A', 'B']);
  });
});
