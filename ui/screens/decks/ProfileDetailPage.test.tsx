import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { Route, Routes } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Page, Profile } from '../../core/records';
import { MemoryStorage } from '../../test/memoryStorage';
import { buildStores, renderWithStores } from '../../test/renderWithStores';
import { ProfileDetailPage } from './ProfileDetailPage';

// A screen's first render loads its whole module tree: room for that on a busy machine.
const SCREEN_TEST_MS = 30000;

const page = (id: string, extra: Partial<Page> = {}): Page => ({ id, profileId: 'p1', name: id, ...extra });

function setup(profile: Profile, pages: Page[], storage = new MemoryStorage()) {
  const built = buildStores();
  let list = pages;
  let count = 0;
  built.channel.answer('profile:list', { success: true, profiles: [profile] });
  built.channel.answer('page:list', () => ({ success: true, pages: list }));
  built.channel.answer('button:list', { success: true, buttons: [] });
  built.channel.answer('page:create', (data) => {
    const created = { id: `new${++count}`, ...data } as Page;
    list = [...list, created];
    return { success: true, page: created };
  });
  built.channel.answer('page:delete', { success: true });
  built.channel.answer('page:addButton', ({ pageId }) => ({ success: true, page: page(pageId) }));
  built.channel.answer('profile:update', ({ profileId, ...changes }) => ({ success: true, profile: { ...profile, id: profileId, ...changes } }));
  built.stores.profileStore.initialize();
  built.stores.pageStore.initialize();
  const view = renderWithStores(
    <Routes>
      <Route path="/profiles/:profileId" element={<ProfileDetailPage connectionStatus="connected" storage={storage} />} />
    </Routes>,
    { with: built, route: '/profiles/p1' },
  );
  return { built, view, storage };
}

const sent = (built: ReturnType<typeof buildStores>, event: string) => built.channel.sent.filter((s) => s.event === event).map((s) => s.payload);

async function createPage(name: string) {
  fireEvent.click(screen.getAllByRole('button', { name: /Create Page/ })[0]);
  const dialog = screen.getByRole('dialog', { name: 'Create Page' });
  fireEvent.change(within(dialog).getByPlaceholderText('Page 1'), { target: { value: name } });
  await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Create' })));
}

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("a profile's pages", { timeout: SCREEN_TEST_MS }, () => {
  it('offers navigation buttons for the second page only, and places them on both pages', async () => {
    const { built } = setup({ id: 'p1', name: 'Stream', pages: ['a'] }, [page('a')]);
    await screen.findByRole('link', { name: 'Open page a' });
    await createPage('Scenes');
    const offer = screen.getByRole('dialog', { name: 'Add navigation buttons' });
    await act(async () => fireEvent.click(within(offer).getByRole('button', { name: 'Yes, add them' })));
    const placed = sent(built, 'page:addButton');
    expect(placed.map((p) => [p.pageId, (p.button as { name: string }).name, p.position, p.size])).toEqual([
      ['a', 'Next Page', { x: 82, y: 87 }, { width: 17, height: 12 }],
      ['new1', 'Prev Page', { x: 2, y: 87 }, { width: 17, height: 12 }],
    ]);
    expect(placed[0].button).toMatchObject({ action: 'navigate_next', actionConfig: {}, category: 'Navigation', color: '#1a1a2e', background: { type: 'color', value: '#1a1a2e' } });
    expect(screen.queryByRole('dialog')).toBeNull();
    await createPage('Alerts');
    expect(screen.queryByRole('dialog', { name: 'Add navigation buttons' })).toBeNull();
  });

  it('stops placing when the first button fails', async () => {
    const { built } = setup({ id: 'p1', name: 'Stream', pages: ['a'] }, [page('a')]);
    built.channel.answer('page:addButton', { success: false, error: 'Page not found' });
    await screen.findByRole('link', { name: 'Open page a' });
    await createPage('Scenes');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Yes, add them' })));
    expect(sent(built, 'page:addButton')).toHaveLength(1);
    expect(console.error).toHaveBeenCalledWith('Failed to add nav buttons:', expect.any(Error));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('sends the page form trimmed, an empty grid field keeping its size, and stays open when the save fails', async () => {
    const { built } = setup({ id: 'p1', name: 'Stream', pages: [] }, []);
    built.channel.answer('page:create', { success: false, error: 'Profile not found' });
    await screen.findByText('No pages yet.');
    fireEvent.click(screen.getByRole('button', { name: /Create Page/ }));
    const dialog = screen.getByRole('dialog', { name: 'Create Page' });
    fireEvent.change(within(dialog).getByPlaceholderText('Page 1'), { target: { value: ' Main ' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Portrait' }));
    fireEvent.change(within(dialog).getByRole('combobox'), { target: { value: 'galaxy-tab' } });
    const [columns, rows] = within(dialog).getAllByRole('spinbutton');
    fireEvent.change(columns, { target: { value: '4' } });
    fireEvent.change(rows, { target: { value: '' } });
    fireEvent.change(within(dialog).getByPlaceholderText('streaming, main, alerts (comma-separated)'), { target: { value: 'live, ,main' } });
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Create' })));
    expect(sent(built, 'page:create')).toEqual([
      {
        name: 'Main',
        description: '',
        profileId: 'p1',
        color: '#5588FF',
        aspectRatio: 'vertical',
        aspectPreset: 'galaxy-tab',
        layout: { rows: 10, columns: 4 },
        tags: ['live', 'main'],
      },
    ]);
    expect(screen.getByRole('dialog', { name: 'Create Page' })).toBeTruthy();
    expect(within(dialog).getByRole('alert').textContent).toBe('Profile not found');
    expect((within(dialog).getByPlaceholderText('Page 1') as HTMLInputElement).value).toBe(' Main ');
    expect(console.error).toHaveBeenCalledWith('Error submitting page:', expect.any(Error));
  });

  it('sends no page or group name longer than the form says, and keeps a rename too long open with the reason', async () => {
    const { built } = setup({ id: 'p1', name: 'Stream', pages: ['a'], pageGroups: [{ id: 'g1', name: 'Old', color: '#5588ff', pageIds: ['a'] }] }, [page('a')]);
    const long = 'n'.repeat(101);
    const section = await screen.findByRole('region', { name: 'Group Old' });
    fireEvent.click(screen.getByRole('button', { name: /Create Page/ }));
    const dialog = screen.getByRole('dialog', { name: 'Create Page' });
    fireEvent.change(within(dialog).getByPlaceholderText('Page 1'), { target: { value: long } });
    expect(within(dialog).getByRole('alert').textContent).toBe('Up to 100 characters: this has 101.');
    expect((within(dialog).getByRole('button', { name: 'Create' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }));

    fireEvent.click(screen.getByRole('button', { name: /New Group/ }));
    fireEvent.change(screen.getByPlaceholderText('Group name…'), { target: { value: long } });
    expect(screen.getByRole('alert').textContent).toBe('Up to 100 characters: this has 101.');
    expect((screen.getByRole('button', { name: 'Create' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Close group form' }));

    fireEvent.click(within(section).getByRole('button', { name: 'Rename group' }));
    const input = within(section).getByRole('textbox', { name: 'Group name' });
    fireEvent.change(input, { target: { value: long } });
    await act(async () => fireEvent.keyDown(input, { key: 'Enter' }));
    await act(async () => fireEvent.blur(input));
    expect(within(section).getByRole('alert').textContent).toBe('Up to 100 characters');
    expect((within(section).getByRole('textbox', { name: 'Group name' }) as HTMLInputElement).value).toBe(long);
    fireEvent.change(input, { target: { value: 'Live' } });
    await act(async () => fireEvent.keyDown(input, { key: 'Enter' }));
    expect(sent(built, 'profile:update')).toEqual([{ profileId: 'p1', pageGroups: [{ id: 'g1', name: 'Live', color: '#5588ff', pageIds: ['a'] }] }]);
  });

  it('shows groups as sections, and a deleted page leaves its group', async () => {
    const groups = [{ id: 'g1', name: 'Scenes', color: '#ff0000', pageIds: ['b', 'c'] }];
    const { built } = setup({ id: 'p1', name: 'Stream', pages: ['a', 'b', 'c'], pageGroups: groups }, [page('a'), page('b', { aspectPreset: 'iphone-15', aspectRatio: 'vertical' }), page('c')]);
    const section = await screen.findByRole('region', { name: 'Group Scenes' });
    expect(within(section).getAllByRole('link').map((l) => l.getAttribute('aria-label'))).toEqual(['Open page b', 'Open page c']);
    expect(within(section).getByText('iPhone 15 Portrait')).toBeTruthy();
    expect(within(screen.getByRole('region', { name: 'Ungrouped pages' })).getAllByRole('link')).toHaveLength(1);
    fireEvent.click(within(within(section).getByRole('link', { name: 'Open page b' })).getByRole('button', { name: 'Delete page' }));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Delete' })));
    expect(sent(built, 'page:delete')).toEqual([{ pageId: 'b' }]);
    expect(sent(built, 'profile:update')).toEqual([{ profileId: 'p1', pageGroups: [{ ...groups[0], pageIds: ['c'] }] }]);
  });

  it('creates, renames and deletes groups, the pages of a deleted group staying in the profile', async () => {
    const { built } = setup({ id: 'p1', name: 'Stream', pages: ['a'], pageGroups: [{ id: 'g1', name: 'Old', color: '#5588ff', pageIds: ['a'] }] }, [page('a')]);
    const section = await screen.findByRole('region', { name: 'Group Old' });
    fireEvent.click(within(section).getByRole('button', { name: 'Rename group' }));
    const input = within(section).getByRole('textbox', { name: 'Group name' });
    fireEvent.change(input, { target: { value: '  Live  ' } });
    await act(async () => fireEvent.keyDown(input, { key: 'Enter' }));
    fireEvent.click(screen.getByRole('button', { name: /New Group/ }));
    const create = screen.getByRole('button', { name: 'Create' }) as HTMLButtonElement;
    expect(create.disabled).toBe(true);
    fireEvent.change(screen.getByPlaceholderText('Group name…'), { target: { value: 'Alerts' } });
    await act(async () => fireEvent.click(create));
    const updates = sent(built, 'profile:update');
    expect(updates[0]).toEqual({ profileId: 'p1', pageGroups: [{ id: 'g1', name: 'Live', color: '#5588ff', pageIds: ['a'] }] });
    expect(updates[1].pageGroups).toEqual([
      { id: 'g1', name: 'Live', color: '#5588ff', pageIds: ['a'] },
      { id: expect.stringMatching(/^[0-9a-f-]{36}$/), name: 'Alerts', color: '#5588ff', pageIds: [] },
    ]);
    await act(async () => fireEvent.click(within(screen.getByRole('region', { name: 'Group Live' })).getByRole('button', { name: 'Delete group (pages move to Ungrouped)' })));
    expect(sent(built, 'profile:update')[2].pageGroups).toEqual([expect.objectContaining({ name: 'Alerts' })]);
    expect(within(screen.getByRole('region', { name: 'Ungrouped pages' })).getByRole('link', { name: 'Open page a' })).toBeTruthy();
  });

  it('keeps the collapsed sections for the profile', async () => {
    const storage = new MemoryStorage();
    const profile = { id: 'p1', name: 'Stream', pages: ['a', 'b'], pageGroups: [{ id: 'g1', name: 'G', color: '#5588ff', pageIds: ['b'] }] };
    const first = setup(profile, [page('a'), page('b')], storage);
    await screen.findByRole('link', { name: 'Open page a' });
    fireEvent.click(screen.getByRole('button', { name: 'Collapse Ungrouped' }));
    expect(screen.queryByRole('link', { name: 'Open page a' })).toBeNull();
    expect(JSON.parse(storage.getItem('vantel_pageGroups_collapsed_p1')!)).toEqual({ __ungrouped__: true });
    first.view.unmount();
    setup(profile, [page('a'), page('b')], storage);
    expect(await screen.findByRole('button', { name: 'Expand Ungrouped' })).toBeTruthy();
    expect(screen.getByRole('link', { name: 'Open page b' })).toBeTruthy();
  });

  it('moves pages with the buttons in the flat layout', async () => {
    const { built } = setup({ id: 'p1', name: 'Stream', pages: ['a', 'b', 'c'] }, [page('a'), page('b'), page('c')]);
    const first = await screen.findByRole('link', { name: 'Open page a' });
    expect((within(first).getByRole('button', { name: 'Move up' }) as HTMLButtonElement).disabled).toBe(true);
    expect((within(screen.getByRole('link', { name: 'Open page c' })).getByRole('button', { name: 'Move down' }) as HTMLButtonElement).disabled).toBe(true);
    await act(async () => fireEvent.click(within(screen.getByRole('link', { name: 'Open page b' })).getByRole('button', { name: 'Move down' })));
    expect(sent(built, 'profile:update')).toEqual([{ profileId: 'p1', pages: ['a', 'c', 'b'] }]);
  });
});

describe('a profile whose records arrive malformed', { timeout: SCREEN_TEST_MS }, () => {
  // As an old records file or another backend could hand them over.
  const malformed = [
    'x',
    null,
    5,
    { id: 'g-abc', name: 'Letters', color: '#5588ff', pageIds: 'abc' },
    { id: 'g-null', name: 'Nothing', color: '#5588ff', pageIds: null },
    { id: 'g-none', name: 'Missing', color: 'url(https://x.example/y)' },
    // Besides an id of another kind: a page of no page here, and one page twice.
    { id: 'g-ok', name: 'Scenes', color: '#22cc88', pageIds: ['b', 7, 'c', 'gone', 'b'] },
  ];

  it('draws every page and group it can, names what it could not read, and saves the groups mended', async () => {
    const profile = { id: 'p1', name: 'Stream', pages: ['a', 'b', 'c', 'broken'], pageGroups: malformed } as unknown as Profile;
    const broken = page('broken', { layout: { rows: {}, columns: [] } as unknown as Page['layout'] });
    const { built } = setup(profile, [page('a', { name: { en: 'A' } as unknown as string, tags: ['live', 3] as string[] }), page('b'), page('c'), broken]);

    const scenes = await screen.findByRole('region', { name: 'Group Scenes' });
    expect(within(scenes).getAllByRole('link').map((l) => l.getAttribute('aria-label'))).toEqual(['Open page b', 'Open page c']);
    for (const name of ['Letters', 'Nothing', 'Missing']) expect(within(screen.getByRole('region', { name: `Group ${name}` })).getByText('Drop pages here')).toBeTruthy();
    const notes = screen.getAllByRole('alert').map((a) => a.textContent);
    const left = 'A page group could not be shown.';
    const drawn = (name: string) => `The page group “${name}” is shown as far as it could be read.`;
    expect(notes).toEqual([
      `${left}pageGroups[0] must be a page group {id, name, color, pageIds}`,
      `${left}pageGroups[1] must be a page group {id, name, color, pageIds}`,
      `${left}pageGroups[2] must be a page group {id, name, color, pageIds}`,
      `${drawn('Letters')}pageGroups[3].pageIds must be a list`,
      `${drawn('Nothing')}pageGroups[4].pageIds must be a list`,
      `${drawn('Missing')}pageGroups[5].color must be a colour`,
      `${drawn('Scenes')}pageGroups[6].pageIds[1] must be text`,
    ]);
    // The page whose name is not text still opens; its tags that are text still show, and its grid reads as the default.
    const ungrouped = screen.getByRole('region', { name: 'Ungrouped pages' });
    expect(within(ungrouped).getByRole('link', { name: 'Open page' })).toBeTruthy();
    expect(within(ungrouped).getByText('live')).toBeTruthy();
    expect(within(screen.getByRole('link', { name: 'Open page broken' })).getByText('10 x 10')).toBeTruthy();

    await act(async () => fireEvent.click(within(screen.getByRole('region', { name: 'Group Nothing' })).getByRole('button', { name: 'Delete group (pages move to Ungrouped)' })));
    expect(sent(built, 'profile:update')).toEqual([
      {
        profileId: 'p1',
        pageGroups: [
          { id: 'g-abc', name: 'Letters', color: '#5588ff', pageIds: [] },
          { id: 'g-none', name: 'Missing', color: '#5588ff', pageIds: [] },
          { id: 'g-ok', name: 'Scenes', color: '#22cc88', pageIds: ['b', 'c'] },
        ],
      },
    ]);
  });

  it('draws a group named longer than the forms allow as a group, says why a save of the groups is refused, and takes a shorter name', async () => {
    const long = 'n'.repeat(150);
    const groups = [
      { id: 'g1', name: long, color: '#5588ff', pageIds: ['a'] },
      { id: 'g2', name: 'Live', color: '#5588ff', pageIds: [] },
    ];
    const { built } = setup({ id: 'p1', name: 'Stream', pages: ['a'], pageGroups: groups }, [page('a')]);
    const section = await screen.findByRole('region', { name: `Group ${long}` });
    expect(within(section).getByRole('link', { name: 'Open page a' })).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();

    // As the backend answers a record that holds more than it takes now.
    built.channel.answer('profile:update', { success: false, error: 'pageGroups[0].name must be at most 100 characters long' });
    await act(async () => fireEvent.click(within(screen.getByRole('region', { name: 'Group Live' })).getByRole('button', { name: 'Delete group (pages move to Ungrouped)' })));
    expect(screen.getByRole('alert').textContent).toBe('The change was not saved: pageGroups[0].name must be at most 100 characters long');
    expect(screen.getByRole('region', { name: 'Group Live' })).toBeTruthy();

    fireEvent.click(within(section).getByRole('button', { name: 'Rename group' }));
    const input = within(section).getByRole('textbox', { name: 'Group name' }) as HTMLInputElement;
    expect(input.value).toBe(long);
    expect(within(section).getByRole('alert').textContent).toBe('Up to 100 characters');
    built.channel.answer('profile:update', ({ profileId, ...changes }) => ({ success: true, profile: { id: profileId, name: 'Stream', pages: ['a'], ...changes } }));
    fireEvent.change(input, { target: { value: 'Short' } });
    await act(async () => fireEvent.keyDown(input, { key: 'Enter' }));
    expect(sent(built, 'profile:update').at(-1)).toEqual({ profileId: 'p1', pageGroups: [{ ...groups[0], name: 'Short' }, groups[1]] });
    expect(await screen.findByRole('region', { name: 'Group Short' })).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it.each([
    ['not a list', 'groups'],
    ['a list of text', ['g1']],
  ])('draws the pages of a profile whose page groups are %s', async (_, pageGroups) => {
    setup({ id: 'p1', name: 'Stream', pages: ['a'], pageGroups } as unknown as Profile, [page('a')]);
    expect(await screen.findByRole('link', { name: 'Open page a' })).toBeTruthy();
    expect(screen.getAllByRole('alert')).toHaveLength(1);
  });
});
