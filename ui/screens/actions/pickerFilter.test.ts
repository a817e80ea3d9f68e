import { describe, expect, it } from 'vitest';
import { ActionCatalog } from '../../core/actions/catalog';
import { filterCatalog, shownItems } from './pickerFilter';

const listed = (query: string) => filterCatalog(ActionCatalog, query).map((g) => `${g.label}: ${g.items.map((i) => i.label).join(', ')}`);

describe('the picker filter', () => {
  it.each([
    ['an empty query lists every group', '', 11],
    ['blanks count as empty', '   ', 11],
  ])('%s', (_, query, groups) => {
    expect(filterCatalog(ActionCatalog, query)).toHaveLength(groups);
  });

  it.each([
    ['a group label keeps the whole group', 'audio', ['Audio: Mic Mute/Unmute, Set Audio Level, System Audio, VoiceMeeter']],
    ['item labels match across groups', 'page', ['Navigation: Navigate to Page, Next Page, Previous Page']],
    ['case and blanks do not matter', '  PAGE ', ['Navigation: Navigate to Page, Next Page, Previous Page']],
    ['"(Pending)" is no part of a label', 'pending', []],
    ['a pending type is found by its name', 'youtube', ['Media: YouTube']],
    ['a group label and items of other groups', 'media', ['Media: Spotify, YouTube']],
    ['items of several groups', 'git', ['Developer: Git, GitHub']],
    ['the group label wins over a partial match', 'system', ['System: App Launch, Keyboard Shortcut, Macro, Open Folder, Open URL, Script, Type Text, Window Presets', 'Audio: System Audio', 'Monitoring: System Monitor']],
  ])('%s (%s)', (_, query, expected) => {
    expect(listed(query)).toEqual(expected);
  });

  it('shows a collapsed group only while a query is typed', () => {
    const collapsed = new Set(['Navigation']);
    const [navigation] = filterCatalog(ActionCatalog, 'page');
    expect(shownItems(navigation, collapsed, 'page').map((i) => i.label)).toEqual(['Navigate to Page', 'Next Page', 'Previous Page']);
    const whole = ActionCatalog.find((g) => g.label === 'Navigation')!;
    expect(shownItems(whole, collapsed, '')).toEqual([]);
    expect(shownItems(whole, collapsed, '  ')).toEqual([]);
    expect(shownItems(whole, new Set(), '')).toHaveLength(5);
  });
});
