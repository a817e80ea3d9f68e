import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Button } from '../../../core/records/Button';
import type { Page } from '../../../core/records/Page';
import type { Profile } from '../../../core/records/Profile';
import { useStore } from '../../../wiring/useStore';
import { editorBackend, flush, placement } from '../../../test/editorFixture';
import { MemoryStorage } from '../../../test/memoryStorage';
import { renderWithStores } from '../../../test/renderWithStores';
import { ButtonLibrary, type LibraryOperations } from './ButtonLibrary';

const b = (id: string, name: string, fields: Partial<Button> = {}): Button => ({ id, name, profileId: 'p1', ...fields }) as Button;

interface Setup {
  buttons?: Button[];
  pages?: Page[];
  profile?: Profile;
  storage?: MemoryStorage;
  confirm?: (message: string) => boolean;
}

async function setup({ buttons = [], pages = [{ id: 'A', profileId: 'p1' }], profile = { id: 'p1', name: 'Stream' }, storage = new MemoryStorage(), confirm = () => true }: Setup = {}) {
  const backend = await editorBackend(pages, profile, buttons);
  const { channel, stores } = backend;
  channel.answer('button:delete', ({ buttonId }) => {
    const at = backend.library.findIndex((x) => x.id === buttonId);
    if (at < 0) return { success: false, error: 'Button not found' };
    backend.library.splice(at, 1);
    return { success: true };
  });
  await stores.pageStore.loadPages('p1');
  await stores.buttonStore.loadButtons('p1');
  const operations: { [K in keyof LibraryOperations]: ReturnType<typeof vi.fn> } = { place: vi.fn(), addCentred: vi.fn(), focus: vi.fn() };
  function Host({ profileId }: { profileId: string | null }) {
    const list = useStore(stores.buttonStore, (s) => s.getButtons());
    return <ButtonLibrary buttons={list} profileId={profileId} operations={operations as unknown as LibraryOperations} storage={storage} confirm={confirm} />;
  }
  const view = renderWithStores(<Host profileId="p1" />, { with: backend });
  const switchProfile = (profileId: string | null) => view.rerender(<Host profileId={profileId} />);
  return { backend, operations, storage, switchProfile };
}

const rowOf = (id: string) => document.querySelector(`[data-library-row="${id}"]`) as HTMLElement;
const groupBox = (name: string) => screen.getByRole('group', { name: `${name} group` });
const namesIn = (name: string) => within(groupBox(name)).queryAllByRole('listitem').map((li) => li.querySelector('.truncate.text-xs')?.textContent);
const groupsShown = () => screen.queryAllByRole('group').map((g) => g.getAttribute('data-library-group'));
const stored = (storage: Storage, key: string) => JSON.parse(storage.getItem(key) ?? 'null');

function dataTransfer() {
  const data = new Map<string, string>();
  return {
    types: [] as string[],
    effectAllowed: 'all',
    dropEffect: 'none',
    setData(type: string, value: string) {
      data.set(type, value);
      this.types = [...data.keys()];
    },
    getData: (type: string) => data.get(type) ?? '',
  };
}

/** A whole drag: started on one element, over and dropped on another. */
function drag(from: Element, to: Element) {
  const dt = dataTransfer();
  fireEvent.dragStart(from, { dataTransfer: dt });
  fireEvent.dragOver(to, { dataTransfer: dt });
  fireEvent.drop(to, { dataTransfer: dt });
  fireEvent.dragEnd(from, { dataTransfer: dt });
  return dt;
}

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the button library', () => {
  it('lists the buttons by group, with the empty groups the user made, their counts and captions', async () => {
    const storage = new MemoryStorage();
    storage.setItem('vantel_buttonLibrary_groups_p1', '["Later"]');
    await setup({
      storage,
      buttons: [
        b('1', 'Live', { category: ' Streaming ', action: 'obs_action' }),
        b('2', 'Mute', { action: 'key_binding', actionConfig: { keyCombo: 'Ctrl+M' } }),
        b('3', 'Quiet'),
        b('4', 'Raid', { category: 'Streaming', action: 'eve_action' }),
      ],
    });
    expect(groupsShown()).toEqual(['General', 'Later', 'Streaming']);
    expect(within(groupBox('Streaming')).getByText('(2)')).toBeTruthy();
    expect(within(groupBox('Later')).getByText('(0)')).toBeTruthy();
    expect(namesIn('Streaming')).toEqual(['Live', 'Raid']);
    expect(rowOf('1').textContent).toContain('Streaming · OBS');
    expect(rowOf('2').textContent).toContain('Ctrl+M');
    expect(rowOf('3').textContent).toContain('No action');
    expect(rowOf('4').textContent).toContain('EVE Online');
    // Only named groups can be renamed or deleted.
    expect(within(groupBox('General')).queryByRole('button', { name: 'Rename group' })).toBeNull();
    expect(within(groupBox('Later')).getByRole('button', { name: 'Delete group (moves buttons to General)' })).toBeTruthy();
  });

  it('says when there are no buttons, and when the search leaves none; the search looks at names and categories', async () => {
    const { backend } = await setup();
    expect(screen.getByText('No buttons yet')).toBeTruthy();
    await act(() => backend.stores.buttonStore.createButton({ name: 'Scene', category: 'Audio' }));
    const search = screen.getByPlaceholderText('Search buttons...');
    fireEvent.change(search, { target: { value: 'AUD' } });
    expect(namesIn('Audio')).toEqual(['Scene']);
    fireEvent.change(search, { target: { value: 'zzz' } });
    expect(screen.getByText('No matches')).toBeTruthy();
    expect(screen.queryByText('No buttons yet')).toBeNull();
  });

  it('sorts by hand, A to Z and Z to A, the button highlighted and its tooltip saying which', async () => {
    await setup({ buttons: [b('1', 'beta'), b('2', 'Alpha'), b('3', 'gamma')] });
    const sort = () => screen.getByRole('button', { name: /^Sort:/ });
    const seen: Array<[string | null, string, unknown[]]> = [];
    for (let i = 0; i < 4; i++) {
      seen.push([sort().getAttribute('title'), sort().getAttribute('aria-pressed')!, namesIn('General')]);
      fireEvent.click(sort());
    }
    expect(seen).toEqual([
      ['Sort: Manual — click to cycle', 'false', ['beta', 'Alpha', 'gamma']],
      ['Sort: A→Z — click to cycle', 'true', ['Alpha', 'beta', 'gamma']],
      ['Sort: Z→A — click to cycle', 'true', ['gamma', 'beta', 'Alpha']],
      ['Sort: Manual — click to cycle', 'false', ['beta', 'Alpha', 'gamma']],
    ]);
  });

  it("keeps one manual order for every profile and the groups per profile, read again on a profile switch", async () => {
    const storage = new MemoryStorage();
    storage.setItem('vantel_buttonLibrary_order', '["other-1","3","1"]');
    storage.setItem('vantel_buttonLibrary_groups_p1', '["Mine"]');
    storage.setItem('vantel_buttonLibrary_collapsed_p1', 'not json');
    storage.setItem('vantel_buttonLibrary_groups_p2', '["Theirs"]');
    storage.setItem('vantel_buttonLibrary_collapsed_p2', '["General"]');
    const { switchProfile } = await setup({ storage, buttons: [b('1', 'One'), b('2', 'Two'), b('3', 'Three')] });
    // The stored order first, then the buttons new to it in their order.
    expect(namesIn('General')).toEqual(['Three', 'One', 'Two']);
    expect(stored(storage, 'vantel_buttonLibrary_order')).toEqual(['other-1', '3', '1', '2']);
    expect(groupsShown()).toEqual(['General', 'Mine']);

    switchProfile('p2');
    expect(groupsShown()).toEqual(['General', 'Theirs']);
    expect(within(groupBox('General')).queryAllByRole('listitem')).toEqual([]);
    expect(within(groupBox('General')).getByRole('button', { name: 'Expand General group' })).toBeTruthy();
    switchProfile('p1');
    expect(groupsShown()).toEqual(['General', 'Mine']);
    expect(stored(storage, 'vantel_buttonLibrary_order')).toEqual(['other-1', '3', '1', '2']);
  });

  it('collapses a group and stores that for the profile', async () => {
    const { storage } = await setup({ buttons: [b('1', 'One', { category: 'Audio' })] });
    fireEvent.click(screen.getByRole('button', { name: 'Collapse Audio group' }));
    expect(namesIn('Audio')).toEqual([]);
    expect(stored(storage, 'vantel_buttonLibrary_collapsed_p1')).toEqual(['Audio']);
    fireEvent.click(screen.getByRole('button', { name: 'Expand Audio group' }));
    expect(namesIn('Audio')).toEqual(['One']);
    expect(stored(storage, 'vantel_buttonLibrary_collapsed_p1')).toEqual([]);
  });

  it('adds a group from the form when the name is new, and not when it is empty or taken', async () => {
    const { storage } = await setup({ buttons: [b('1', 'One', { category: 'Audio' })] });
    const add = async (name: string) => {
      fireEvent.click(screen.getByRole('button', { name: 'Create new group' }));
      fireEvent.change(screen.getByPlaceholderText('Group name...'), { target: { value: name } });
      fireEvent.click(screen.getByRole('button', { name: 'Add' }));
    };
    await add('  Video ');
    await add('Audio');
    await add('   ');
    expect(stored(storage, 'vantel_buttonLibrary_groups_p1')).toEqual(['Video']);
    expect(groupsShown()).toEqual(['Audio', 'Video']);
    expect(screen.queryByPlaceholderText('Group name...')).toBeNull();
  });
});

describe('dragging in the library', () => {
  const audio = () => [b('A', 'A', { category: 'Audio' }), b('B', 'B', { category: 'Audio' }), b('C', 'C', { category: 'Audio' }), b('D', 'D', { category: 'Audio' })];

  it('groups two "General" buttons dropped one on the other and asks for the new group\'s name', async () => {
    const { backend, storage } = await setup({ buttons: [b('1', 'One'), b('2', 'Two'), b('g', 'Old', { category: 'Group 1' })] });
    const dt = drag(rowOf('2'), rowOf('1'));
    expect(dt.getData('text/plain')).toBe('2');
    expect(dt.effectAllowed).toBe('move');
    await flush();
    expect(backend.sent('button:update')).toEqual([
      { buttonId: '2', category: 'Group 2' },
      { buttonId: '1', category: 'Group 2' },
    ]);
    expect(stored(storage, 'vantel_buttonLibrary_groups_p1')).toEqual(['Group 2']);
    const rename = screen.getByRole('textbox', { name: 'New name for Group 2' }) as HTMLInputElement;
    expect(document.activeElement).toBe(rename);
    fireEvent.change(rename, { target: { value: 'Scenes' } });
    fireEvent.blur(rename);
    await flush();
    expect(namesIn('Scenes')).toEqual(['One', 'Two']);
    expect(stored(storage, 'vantel_buttonLibrary_groups_p1')).toEqual(['Scenes']);
  });

  it.each([
    ['A', 'C', ['B', 'C', 'A', 'D']],
    ['D', 'B', ['A', 'D', 'B', 'C']],
  ])('in a group sorted by hand A, B, C, D, dropping %s on %s gives %j', async (from, to, order) => {
    const { backend, storage } = await setup({ buttons: audio() });
    drag(rowOf(from), rowOf(to));
    expect(namesIn('Audio')).toEqual(order);
    expect(stored(storage, 'vantel_buttonLibrary_order')).toEqual(order);
    expect(backend.sent('button:update')).toEqual([]);
  });

  it('assigns a button dropped on a row or the header of another group, and does nothing dropped on itself', async () => {
    const { backend } = await setup({ buttons: [...audio(), b('x', 'X'), b('y', 'Y', { category: 'Video' })] });
    drag(rowOf('x'), rowOf('x'));
    drag(rowOf('x'), rowOf('B'));
    await flush();
    expect(namesIn('Audio')).toEqual(['A', 'B', 'C', 'D', 'X']);
    drag(rowOf('y'), within(groupBox('Audio')).getByText('Audio'));
    await flush();
    drag(rowOf('A'), within(groupBox('Audio')).getByText('Audio'));
    expect(backend.sent('button:update')).toEqual([
      { buttonId: 'x', category: 'Audio' },
      { buttonId: 'y', category: 'Audio' },
    ]);
  });

  it('shows where a drop would go: a ring in General, lines elsewhere, and the target group with "— drop to assign"', async () => {
    await setup({ buttons: [b('1', 'One'), b('2', 'Two'), b('a', 'A', { category: 'Audio' })] });
    fireEvent.click(screen.getByRole('button', { name: 'Collapse Audio group' }));
    const dt = dataTransfer();
    fireEvent.dragStart(rowOf('2'), { dataTransfer: dt });
    fireEvent.dragOver(rowOf('1'), { dataTransfer: dt });
    expect(rowOf('1').className).toContain('ring-blue-400');
    fireEvent.dragOver(within(groupBox('Audio')).getByText('Audio'), { dataTransfer: dt });
    expect(within(groupBox('Audio')).getByText('— drop to assign')).toBeTruthy();
    expect(within(groupBox('Audio')).getByText('Drop here')).toBeTruthy();
    expect(rowOf('1').className).not.toContain('ring-blue-400');
    fireEvent.dragEnd(rowOf('2'), { dataTransfer: dt });
    expect(screen.queryByText('— drop to assign')).toBeNull();
    // A drag that did not start in the library is no library drag.
    const text = dataTransfer();
    text.setData('text/plain', '1');
    fireEvent.dragOver(rowOf('2'), { dataTransfer: text });
    expect(rowOf('2').className).not.toContain('ring-blue-400');
  });
});

describe('library groups', () => {
  it('renames a group on leaving the field, its buttons one after the other; an empty or unchanged name renames nothing', async () => {
    const { backend, storage } = await setup({
      buttons: [b('1', 'One', { category: 'Cats' }), b('2', 'Two', { category: ' Cats ' }), b('3', 'Three', { category: 'Dogs' })],
    });
    const held = backend.gate('button:update');
    fireEvent.doubleClick(within(groupBox('Cats')).getByTitle('Double-click to rename'));
    fireEvent.change(screen.getByRole('textbox', { name: 'New name for Cats' }), { target: { value: '  Dogs ' } });
    fireEvent.blur(screen.getByRole('textbox', { name: 'New name for Cats' }));
    await flush();
    // One after the other: the second waits for the first.
    expect(held.held()).toBe(1);
    await held.release('Button not found');
    await held.release();
    expect(backend.sent('button:update')).toEqual([
      { buttonId: '1', category: 'Dogs' },
      { buttonId: '2', category: 'Dogs' },
    ]);
    expect(namesIn('Dogs')).toEqual(['Two', 'Three']);
    expect(storage.getItem('vantel_buttonLibrary_groups_p1')).toBe('[]');

    fireEvent.click(within(groupBox('Dogs')).getByRole('button', { name: 'Rename group' }));
    fireEvent.change(screen.getByRole('textbox', { name: 'New name for Dogs' }), { target: { value: '   ' } });
    fireEvent.keyDown(screen.getByRole('textbox', { name: 'New name for Dogs' }), { key: 'Enter' });
    await flush();
    expect(backend.sent('button:update')).toHaveLength(2);
  });

  it('deletes a group: its buttons go to General first, then the group', async () => {
    const storage = new MemoryStorage();
    storage.setItem('vantel_buttonLibrary_groups_p1', '["Audio","Empty"]');
    const { backend } = await setup({ storage, buttons: [b('1', 'One', { category: 'Audio' }), b('2', 'Two', { category: 'Audio' })] });
    fireEvent.click(within(groupBox('Audio')).getByRole('button', { name: 'Delete group (moves buttons to General)' }));
    await flush();
    await flush();
    expect(backend.sent('button:update')).toEqual([
      { buttonId: '1', category: 'General' },
      { buttonId: '2', category: 'General' },
    ]);
    expect(groupsShown()).toEqual(['Empty', 'General']);
    expect(stored(storage, 'vantel_buttonLibrary_groups_p1')).toEqual(['Empty']);
  });
});

describe('a library row', () => {
  it('places its button with a double-click and pins it to the profile with only the profile and button', async () => {
    const { backend, operations } = await setup({ buttons: [b('1', 'Mute'), b('2', 'Live')] });
    fireEvent.doubleClick(rowOf('1'));
    expect(operations.place).toHaveBeenCalledWith(expect.objectContaining({ id: '1' }));
    backend.channel.answer('profile:pinButton', ({ profileId }) => {
      const profile = { id: profileId, name: 'Stream', pinnedButtons: ['1'] };
      backend.channel.push('profile:updated', { profile });
      return { success: true, profile };
    });
    fireEvent.click(screen.getByRole('button', { name: 'Pin Mute to profile' }));
    await flush();
    expect(backend.sent('profile:pinButton')).toEqual([{ profileId: 'p1', buttonId: '1' }]);
    const unpin = screen.getByRole('button', { name: 'Unpin Mute from profile' });
    expect(unpin.getAttribute('aria-pressed')).toBe('true');
    expect(unpin.getAttribute('title')).toBe('Unpin from profile');

    // A failed pin shows the old state again.
    backend.channel.answer('profile:pinButton', { success: false, error: 'Profile is full' });
    fireEvent.click(screen.getByRole('button', { name: 'Pin Live to profile' }));
    expect(screen.getByRole('button', { name: 'Unpin Live from profile' })).toBeTruthy();
    await flush();
    expect(screen.getByRole('button', { name: 'Pin Live to profile' })).toBeTruthy();
    expect(console.error).toHaveBeenCalledWith('Failed to profile:pinButton:', expect.any(Error));
  });

  it.each([
    [true, ['2'], ['1']],
    [false, [], ['1', '2']],
  ])('deletes its button after asking with the placement count (accepted: %s)', async (accept, deleted, left) => {
    const confirm = vi.fn(() => accept);
    const pages = [
      { id: 'A', profileId: 'p1', buttons: [placement('a1', 0, 0, { id: '2', name: 'Mute' })] },
      { id: 'B', profileId: 'p1', buttons: [placement('b1', 0, 0, { id: '2', name: 'Mute' }), placement('b2', 20, 0)] },
    ];
    const { backend, storage } = await setup({ pages, confirm, buttons: [b('1', 'One'), b('2', 'Mute')] });
    fireEvent.click(screen.getByRole('button', { name: 'Delete Mute' }));
    await flush();
    expect(confirm).toHaveBeenCalledWith('Delete "Mute"? It appears on 2 page placements, which will also be removed.\n\nThis cannot be undone.');
    expect(backend.sent('button:delete').map((p) => p.buttonId)).toEqual(deleted);
    expect(backend.library.map((x) => x.id)).toEqual(left);
    expect(stored(storage, 'vantel_buttonLibrary_order')).toEqual(accept ? ['1'] : ['1', '2']);
  });

  it('offers its menu: pin, a new group, another group, finding it on the canvas and deleting it', async () => {
    const confirm = vi.fn(() => false);
    const { backend, operations } = await setup({ confirm, buttons: [b('1', 'Mute'), b('2', 'Live', { category: 'Audio' })] });
    const open = () => {
      fireEvent.contextMenu(rowOf('1'), { clientX: 40, clientY: 50 });
      return screen.getByRole('menu', { name: 'Library button options' });
    };
    expect(within(open()).getAllByRole('menuitem').map((i) => i.getAttribute('aria-label') ?? i.textContent)).toEqual([
      'Pin to profile',
      'Create group',
      'Assign to group',
      'Focus button on canvas',
      'Delete button from library',
    ]);
    fireEvent.click(within(open()).getByRole('menuitem', { name: 'Focus button on canvas' }));
    expect(operations.focus).toHaveBeenCalledWith('1');
    expect(screen.queryByRole('menu')).toBeNull();

    fireEvent.mouseEnter(within(open()).getByRole('menuitem', { name: 'Assign to group' }).parentElement!);
    fireEvent.click(within(screen.getByRole('menu', { name: 'Groups' })).getByRole('menuitem', { name: 'Audio' }));
    await flush();
    expect(backend.sent('button:update')).toEqual([{ buttonId: '1', category: 'Audio' }]);

    fireEvent.click(within(open()).getByRole('menuitem', { name: 'Create group' }));
    await flush();
    expect(backend.sent('button:update').at(-1)).toEqual({ buttonId: '1', category: 'Group 1' });
    expect(screen.getByRole('textbox', { name: 'New name for Group 1' })).toBeTruthy();

    fireEvent.click(within(open()).getByRole('menuitem', { name: 'Delete button from library' }));
    expect(confirm).toHaveBeenCalledWith('Delete "Mute"?\n\nThis cannot be undone.');
    expect(screen.queryByRole('menu')).toBeNull();
    expect(backend.sent('button:delete')).toEqual([]);
  });

  it('tells an assignment that failed on the console only', async () => {
    const { backend } = await setup({ buttons: [b('1', 'Mute'), b('2', 'Live', { category: 'Audio' })] });
    backend.channel.answer('button:update', { success: false, error: 'The records file is full' });
    drag(rowOf('1'), rowOf('2'));
    await flush();
    expect(console.error).toHaveBeenCalledWith('Failed to assign group:', expect.any(Error));
    expect(namesIn('General')).toEqual(['Mute']);
  });

  it('shows a malformed record with what it can, leaves out one without an id, and shows no pin without a profile', async () => {
    const odd = { id: 'odd', name: 7, category: 5, background: 'x', action: { not: 'text' }, actionConfig: null, cornerRadius: 'big' } as unknown as Button;
    const { switchProfile } = await setup({ buttons: [odd, { name: 'No id' } as Button, b('1', 'Fine')] });
    expect(namesIn('General')).toEqual(['Untitled', 'Fine']);
    expect(rowOf('odd').textContent).toContain('No action');
    switchProfile(null);
    expect(screen.queryByRole('button', { name: /Pin .* to profile/ })).toBeNull();
  });
});
