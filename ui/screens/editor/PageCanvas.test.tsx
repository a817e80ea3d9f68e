import { act, cleanup, createEvent, fireEvent, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LiveFeedsProvider, type LiveFeeds } from '../../wiring/liveFeeds';
import type { Button } from '../../core/records/Button';
import type { Page, Placement } from '../../core/records/Page';
import { MicStatePoller } from '../../core/services/MicStatePoller';
import { SystemStatsFeed } from '../../core/services/SystemStatsFeed';
import type { CommandAck } from '../../core/services/backendChannel';
import { FakeChannel } from '../../test/fakeChannel';
import { buildStores, renderWithStores } from '../../test/renderWithStores';
import { PageCanvas, type PageCanvasProps } from './PageCanvas';

const BOX = { left: 0, top: 0, width: 1000, height: 500, right: 1000, bottom: 500, x: 0, y: 0, toJSON: () => ({}) };

const placement = (id: string, x: number, y: number, button: Partial<Button> = {}, extra: Partial<Placement> = {}): Placement => ({
  id,
  button: { id: `b-${id}`, name: `Button ${id}`, displayName: true, ...button },
  position: { x, y },
  size: { width: 10, height: 10 },
  ...extra,
});

function handlers() {
  return {
    onSelectPlacement: vi.fn(),
    onDeselectAll: vi.fn(),
    onOpenPlacement: vi.fn(),
    onExecutePlacement: vi.fn(),
    onMovePlacement: vi.fn(),
    onResizePlacement: vi.fn(),
    onSetPinnedOverride: vi.fn(),
    onResetPinnedOverride: vi.fn(),
    onUnpinFromPage: vi.fn(),
    onAddButtonAt: vi.fn(),
    onCopyPlacement: vi.fn(),
    onPastePlacement: vi.fn(),
    onDeletePlacement: vi.fn(),
  };
}

function setup(page: Page, overrides: Partial<PageCanvasProps> = {}, channel = new FakeChannel(), liveFeeds: Partial<LiveFeeds> = {}) {
  const built = buildStores(channel);
  channel.answer('system:get-mic-state', { success: true, muted: false });
  built.stores.gameStateStore.initialize();
  built.stores.profileStore.initialize();
  const feeds: LiveFeeds = { statsFeed: new SystemStatsFeed(channel), micPoller: new MicStatePoller(channel), pushes: channel, ...liveFeeds };
  const on = handlers();
  const props: PageCanvasProps = { page, selectedIds: new Set(), previews: {}, snapToGrid: false, showGrid: true, hasCopied: false, ...on, ...overrides };
  // The canvas stays mounted while a test changes its props, as under the editor.
  let update!: (next: Partial<PageCanvasProps>) => void;
  function Host() {
    const [current, setCurrent] = useState(props);
    update = (next) => setCurrent((prev) => ({ ...prev, ...next }));
    return <PageCanvas {...current} />;
  }
  renderWithStores(
    <LiveFeedsProvider feeds={feeds}>
      <Host />
    </LiveFeedsProvider>,
    { with: built },
  );
  const canvas = screen.getByRole('listbox', { name: 'Page canvas' });
  canvas.getBoundingClientRect = () => BOX;
  const rerender = (next: Partial<PageCanvasProps>) => act(() => update(next));
  return { on, canvas, channel, built, rerender, feeds };
}

const box = (id: string) => document.querySelector(`[data-placement-id="${id}"]`) as HTMLElement;
const press = (el: Element, x: number, y: number, init: PointerEventInit = {}) => fireEvent.pointerDown(el, { button: 0, clientX: x, clientY: y, ...init });
const move = (x: number, y: number) => fireEvent.pointerMove(document, { clientX: x, clientY: y });
const release = (x: number, y: number) => fireEvent.pointerUp(document, { clientX: x, clientY: y });

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(async () => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  // A drag's release leaves a click catcher for one task.
  await new Promise((r) => setTimeout(r, 0));
});

describe('pressing, clicking and dragging a placement', () => {
  const page: Page = { id: 'pg', profileId: 'pr', buttons: [placement('a', 20, 20), placement('b', 60, 60)] };

  it('selects at once and opens 300 ms after a click with a 5 px jitter', () => {
    vi.useFakeTimers();
    const { on } = setup(page);
    press(box('a'), 250, 125);
    move(255, 130);
    release(255, 130);
    expect(on.onSelectPlacement).toHaveBeenCalledWith('a', false);
    expect(on.onMovePlacement).not.toHaveBeenCalled();
    vi.advanceTimersByTime(299);
    expect(on.onOpenPlacement).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(on.onOpenPlacement).toHaveBeenCalledWith(expect.objectContaining({ id: 'a' }));
  });

  it('drags after 6 px, previews every step and commits the release once', () => {
    const { on } = setup(page);
    press(box('a'), 250, 125); // 25 %, 25 %: 5 points into the placement
    move(256, 125);
    move(400, 300); // 40 %, 60 %
    release(500, 200); // 50 %, 40 %
    const calls = on.onMovePlacement.mock.calls;
    expect(calls.slice(0, -1).every((c) => c[2] === true)).toBe(true);
    expect(calls[1][1]).toEqual({ x: expect.closeTo(35, 9), y: expect.closeTo(55, 9) });
    expect(calls.at(-1)).toEqual(['a', { x: expect.closeTo(45, 9), y: expect.closeTo(35, 9) }, false]);
    expect(calls.filter((c) => c[2] === false)).toHaveLength(1);
  });

  it('snaps to the cell grid and clamps to the canvas', () => {
    const { on } = setup(page, { snapToGrid: true });
    press(box('a'), 250, 125);
    move(182, 125); // x 13.2 after the grab offset
    expect(on.onMovePlacement.mock.calls.at(-1)![1]).toEqual({ x: 10, y: 20 });
    release(2000, 2000);
    expect(on.onMovePlacement.mock.calls.at(-1)).toEqual(['a', { x: 90, y: 90 }, false]);
    expect(document.querySelector('[data-guide]')).toBeNull();
  });

  it('aligns to a neighbour within 0.6 and shows the guide while dragging only', () => {
    const { on } = setup(page);
    press(box('a'), 250, 125);
    move(649, 125); // left edge at 59.9 %, b's left edge is 60
    expect(on.onMovePlacement.mock.calls.at(-1)![1].x).toBeCloseTo(60, 9);
    expect(document.querySelector('[data-guide="v"]')).not.toBeNull();
    move(657, 125); // 60.7: too far
    expect(on.onMovePlacement.mock.calls.at(-1)![1].x).toBeCloseTo(60.7, 9);
    expect(document.querySelector('[data-guide]')).toBeNull();
    move(649, 125);
    release(649, 125);
    expect(document.querySelector('[data-guide]')).toBeNull();
  });

  it('executes on a double-click and never opens', () => {
    vi.useFakeTimers();
    const { on } = setup(page);
    for (let i = 0; i < 2; i++) {
      press(box('a'), 250, 125);
      release(250, 125);
    }
    fireEvent.doubleClick(box('a'));
    vi.advanceTimersByTime(1000);
    expect(on.onExecutePlacement).toHaveBeenCalledWith(expect.objectContaining({ id: 'a' }));
    expect(on.onOpenPlacement).not.toHaveBeenCalled();
    expect(on.onAddButtonAt).not.toHaveBeenCalled();
  });

  it('only changes the selection on a Ctrl click', () => {
    vi.useFakeTimers();
    const { on } = setup(page);
    press(box('a'), 250, 125, { ctrlKey: true });
    release(250, 125);
    vi.advanceTimersByTime(1000);
    expect(on.onSelectPlacement).toHaveBeenCalledWith('a', true);
    expect(on.onOpenPlacement).not.toHaveBeenCalled();
  });

  it.each([['xyLocked'], ['positionLocked']])('never drags a placement with %s, but selects and opens it', (lock) => {
    vi.useFakeTimers();
    const locked: Page = { ...page, buttons: [placement('a', 20, 20, { [lock]: true }), placement('b', 60, 60)] };
    const { on } = setup(locked);
    press(box('a'), 250, 125);
    move(600, 400);
    release(600, 400);
    vi.advanceTimersByTime(300);
    expect(on.onMovePlacement).not.toHaveBeenCalled();
    expect(on.onSelectPlacement).toHaveBeenCalledWith('a', false);
    expect(on.onOpenPlacement).toHaveBeenCalledTimes(1);
  });

  // The second press comes within the double-click time of the first click on a.
  it.each<[string, () => void, string[]]>([
    ['a Ctrl click on b', () => (press(box('b'), 650, 325, { ctrlKey: true }), release(650, 325)), []],
    ['a click on b', () => (press(box('b'), 650, 325), release(650, 325)), ['b']],
    ['a press on the bare canvas', () => fireEvent.pointerDown(screen.getByRole('listbox', { name: 'Page canvas' }), { button: 0 }), []],
    ['a right-click on b', () => fireEvent.pointerDown(box('b'), { button: 2, clientX: 650, clientY: 325 }), []],
    ['the start of a drag of b', () => (press(box('b'), 650, 325), move(700, 325), release(700, 325)), []],
  ])('never opens a after %s', (_, second, opened) => {
    vi.useFakeTimers();
    const { on } = setup(page);
    press(box('a'), 250, 125);
    release(250, 125);
    vi.advanceTimersByTime(150);
    second();
    vi.advanceTimersByTime(1000);
    expect(on.onOpenPlacement.mock.calls.map(([p]) => p.id)).toEqual(opened);
  });

  it('cancels an open that is still waiting when the placement leaves', () => {
    vi.useFakeTimers();
    const { on, rerender } = setup(page);
    press(box('a'), 250, 125);
    release(250, 125);
    rerender({ page: { ...page, buttons: [placement('b', 60, 60)] } });
    vi.advanceTimersByTime(1000);
    expect(on.onOpenPlacement).not.toHaveBeenCalled();
  });

  it('moves and resizes a pinned placement, but commits an override instead', () => {
    const pinned = placement('pinned-b9', 20, 20, { id: 'b9' }, { _isPinned: true, _sourceButtonId: 'b9' });
    const { on } = setup(page, { placements: [pinned], selectedIds: new Set(['pinned-b9']) });
    expect(screen.getByRole('img', { name: 'Pinned button indicator' })).toBeTruthy();
    press(box('pinned-b9'), 250, 125);
    move(300, 125);
    release(300, 125);
    expect(on.onMovePlacement).toHaveBeenCalledWith('pinned-b9', expect.anything(), true);
    expect(on.onMovePlacement).not.toHaveBeenCalledWith('pinned-b9', expect.anything(), false);
    expect(on.onSetPinnedOverride).toHaveBeenLastCalledWith('pg', 'b9', { position: { x: expect.closeTo(25, 9), y: expect.closeTo(20, 9) } });

    press(document.querySelector('[data-handle="se"]')!, 300, 150);
    move(400, 250);
    release(400, 250);
    expect(on.onResizePlacement).toHaveBeenCalledWith('pinned-b9', expect.anything(), true);
    expect(on.onSetPinnedOverride).toHaveBeenLastCalledWith('pg', 'b9', { position: { x: 20, y: 20 }, size: { width: 20, height: 30 } });
  });
});

describe('resize handles', () => {
  it('show on selected placements; the w handle past the right edge keeps 5 against the right edge', () => {
    const page: Page = { id: 'pg', profileId: 'pr', buttons: [placement('a', 20, 20)] };
    const { on } = setup(page, { selectedIds: new Set(['a']) });
    expect(document.querySelectorAll('[data-handle]')).toHaveLength(8);
    press(document.querySelector('[data-handle="w"]')!, 200, 125);
    move(1400, 125);
    release(1400, 125);
    expect(on.onResizePlacement.mock.calls.at(-1)).toEqual(['a', { position: { x: 25, y: 20 }, size: { width: 5, height: 10 } }, false]);
    expect(on.onSelectPlacement).not.toHaveBeenCalled();
  });

  it('do nothing for a size-locked button, and a press without a move commits nothing', () => {
    const page: Page = { id: 'pg', profileId: 'pr', buttons: [placement('a', 20, 20, { whLocked: true }), placement('c', 50, 50)] };
    const { on } = setup(page, { selectedIds: new Set(['a', 'c']) });
    const [lockedSe, freeSe] = document.querySelectorAll('[data-handle="se"]');
    press(lockedSe, 300, 150);
    move(600, 400);
    release(600, 400);
    press(freeSe, 600, 300);
    release(600, 300);
    expect(on.onResizePlacement).not.toHaveBeenCalled();
  });
});

describe('the page it draws', () => {
  it('leaves out entries it cannot draw and places one without geometry at the top left', () => {
    const broken = [null, { id: 'x' }, { id: 'g', button: { id: 'bg', name: 'No geometry' } }, placement('a', 20, 20)] as unknown as Placement[];
    setup({ id: 'pg', profileId: 'pr', buttons: broken });
    expect(screen.getAllByRole('option').map((o) => o.getAttribute('aria-label'))).toEqual(['No geometry', 'Button a']);
    expect(box('g').style.left).toBe('0%');
    expect(box('g').style.width).toBe('10%');
  });

  // Stored by an older version or typed before the fields were held to their ranges.
  it.each<[string, Placement['position'], Placement['size'], [string, string, string, string]]>([
    ['W 5000', { x: 30, y: 10 }, { width: 5000, height: 10 }, ['0%', '10%', '100%', '10%']],
    ['W 0', { x: 30, y: 10 }, { width: 0, height: 10 }, ['30%', '10%', '1%', '10%']],
    ['W -3 and H 0', { x: 30, y: 10 }, { width: -3, height: 0 }, ['30%', '10%', '1%', '1%']],
    ['X 150', { x: 150, y: 10 }, { width: 20, height: 10 }, ['80%', '10%', '20%', '10%']],
    ['Y -40', { x: 5, y: -40 }, { width: 20, height: 10 }, ['5%', '0%', '20%', '10%']],
    ['inside', { x: 5, y: 6 }, { width: 20, height: 10 }, ['5%', '6%', '20%', '10%']],
  ])('draws a placement stored as %s inside the canvas, where a press selects it', (_, position, size, [left, top, width, height]) => {
    const { on } = setup({ id: 'pg', profileId: 'pr', buttons: [{ ...placement('o', 0, 0), position, size }] });
    const drawn = box('o');
    expect([drawn.style.left, drawn.style.top, drawn.style.width, drawn.style.height]).toEqual([left, top, width, height]);
    press(drawn, 500, 250);
    release(500, 250);
    expect(on.onSelectPlacement).toHaveBeenCalledWith('o', false);
  });
});

describe('placements that arrive malformed', () => {
  const face = (id: string) => box(id).querySelector('[data-face]')!.textContent;

  it.each<[string, Partial<Button>, string]>([
    ['a label that is an object: the name', { label: { text: 'Go' } as unknown as string }, 'Button m'],
    ['a label template that is a number: the label', { labelTemplate: 42 as unknown as string, label: 'Live' }, 'Live'],
    ['a name and label of other kinds: no text', { name: ['x'] as unknown as string, label: null as unknown as string }, ''],
    ['an unknown action type', { action: 'no_such_action' }, 'Button m'],
    ['a state B record that is text', { toggleMode: true, toggleButtonB: 'x' as unknown as Button['toggleButtonB'] }, 'Button m'],
  ])('draws %s', (_, fields, text) => {
    setup({ id: 'pg', profileId: 'pr', buttons: [placement('m', 10, 10, fields), placement('a', 50, 50)] });
    expect(face('m')).toBe(text);
    expect(face('a')).toBe('Button a');
  });

  it('draws a placement that fails as a marked box in its place, which its menu can still remove', () => {
    // Any fault while drawing one button: here its name cannot even be read.
    const failing = placement('f', 30, 40);
    Object.defineProperty(failing.button, 'name', {
      get() {
        throw new Error('name unreadable');
      },
    });
    const { on } = setup({ id: 'pg', profileId: 'pr', buttons: [failing, placement('a', 60, 60)] });
    const marked = screen.getByRole('option', { name: 'Button could not be drawn' });
    expect([marked.style.left, marked.style.top, marked.style.width, marked.style.height]).toEqual(['30%', '40%', '10%', '10%']);
    expect(marked.title).toBe('This button could not be drawn: name unreadable');
    expect(face('a')).toBe('Button a');
    press(marked, 350, 225);
    expect(on.onSelectPlacement).not.toHaveBeenCalled();
    fireEvent.contextMenu(marked, { clientX: 350, clientY: 225 });
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete button from page' }));
    expect(on.onDeletePlacement).toHaveBeenCalledWith(expect.objectContaining({ id: 'f' }));
  });
});

describe('the bare canvas', () => {
  it('adds a default-size button at a double-click, snapped and kept inside', () => {
    const page: Page = { id: 'pg', profileId: 'pr', layout: { rows: 5, columns: 4 }, buttons: [] };
    const { on, canvas } = setup(page, { snapToGrid: true });
    expect(screen.getByText('No buttons yet')).toBeTruthy();
    fireEvent.doubleClick(canvas, { clientX: 999, clientY: 499 });
    expect(on.onAddButtonAt).toHaveBeenCalledWith({ x: 75, y: 80 });
    fireEvent.click(canvas);
    expect(on.onDeselectAll).toHaveBeenCalled();
  });

  it('takes palette drops only', () => {
    const { on, canvas } = setup({ id: 'pg', profileId: 'pr' });
    // jsdom has no DragEvent: the pointer's place is set on a plain event.
    const drop = (types: string[]) => {
      const event = createEvent.drop(canvas, { dataTransfer: { types, dropEffect: 'none' } });
      Object.defineProperties(event, { clientX: { value: 500 }, clientY: { value: 250 } });
      fireEvent(canvas, event);
    };
    drop(['text/plain']);
    expect(on.onAddButtonAt).not.toHaveBeenCalled();
    drop(['vantel/palette-drop']);
    expect(on.onAddButtonAt).toHaveBeenCalledWith({ x: 50, y: 50 });
  });

  it('places a library button where it is dropped, snapped and kept inside, and only one the library dragged', () => {
    const onDropLibraryButton = vi.fn();
    const { on, canvas } = setup({ id: 'pg', profileId: 'pr', layout: { rows: 5, columns: 4 } }, { snapToGrid: true, onDropLibraryButton });
    const drop = (data: Record<string, string>, x: number, y: number) => {
      const dataTransfer = { types: Object.keys(data), dropEffect: 'none', getData: (t: string) => data[t] ?? '' };
      const over = createEvent.dragOver(canvas, { dataTransfer });
      fireEvent(canvas, over);
      const event = createEvent.drop(canvas, { dataTransfer });
      Object.defineProperties(event, { clientX: { value: x }, clientY: { value: y } });
      fireEvent(canvas, event);
      return { accepted: over.defaultPrevented, effect: dataTransfer.dropEffect };
    };
    expect(drop({ 'text/plain': 'b1' }, 500, 250)).toEqual({ accepted: false, effect: 'none' });
    expect(onDropLibraryButton).not.toHaveBeenCalled();
    expect(drop({ 'text/plain': 'b1', 'vantel/library-button': 'b1' }, 999, 499)).toEqual({ accepted: true, effect: 'move' });
    expect(onDropLibraryButton).toHaveBeenCalledWith('b1', { x: 75, y: 80 });
    expect(on.onAddButtonAt).not.toHaveBeenCalled();
  });

  it('pastes at the snapped point of its menu, and only after a copy', () => {
    const page: Page = { id: 'pg', profileId: 'pr', buttons: [] };
    const { on, canvas, rerender } = setup(page, { snapToGrid: true });
    fireEvent.contextMenu(canvas, { clientX: 980, clientY: 480 });
    const menu = screen.getByRole('menu', { name: 'Canvas options' });
    expect(within(menu).getByRole('menuitem', { name: 'Paste button' })).toHaveProperty('disabled', true);
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole('menu')).toBeNull();

    rerender({ hasCopied: true });
    fireEvent.contextMenu(canvas, { clientX: 980, clientY: 480 });
    fireEvent.click(screen.getByRole('menuitem', { name: 'Paste button' }));
    expect(on.onPastePlacement).toHaveBeenCalledWith({ x: 100, y: 100 });
    expect(screen.queryByRole('menu')).toBeNull();
  });
});

describe('the placement menu', () => {
  const page: Page = { id: 'pg', profileId: 'pr', buttons: [placement('a', 20, 20)] };

  function withProfile(pinned: string[], pinAnswer: CommandAck) {
    const channel = new FakeChannel()
      .answer('profile:list', { success: true, profiles: [{ id: 'pr', name: 'P', pinnedButtons: pinned }] })
      .answer('profile:pinButton', pinAnswer)
      .answer('profile:unpinButton', pinAnswer);
    return channel;
  }

  it('copies, deletes, and pastes only after a copy', async () => {
    const { on, rerender } = setup(page);
    fireEvent.contextMenu(box('a'), { clientX: 250, clientY: 125 });
    const menu = screen.getByRole('menu', { name: 'Button options' });
    expect(within(menu).getByRole('menuitem', { name: 'Paste button' })).toHaveProperty('disabled', true);
    fireEvent.click(within(menu).getByRole('menuitem', { name: 'Copy button' }));
    expect(on.onCopyPlacement).toHaveBeenCalledWith(expect.objectContaining({ id: 'a' }));
    rerender({ hasCopied: true });
    fireEvent.contextMenu(box('a'), { clientX: 250, clientY: 125 });
    fireEvent.click(screen.getByRole('menuitem', { name: 'Paste button' }));
    expect(on.onPastePlacement).toHaveBeenCalledWith();
    fireEvent.contextMenu(box('a'), { clientX: 250, clientY: 125 });
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete button from page' }));
    expect(on.onDeletePlacement).toHaveBeenCalledWith(expect.objectContaining({ id: 'a' }));
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('pins the button with the page and its geometry', async () => {
    const { built } = setup(page, {}, withProfile([], { success: true, profile: { id: 'pr' } }));
    await act(() => built.stores.profileStore.loadProfiles());
    fireEvent.contextMenu(box('a'), { clientX: 250, clientY: 125 });
    await act(async () => fireEvent.click(screen.getByRole('menuitem', { name: 'Pin to profile' })));
    expect(built.channel.sent.find((s) => s.event === 'profile:pinButton')?.payload).toEqual({
      profileId: 'pr',
      buttonId: 'b-a',
      sourcePageId: 'pg',
      sourcePlacementSize: { width: 10, height: 10 },
      sourcePlacementPosition: { x: 20, y: 20 },
    });
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('shows the new state while the request runs and the old one after it failed', async () => {
    let fail!: (err: unknown) => void;
    const channel = withProfile(['b-a'], {});
    channel.answer('profile:unpinButton', () => new Promise((_, reject) => (fail = reject)));
    const { built } = setup(page, {}, channel);
    await act(() => built.stores.profileStore.loadProfiles());
    fireEvent.contextMenu(box('a'), { clientX: 250, clientY: 125 });
    fireEvent.click(screen.getByRole('menuitem', { name: 'Unpin from profile' }));
    expect(screen.getByRole('menuitem', { name: 'Pin to profile' })).toBeTruthy();
    await act(async () => fail(new Error('Profile not found')));
    expect(console.error).toHaveBeenCalledWith('Failed to profile:unpinButton:', expect.any(Error));
    expect(screen.queryByRole('menu')).toBeNull();
    fireEvent.contextMenu(box('a'), { clientX: 250, clientY: 125 });
    expect(screen.getByRole('menuitem', { name: 'Unpin from profile' })).toBeTruthy();
  });
});

describe('a pinned placement', () => {
  const pinned = (button: Partial<Button> = {}) =>
    placement('pinned-b9', 20, 20, { id: 'b9', name: 'Scene', label: 'Go live', color: '#112233', background: { type: 'color', value: '#445566' }, ...button }, {
      _isPinned: true,
      _sourceButtonId: 'b9',
    });

  it('offers reset only with an override, and unpinning from the page', () => {
    const page: Page = { id: 'pg', profileId: 'pr', pinnedOverrides: { other: { size: { width: 5, height: 5 } } } };
    const { on, rerender } = setup(page, { placements: [pinned()] });
    fireEvent.contextMenu(box('pinned-b9'), { clientX: 250, clientY: 125 });
    const menu = screen.getByRole('menu', { name: 'Pinned button options' });
    expect(within(menu).getByRole('menuitem', { name: 'Reset override (use defaults)' })).toHaveProperty('disabled', true);
    fireEvent.click(within(menu).getByRole('menuitem', { name: 'Unpin from this page' }));
    expect(on.onUnpinFromPage).toHaveBeenCalledWith('pg', 'b9');

    rerender({ page: { ...page, pinnedOverrides: { b9: { position: { x: 1, y: 1 } } } }, placements: [pinned()] });
    fireEvent.contextMenu(box('pinned-b9'), { clientX: 250, clientY: 125 });
    fireEvent.click(screen.getByRole('menuitem', { name: 'Reset override (use defaults)' }));
    expect(on.onResetPinnedOverride).toHaveBeenCalledWith('pg', 'b9');
  });

  it('saves an override whose colour and text show on the face', () => {
    const { on } = setup({ id: 'pg', profileId: 'pr' }, { placements: [pinned()] });
    fireEvent.contextMenu(box('pinned-b9'), { clientX: 250, clientY: 125 });
    fireEvent.click(screen.getByRole('menuitem', { name: 'Override on this page…' }));
    const dialog = screen.getByRole('dialog', { name: 'Override pinned button on this page' });
    expect(within(dialog).getByLabelText('Label (this page)')).toHaveProperty('value', 'Go live');
    expect(within(dialog).getByLabelText('Override button color for this page')).toHaveProperty('value', '#445566');
    fireEvent.change(within(dialog).getByLabelText('X (%)'), { target: { value: '12.5' } });
    fireEvent.change(within(dialog).getByLabelText('Width (%)'), { target: { value: '' } });
    fireEvent.change(within(dialog).getByLabelText('Label (this page)'), { target: { value: 'Start' } });
    fireEvent.change(within(dialog).getByLabelText('Override button color for this page'), { target: { value: '#ff0000' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save override' }));
    expect(on.onSetPinnedOverride).toHaveBeenCalledWith('pg', 'b9', {
      position: { x: 12.5, y: 20 },
      size: { width: 10, height: 10 },
      button: { color: '#ff0000', name: 'Start', label: 'Start', background: { type: 'color', value: '#ff0000' } },
    });
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('closes the override dialog on Escape and Cancel without a request', () => {
    const { on } = setup({ id: 'pg', profileId: 'pr' }, { placements: [pinned({ background: null })] });
    for (const close of [() => fireEvent.keyDown(document, { key: 'Escape' }), () => fireEvent.click(screen.getByRole('button', { name: 'Cancel' }))]) {
      fireEvent.contextMenu(box('pinned-b9'), { clientX: 250, clientY: 125 });
      fireEvent.click(screen.getByRole('menuitem', { name: 'Override on this page…' }));
      expect(screen.getByRole('dialog')).toBeTruthy();
      close();
      expect(screen.queryByRole('dialog')).toBeNull();
    }
    expect(on.onSetPinnedOverride).not.toHaveBeenCalled();
  });
});

describe('live faces', () => {
  it('follows toggle pushes for the placement id, not the library id', () => {
    const toggling = placement('a', 20, 20, { toggleMode: true, toggleButtonB: { name: 'B side', displayName: true } });
    const { channel } = setup({ id: 'pg', profileId: 'pr', buttons: [toggling] });
    expect(within(box('a')).getByText('Button a')).toBeTruthy();
    act(() => channel.push('button:toggle', { buttonId: 'b-a', stateB: true }));
    expect(within(box('a')).queryByText('B side')).toBeNull();
    act(() => channel.push('button:toggle', { buttonId: 'a', stateB: true }));
    expect(within(box('a')).getByText('B side')).toBeTruthy();
  });

  it('fills label templates from game state and shows statistics', () => {
    const page: Page = {
      id: 'pg',
      profileId: 'pr',
      buttons: [placement('t', 0, 0, { labelTemplate: 'CPU {system.cpu}%' }), placement('m', 50, 0, { action: 'system_monitor', actionConfig: { metric: 'memory' } })],
    };
    const { channel } = setup(page);
    expect(within(box('t')).getByText('CPU {system.cpu}%')).toBeTruthy();
    act(() => channel.push('game:state_update', { source: 'system', state: {}, cpu: 42.25 }));
    expect(within(box('t')).getByText('CPU 42.3%')).toBeTruthy();
    expect(within(box('m')).getByText('0%')).toBeTruthy();
    act(() => channel.push('system:stats', { cpu: { load: 10 }, memory: { usedPercent: 83.4 } }));
    expect(within(box('m')).getByText('83%')).toBeTruthy();
    expect(within(box('m')).getByText('RAM')).toBeTruthy();
  });

  it('shows a microphone that cannot be read as N/A, never LIVE', async () => {
    const channel = new FakeChannel();
    const poll = { next: () => {} };
    const timers = { setInterval: (fn: () => void) => ((poll.next = fn), 1), clearInterval: () => {} };
    setup({ id: 'pg', profileId: 'pr', buttons: [placement('mic', 0, 0, { action: 'mic_mute' })] }, {}, channel, {
      micPoller: new MicStatePoller(channel, timers),
    });
    await act(async () => {});
    expect(within(box('mic')).getByText('LIVE')).toBeTruthy();
    channel.answer('system:get-mic-state', { success: false, error: 'No microphone' });
    await act(async () => poll.next());
    expect(within(box('mic')).getByText('N/A')).toBeTruthy();
    expect(within(box('mic')).queryByText('LIVE')).toBeNull();
  });
});
