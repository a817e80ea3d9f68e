import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Page, Placement } from '../../core/records/Page';
import { editorFixture, flush, placement, type EditorFixture } from '../../test/editorFixture';
import { EditorController, libraryButtonMissing } from './EditorController';

const page = (id: string, buttons: Placement[], extra: Partial<Page> = {}): Page => ({ id, profileId: 'p1', name: id, buttons, ...extra });
const shownButton = (f: EditorFixture, id: string) => f.controller.getView().placements.find((p) => p.id === id)?.button;

let f: EditorFixture;
beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  f?.detach();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('a button edit', () => {
  it('writes the whole merged button to the placement and only the changes to the library button', async () => {
    f = await editorFixture([page('main', [placement('a', 10, 10, { color: '#111111', shape: 'circle', textColor: '#FFFFFF' })])], undefined, [
      { id: 'lib-a', name: 'Button a', color: '#111111' },
    ]);
    await f.open('main');
    f.controller.updateButton('a', { color: '#ff0000', label: 'Go' });
    await flush();
    expect(f.sent('page:updateButton')).toEqual([
      { pageId: 'main', placementId: 'a', button: { id: 'lib-a', name: 'Button a', shape: 'circle', textColor: '#FFFFFF', color: '#ff0000', label: 'Go' } },
    ]);
    expect(f.sent('button:update')).toEqual([{ buttonId: 'lib-a', color: '#ff0000', label: 'Go' }]);
    expect(f.controller.getView().banner).toBeNull();
  });

  it('writes a pinned placement to its library button only, so every page that pins it changes', async () => {
    const profile = { id: 'p1', name: 'Stream', pinnedButtons: [{ buttonId: 'lib-pin', sourcePageId: 'other', sourcePlacementPosition: { x: 80, y: 0 } }] };
    f = await editorFixture([page('main', [placement('a', 10, 10)]), page('other', [])], profile, [{ id: 'lib-pin', name: 'Scene', color: '#222222' }]);
    await f.open('main');
    expect(f.controller.getView().placements.map((p) => p.id)).toEqual(['a', 'pinned-lib-pin']);
    f.controller.updateButton('pinned-lib-pin', { color: '#00ff00' });
    await flush();
    expect(f.sent('button:update')).toEqual([{ buttonId: 'lib-pin', color: '#00ff00' }]);
    expect(f.sent('page:updateButton')).toEqual([]);
    expect(shownButton(f, 'pinned-lib-pin')?.color).toBe('#00ff00');
  });

  it('writes a placement without a library button to the page only, and nothing for a placement not on the page', async () => {
    const loose = { ...placement('a', 10, 10), button: { name: 'Loose' } } as Placement;
    f = await editorFixture([page('main', [loose])]);
    await f.open('main');
    f.controller.updateButton('a', { color: '#ff0000' });
    f.controller.updateButton('elsewhere', { color: '#ff0000' });
    await flush();
    expect(f.sent('page:updateButton')).toEqual([{ pageId: 'main', placementId: 'a', button: { name: 'Loose', color: '#ff0000' } }]);
    expect(f.sent('button:update')).toEqual([]);
  });

  it('never writes an older value back while an earlier edit of the same button is in flight', async () => {
    f = await editorFixture([page('main', [placement('a', 10, 10, { textAlign: 'center' })])], undefined, [{ id: 'lib-a', name: 'Button a' }]);
    await f.open('main');
    const gate = f.gate('page:updateButton');
    // One control, two writes: the anchor name, then its position.
    f.controller.updateButton('a', { textAlign: 'left' });
    f.controller.updateButton('a', { textAlignHPercent: 0 });
    await flush();
    const [first, second] = f.sent('page:updateButton').map((p) => p.button);
    expect(first).toMatchObject({ textAlign: 'left' });
    expect(second).toMatchObject({ textAlign: 'left', textAlignHPercent: 0 });
    expect(shownButton(f, 'a')).toMatchObject({ textAlign: 'left', textAlignHPercent: 0 });
    await gate.release();
    expect(shownButton(f, 'a')).toMatchObject({ textAlign: 'left', textAlignHPercent: 0 });
    await gate.release();
    expect(f.pages.get('main')!.buttons![0].button).toMatchObject({ textAlign: 'left', textAlignHPercent: 0 });
    expect(f.sent('button:update')).toEqual([
      { buttonId: 'lib-a', textAlign: 'left' },
      { buttonId: 'lib-a', textAlignHPercent: 0 },
    ]);
  });

  it('shows an edit at once and the stored button again when the placement write fails', async () => {
    f = await editorFixture([page('main', [placement('a', 10, 10, { color: '#111111' })])]);
    await f.open('main');
    const gate = f.gate('page:updateButton');
    f.controller.updateButton('a', { color: '#ff0000' });
    expect(shownButton(f, 'a')?.color).toBe('#ff0000');
    await gate.release('Page not found');
    expect(shownButton(f, 'a')?.color).toBe('#111111');
    // The page store reports it; the banner is for the library write.
    expect(f.stores.pageStore.getError()).toBe('Page not found');
    expect(f.controller.getView().banner).toBeNull();
  });

  it.each([
    ['Button not found', null],
    ['Library button NOT FOUND', null],
    ['Profile not found', 'Failed to save button: Profile not found'],
    ["Command 'button:update' timed out", "Failed to save button: Command 'button:update' timed out"],
  ])('a library failure "%s" shows %j in the banner for 4 s', async (error, banner) => {
    f = await editorFixture([page('main', [placement('a', 10, 10)])]);
    await f.open('main');
    vi.useFakeTimers();
    f.channel.answer('button:update', { success: false, error });
    f.controller.updateButton('a', { color: '#ff0000' });
    await vi.advanceTimersByTimeAsync(0);
    expect(f.controller.getView().banner).toBe(banner);
    await vi.advanceTimersByTimeAsync(3999);
    expect(f.controller.getView().banner).toBe(banner);
    await vi.advanceTimersByTimeAsync(1);
    expect(f.controller.getView().banner).toBeNull();
    // The placement keeps the edit all the same.
    expect(f.pages.get('main')!.buttons![0].button.color).toBe('#ff0000');
  });

  it('shows a failed write of a pinned button as the source button', async () => {
    const profile = { id: 'p1', name: 'Stream', pinnedButtons: ['lib-pin'] };
    f = await editorFixture([page('main', [])], profile, [{ id: 'lib-pin', name: 'Scene' }]);
    await f.open('main');
    f.channel.answer('button:update', { success: false, error: 'Button not found' });
    f.controller.updateButton('pinned-lib-pin', { color: '#00ff00' });
    await flush();
    expect(f.controller.getView().banner).toBe('Failed to save source button: Button not found');
  });

  it('tells a missing library button from other failures', () => {
    expect(['Button not found', 'button abc not found', 'BUTTON NOT FOUND'].map(libraryButtonMissing)).toEqual([true, true, true]);
    expect(['Profile not found', 'Not found', 'Button update refused', ''].map(libraryButtonMissing)).toEqual([false, false, false, false]);
  });
});

describe('page edits', () => {
  it('keep the second colour when the first save fails after the second was sent', async () => {
    f = await editorFixture([page('main', [], { color: '#000000' })]);
    await f.open('main');
    const gate = f.gate('page:update');
    f.controller.updatePage({ color: '#111111' });
    f.controller.updatePage({ color: '#222222' });
    expect(f.controller.getView().page?.color).toBe('#222222');
    await gate.release('The records file is full');
    expect(f.controller.getView().page?.color).toBe('#222222');
    await gate.release();
    expect(f.controller.getView().page?.color).toBe('#222222');
    expect(f.stores.pageStore.getActivePage()?.color).toBe('#222222');
  });

  it('roll back to the stored value when the only save fails, and survive an unrelated push meanwhile', async () => {
    f = await editorFixture([page('main', [], { color: '#000000', name: 'Main' })]);
    await f.open('main');
    const gate = f.gate('page:update');
    f.controller.updatePage({ color: '#111111' });
    f.channel.push('page:updated', { page: { ...f.pages.get('main')!, name: 'Renamed' } });
    expect(f.controller.getView().page).toMatchObject({ color: '#111111', name: 'Renamed' });
    await gate.release('The records file is full');
    expect(f.controller.getView().page).toMatchObject({ color: '#000000', name: 'Renamed' });
    expect(f.controller.getView().banner).toBeNull();
  });

  it("stay with their own page: another page opened meanwhile shows its own values", async () => {
    f = await editorFixture([page('main', [], { color: '#000000' }), page('second', [], { color: '#555555' })]);
    await f.open('main');
    f.gate('page:update');
    f.controller.updatePage({ color: '#111111' });
    await f.open('second');
    expect(f.controller.getView().page).toMatchObject({ id: 'second', color: '#555555' });
  });

  it('tell whether they were saved, and write a page no longer shown without showing it on this one', async () => {
    f = await editorFixture([page('main', [], { color: '#000000' }), page('second', [], { color: '#555555' })]);
    await f.open('main');
    await expect(f.controller.updatePage({ color: '#111111' })).resolves.toBe(true);
    const gate = f.gate('page:update');
    const failed = f.controller.updatePage({ color: '#222222' });
    await gate.release('The records file is full');
    await expect(failed).resolves.toBe(false);
    await f.open('second');
    const elsewhere = f.controller.updatePage({ background: { type: 'url', value: 'backgrounds/p/a.png' } }, 'main');
    expect(f.controller.getView().page?.id).toBe('second');
    expect(f.controller.getView().page?.background).toBeUndefined();
    await gate.release();
    await expect(elsewhere).resolves.toBe(true);
    expect(f.pages.get('main')?.background).toEqual({ type: 'url', value: 'backgrounds/p/a.png' });
    expect(f.controller.getView().page?.background).toBeUndefined();
  });
});

describe('copy and paste', () => {
  it('pastes each copy as a new library button beside its original, or from the canvas point on', async () => {
    f = await editorFixture([page('main', [placement('a', 10, 10, { color: '#111111' }), { ...placement('b', 30, 10), size: { width: 20, height: 15 } }])]);
    await f.open('main');
    f.controller.selectPlacement('a', false);
    f.controller.selectPlacement('b', true);
    f.controller.copySelection();
    f.controller.pastePlacements();
    await flush();
    const created = f.sent('button:create');
    expect(created.map((b) => ['id' in b, b.name, b.profileId])).toEqual([
      [false, 'Button a', 'p1'],
      [false, 'Button b', 'p1'],
    ]);
    expect(f.sent('page:addButton').map((p) => [p.position, p.size])).toEqual([
      [{ x: 15, y: 15 }, { width: 10, height: 10 }],
      [{ x: 37, y: 17 }, { width: 20, height: 15 }],
    ]);
    // Placed as the new library buttons, and the selection stays.
    expect(f.sent('page:addButton').map((p) => (p.button as { id: string }).id)).toEqual(['new-1', 'new-2']);
    expect([...f.controller.getView().selection]).toEqual(['a', 'b']);

    f.controller.pastePlacements({ x: 94, y: 94 });
    await flush();
    expect(f.sent('page:addButton').slice(2).map((p) => p.position)).toEqual([
      { x: 94, y: 94 },
      { x: 95, y: 95 },
    ]);
  });

  it('keeps detached copies: a later edit of the original does not reach the clipboard', async () => {
    f = await editorFixture([page('main', [placement('a', 10, 10, { color: '#111111' })])]);
    await f.open('main');
    f.controller.copyPlacements(f.controller.getView().placements[0]);
    f.controller.updateButton('a', { color: '#ff0000' });
    await flush();
    f.controller.pastePlacements();
    await flush();
    expect(f.sent('button:create')[0].color).toBe('#111111');
    expect(f.controller.getView().hasCopied).toBe(true);
  });
});

describe('selection', () => {
  it('is kept while another page of the profile shows, and removing names only placements shown', async () => {
    f = await editorFixture([page('main', [placement('a', 10, 10), placement('b', 30, 10)]), page('second', [placement('c', 10, 10)])]);
    await f.open('main');
    f.controller.selectPlacement('a', false);
    f.controller.selectPlacement('b', true);
    await f.open('second');
    expect([...f.controller.getView().selection]).toEqual(['a', 'b']);
    expect(f.controller.getView().selected).toEqual([]);
    f.controller.askRemoveSelection();
    expect(f.controller.getView().removing).toBeNull();
    f.controller.confirmRemove();
    await flush();
    expect(f.sent('page:removeButton')).toEqual([]);
    await f.open('main');
    expect(f.controller.getView().selected.map((p) => p.id)).toEqual(['a', 'b']);
  });

  it('asks before removing, then removes every selected placement', async () => {
    f = await editorFixture([page('main', [placement('a', 10, 10), placement('b', 30, 10), placement('c', 50, 10)])]);
    await f.open('main');
    f.controller.askRemoveSelection();
    expect(f.controller.getView().removing).toBeNull();
    f.controller.selectPlacement('a', false);
    f.controller.selectPlacement('c', true);
    f.controller.askRemoveSelection();
    expect(f.controller.getView().removing).toBe(2);
    f.controller.cancelRemove();
    expect(f.controller.getView().removing).toBeNull();
    f.controller.askRemoveSelection();
    f.controller.confirmRemove();
    await flush();
    expect(f.sent('page:removeButton')).toEqual([
      { pageId: 'main', placementId: 'a' },
      { pageId: 'main', placementId: 'c' },
    ]);
    expect(f.controller.getView().placements.map((p) => p.id)).toEqual(['b']);
    expect(f.controller.getView().selection.size).toBe(0);
  });

  it('selects with Ctrl as a toggle, opens a pinned placement with its notice, and clears it on another press', async () => {
    const profile = { id: 'p1', name: 'Stream', pinnedButtons: ['lib-pin'] };
    f = await editorFixture([page('main', [placement('a', 10, 10), placement('b', 30, 10)])], profile, [{ id: 'lib-pin', name: 'Scene' }]);
    await f.open('main');
    const c = f.controller;
    c.selectPlacement('a', false);
    c.selectPlacement('b', true);
    c.selectPlacement('a', true);
    expect([...c.getView().selection]).toEqual(['b']);
    const pinned = c.getView().placements.find((p) => p._isPinned)!;
    c.selectPlacement(pinned.id, false);
    c.openPlacement(pinned);
    expect(c.getView().pinnedNotice).toBe('lib-pin');
    c.clearSelection();
    expect(c.getView().pinnedNotice).toBe('lib-pin');
    c.selectPlacement('a', false);
    expect(c.getView().pinnedNotice).toBeNull();
    c.selectAll();
    expect([...c.getView().selection]).toEqual(['a', 'b', 'pinned-lib-pin']);

    // Unpinned from this page, the button takes its notice with it.
    c.openPlacement(pinned);
    c.unpinFromPage('main', 'lib-pin');
    await flush();
    expect(c.getView().pinnedNotice).toBeNull();
  });

  it('focuses a library button on another page: opens it and selects the placement once it shows', async () => {
    f = await editorFixture([page('main', [placement('a', 10, 10)]), page('second', [placement('x', 10, 10), placement('c', 40, 40)])]);
    await f.open('main');
    const opened: unknown[] = [];
    f.controller.on(EditorController.OPEN_PAGE, (id) => opened.push(id));
    f.controller.focusButton('lib-a');
    expect([...f.controller.getView().selection]).toEqual(['a']);
    f.controller.focusButton('lib-c');
    expect(opened).toEqual(['second']);
    await f.open('second');
    expect([...f.controller.getView().selection]).toEqual(['c']);
    f.controller.focusButton('lib-nowhere');
    expect(opened).toEqual(['second']);
  });
});

describe('new buttons', () => {
  it('adds a triangle with a solid border in the middle of the page and selects it', async () => {
    f = await editorFixture([page('main', [placement('a', 0, 0)])]);
    await f.open('main');
    f.controller.setPalette({ shape: 'triangle', border: 'solid', color: '#aa0000' });
    await f.controller.addButton();
    expect(f.sent('button:create')).toEqual([
      expect.objectContaining({ name: 'Button 2', shape: 'triangle', borderWidth: 2, glowBorder: false, color: '#aa0000', background: { type: 'color', value: '#aa0000' }, profileId: 'p1' }),
    ]);
    expect(f.sent('page:addButton')).toEqual([expect.objectContaining({ position: { x: 45, y: 45 }, size: { width: 10, height: 10 } })]);
    const added = f.pages.get('main')!.buttons!.at(-1)!;
    expect([...f.controller.getView().selection]).toEqual([added.id]);
  });

  it('sizes a new button to one cell of the page grid, at the point it is dropped', async () => {
    f = await editorFixture([page('main', [], { layout: { rows: 5, columns: 4 } })]);
    await f.open('main');
    await f.controller.addButton({ x: 75, y: 80 });
    await f.controller.addButton();
    expect(f.sent('page:addButton').map((p) => [p.position, p.size])).toEqual([
      [{ x: 75, y: 80 }, { width: 25, height: 20 }],
      [{ x: 37.5, y: 40 }, { width: 25, height: 20 }],
    ]);
  });

  it('logs a failed creation and places nothing', async () => {
    f = await editorFixture([page('main', [])]);
    await f.open('main');
    f.channel.answer('button:create', { success: false, error: 'Profile not found' });
    await f.controller.addButton();
    expect(f.sent('page:addButton')).toEqual([]);
    expect(console.error).toHaveBeenCalledWith('Failed to add button:', expect.objectContaining({ message: 'Profile not found' }));
    expect(f.controller.getView().banner).toBeNull();
  });
});

describe('geometry typed into the panels', () => {
  const wide = (id: string, x: number, width: number): Placement => ({ ...placement(id, x, 10), size: { width, height: 10 } });

  it('keeps the button inside the canvas: a wider one moves in from the right edge, a stored one off the canvas is mended', async () => {
    f = await editorFixture([page('main', [wide('a', 70, 20), wide('old', 300, 5000)])]);
    await f.open('main');
    f.controller.selectPlacement('a', false);
    f.controller.updatePlacementGeometry({ size: { width: 50, height: 10 } });
    f.controller.updatePlacementGeometry({ position: { x: 75, y: 10 } });
    f.controller.updatePlacementGeometry({ position: { x: 30, y: 95 } });
    f.controller.selectPlacement('old', false);
    f.controller.updatePlacementGeometry({ position: { x: 10, y: 10 } });
    await flush();
    expect(f.sent('page:updateButton')).toEqual([
      { pageId: 'main', placementId: 'a', size: { width: 50, height: 10 }, position: { x: 50, y: 10 } },
      { pageId: 'main', placementId: 'a', position: { x: 50, y: 10 } },
      { pageId: 'main', placementId: 'a', position: { x: 30, y: 90 } },
      { pageId: 'main', placementId: 'old', position: { x: 0, y: 10 }, size: { width: 100, height: 10 } },
    ]);
  });

  it("sends a batch entry as its own field only, merged into each button's own half", async () => {
    f = await editorFixture([page('main', [wide('a', 10, 20), wide('b', 85, 10)])]);
    await f.open('main');
    f.controller.selectAll();
    f.controller.batchGeometry({ size: { width: 30 } });
    f.controller.batchGeometry({ position: { y: 40 } });
    await flush();
    expect(f.sent('page:updateButton')).toEqual([
      { pageId: 'main', placementId: 'a', size: { width: 30, height: 10 } },
      { pageId: 'main', placementId: 'b', size: { width: 30, height: 10 } },
      { pageId: 'main', placementId: 'a', position: { x: 10, y: 40 } },
      { pageId: 'main', placementId: 'b', position: { x: 85, y: 40 } },
    ]);
  });
});

describe('canvas gestures', () => {
  it('draws a move as a preview, sends it once on release, and shows a failure for 6 s', async () => {
    f = await editorFixture([page('main', [placement('a', 10, 10)])]);
    await f.open('main');
    vi.useFakeTimers();
    f.controller.movePlacement('a', { x: 20, y: 20 }, true);
    f.controller.movePlacement('a', { x: 25, y: 20 }, true);
    expect(f.controller.getView().previews).toEqual({ a: { position: { x: 25, y: 20 } } });
    expect(f.sent('page:updateButton')).toEqual([]);
    f.channel.answer('page:updateButton', { success: false, error: 'Button not found on page' });
    f.controller.movePlacement('a', { x: 30, y: 20 }, false);
    await vi.advanceTimersByTimeAsync(0);
    expect(f.sent('page:updateButton')).toEqual([{ pageId: 'main', placementId: 'a', position: { x: 30, y: 20 } }]);
    expect(f.controller.getView().previews).toEqual({});
    expect(f.controller.getView().banner).toBe('Move failed: Button not found on page');
    await vi.advanceTimersByTimeAsync(5999);
    expect(f.controller.getView().banner).not.toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(f.controller.getView().banner).toBeNull();
  });

  it("clears a pinned placement's preview when its override has been stored", async () => {
    f = await editorFixture([page('main', [])], { id: 'p1', name: 'Stream', pinnedButtons: ['lib-pin'] }, [{ id: 'lib-pin', name: 'Scene' }]);
    await f.open('main');
    const gate = f.gate('page:setPinnedOverride');
    f.controller.resizePlacement('pinned-lib-pin', { size: { width: 20, height: 20 }, position: { x: 5, y: 5 } }, true);
    f.controller.setPinnedOverride('main', 'lib-pin', { size: { width: 20, height: 20 }, position: { x: 5, y: 5 } });
    expect(Object.keys(f.controller.getView().previews)).toEqual(['pinned-lib-pin']);
    await gate.release();
    expect(f.controller.getView().previews).toEqual({});
  });
});

describe('a page read again', () => {
  it('keeps the placements whose data did not change, so only what changed is drawn again', async () => {
    f = await editorFixture([page('main', [placement('a', 10, 10), placement('b', 30, 10)])]);
    await f.open('main');
    const [a, b] = f.controller.getView().placements;
    await f.stores.pageStore.setActivePage('main');
    expect(f.controller.getView().placements[0]).toBe(a);
    expect(f.controller.getView().placements[1]).toBe(b);

    f.pages.get('main')!.buttons![1].position = { x: 50, y: 10 };
    await f.stores.pageStore.setActivePage('main');
    const [sameA, movedB] = f.controller.getView().placements;
    expect(sameA).toBe(a);
    expect(movedB).not.toBe(b);
    expect(movedB.position).toEqual({ x: 50, y: 10 });
    expect(f.controller.getView().page?.buttons?.[1].position).toEqual({ x: 50, y: 10 });
  });
});
