import { describe, expect, it } from 'vitest';
import type { Page } from '../../core/records/Page';
import type { PageGroup } from '../../core/records/Profile';
import { neighbours, tabSections } from './pageTabs';

const page = (id: string): Page => ({ id, profileId: 'p1', name: id });
const group = (id: string, pageIds: string[]): PageGroup => ({ id, name: id, color: '#f00', pageIds });
const names = (sections: ReturnType<typeof tabSections>) => sections.map((s) => [s.group?.id ?? null, s.pages.map((p) => p.id)]);
const [A, B, C, D] = ['A', 'B', 'C', 'D'].map(page);

describe('page tabs', () => {
  it.each([
    ['without groups, every page in store order', [C, A, B], { pages: ['A', 'B', 'C'] }, [[null, ['C', 'A', 'B']]]],
    ['a group holding C after A and B', [A, B, C], { pages: ['A', 'B', 'C'], pageGroups: [group('g', ['C'])] }, [[null, ['A', 'B']], ['g', ['C']]]],
    [
      'groups in their order, pages in their own, unknown ids skipped',
      [A, B, C, D],
      { pages: ['D', 'A', 'B', 'C'], pageGroups: [group('g2', ['C', 'gone', 'B']), group('g1', ['A'])] },
      [[null, ['D']], ['g2', ['C', 'B']], ['g1', ['A']]],
    ],
    ['empty sections left out', [A, B], { pages: ['A', 'B'], pageGroups: [group('empty', []), group('g', ['A', 'B'])] }, [['g', ['A', 'B']]]],
    ['a page named twice has one tab, in the first group naming it', [A, B], { pages: ['A', 'B'], pageGroups: [group('g', ['A', 'A']), group('h', ['A', 'B'])] }, [['g', ['A']], ['h', ['B']]]],
    ['a page neither listed nor grouped has no tab', [A, B, C], { pages: ['A'], pageGroups: [group('g', ['B'])] }, [[null, ['A']], ['g', ['B']]]],
  ])('%s', (_case, pages, profile, expected) => {
    expect(names(tabSections(pages, profile))).toEqual(expected);
  });

  it.each([
    ['the first page', 'A', { previous: null, next: 'B' }],
    ['a middle page', 'B', { previous: 'A', next: 'C' }],
    ['the last page', 'C', { previous: 'B', next: null }],
    ['a page not in the list', 'X', { previous: null, next: null }],
  ])('neighbours of %s', (_case, id, expected) => {
    expect(neighbours([A, B, C], id)).toEqual(expected);
  });
});
