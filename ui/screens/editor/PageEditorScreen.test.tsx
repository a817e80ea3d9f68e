import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { Route, Routes, useLocation } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CLICK_DELAY_MS } from '../../core/canvas/geometry';
import type { Button } from '../../core/records/Button';
import type { Page, Placement } from '../../core/records/Page';
import type { Profile } from '../../core/records/Profile';
import { editorBackend, flush, placement } from '../../test/editorFixture';
import { MemoryStorage } from '../../test/memoryStorage';
import { renderWithStores } from '../../test/renderWithStores';
import type { ButtonPanelSlot } from './buttonPanelSlot';
import { PageEditorScreen } from './PageEditorScreen';

// A screen's first render loads its whole module tree: room for that on a busy machine.
const SCREEN_TEST_MS = 30000;

const page = (id: string, buttons: Placement[] = [], extra: Partial<Page> = {}): Page => ({ id, profileId: 'p1', name: id, buttons, ...extra });
const ABC = () => [page('A', [placement('a1', 10, 10, { action: 'navigate_next' })]), page('B'), page('C', [placement('c1', 10, 10, { action: 'navigate_next' })])];

function Where() {
  return <output data-testid="where">{useLocation().pathname}</output>;
}
const where = () => screen.getByTestId('where').textContent;

interface Setup {
  pages?: Page[];
  profile?: Profile;
  library?: Button[];
  storage?: MemoryStorage;
  at?: string;
}

async function open({ pages = ABC(), profile = { id: 'p1', name: 'Stream' }, library = [], storage = new MemoryStorage(), at = 'A' }: Setup = {}) {
  const backend = await editorBackend(pages, profile, library);
  backend.stores.integrationStatusStore.start();
  renderWithStores(
    <>
      <Routes>
        <Route path="/profiles/:profileId/pages/:pageId" element={<PageEditorScreen connectionStatus="connected" buttonPanel={panel} storage={storage} />} />
      </Routes>
      <Where />
    </>,
    { with: backend, route: `/profiles/p1/pages/${at}` },
  );
  await screen.findByRole('listbox', { name: 'Page canvas' });
  return { backend, storage };
}

// What the app puts in the right panel, cut down to what the slot hands over.
const panel: ButtonPanelSlot = ({ selected, edits }) => (
  <div>
    <p>{selected.map((p) => p.button?.name).join(', ')}</p>
    <button type="button" onClick={() => edits.updateButton(selected[0].id, { color: '#ff0000' })}>
      Paint
    </button>
    <button type="button" onClick={edits.close}>
      Close panel
    </button>
    <input aria-label="Panel field" />
  </div>
);

const key = (k: string, init: KeyboardEventInit = {}, target: Element | Document = document) => act(() => void fireEvent.keyDown(target, { key: k, ...init }));
// The empty canvas's hint; the library says the same of an empty library.
const canvasHint = () => within(screen.getByRole('listbox', { name: 'Page canvas' })).findByText('No buttons yet');
const panelWidth = (name: string) => (screen.getByRole('complementary', { name }) as HTMLElement).style.width;

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the page editor', { timeout: SCREEN_TEST_MS }, () => {
  it('shows "Loading page editor..." until the page arrives, and the store error with a way back when it cannot', async () => {
    const backend = await editorBackend([page('A')]);
    const held = backend.gate('page:get');
    renderWithStores(
      <>
        <Routes>
          <Route path="/profiles/:profileId/pages/:pageId" element={<PageEditorScreen connectionStatus="connected" buttonPanel={panel} storage={null} />} />
        </Routes>
        <Where />
      </>,
      { with: backend, route: '/profiles/p1/pages/gone' },
    );
    expect(screen.getByText('Loading page editor...')).toBeTruthy();
    await act(() => held.release('Page not found'));
    expect(await screen.findByText('Page not found')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Back to Profile' }));
    expect(where()).toBe('/profiles/p1');
  });

  it('moves between pages with Page Up and Down and Ctrl+arrows, but not while typing in a field', async () => {
    await open();
    await key('PageUp');
    expect(where()).toBe('/profiles/p1/pages/A');
    await key('PageDown');
    expect(where()).toBe('/profiles/p1/pages/B');
    await canvasHint();
    await key('ArrowRight', { ctrlKey: true });
    expect(where()).toBe('/profiles/p1/pages/C');
    await key('ArrowLeft', { ctrlKey: true });
    expect(where()).toBe('/profiles/p1/pages/B');
    const field = screen.getByRole('slider', { name: 'Palette image blur' });
    field.focus();
    await key('PageDown', {}, field);
    expect(where()).toBe('/profiles/p1/pages/B');
  });

  it('keeps showing the page it leaves until the next one has loaded, and the error when it cannot', async () => {
    const { backend } = await open();
    const held = backend.gate('page:get');
    await key('PageDown');
    expect(where()).toBe('/profiles/p1/pages/B');
    expect(screen.queryByText('Loading page editor...')).toBeNull();
    expect(document.querySelector('[data-placement-id="a1"]')).toBeTruthy();
    await act(() => held.release());
    expect(await canvasHint()).toBeTruthy();

    await key('PageDown');
    await act(() => held.release('Page not found'));
    expect(await screen.findByText('Page not found')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Back to Profile' })).toBeTruthy();
  });

  it('shows tabs by group with the chip before the group, or the page name alone for a single page', async () => {
    const profile = { id: 'p1', name: 'Stream', pages: ['A', 'B', 'C'], pageGroups: [{ id: 'g', name: 'Scenes', color: '#ff0000', pageIds: ['C'] }] };
    await open({ profile });
    const tabs = screen.getByRole('navigation', { name: 'Pages' });
    const parts = [...tabs.querySelectorAll('*')].flatMap((el) => {
      if (el.getAttribute('role') === 'separator') return ['|'];
      if (el.tagName === 'BUTTON' || el.getAttribute('aria-label')?.startsWith('Group:')) return [el.getAttribute('aria-label') ?? el.textContent];
      return [];
    });
    expect(parts).toEqual(['Previous page', 'A', 'B', '|', 'Group: Scenes', 'C', 'Next page']);
    expect(within(tabs).getByRole('button', { name: 'A' }).getAttribute('aria-current')).toBe('page');
    expect((within(tabs).getByRole('button', { name: 'Previous page' }) as HTMLButtonElement).disabled).toBe(true);
    cleanup();

    await open({ pages: [page('Solo')], at: 'Solo' });
    expect(screen.queryByRole('navigation', { name: 'Pages' })).toBeNull();
    expect(screen.getByRole('banner').textContent).toContain('/Solo');
  });

  it('reads the stored panel widths within their bounds, and keeps a dragged width under the view mode', async () => {
    const storage = new MemoryStorage();
    storage.setItem('vantel_leftPanel_w', '420');
    storage.setItem('vantel_rightPanel_w', '300');
    await open({ storage });
    expect(panelWidth('Page settings')).toBe('256px');
    expect(panelWidth('Button properties')).toBe('300px');
    cleanup();

    storage.setItem('vantel_leftPanel_w', '300');
    await open({ storage });
    expect(panelWidth('Page settings')).toBe('300px');
    fireEvent.click(screen.getByRole('button', { name: 'Builder' }));
    expect(storage.getItem('vantel_editor_viewMode')).toBe('designer');
    expect(panelWidth('Button properties')).toBe('560px');
    // The right panel grows with a move to the left, and stops at 900.
    const handle = screen.getByRole('separator', { name: 'Resize button properties panel' });
    fireEvent.mouseDown(handle, { button: 0, clientX: 1000 });
    expect(document.documentElement.style.cursor).toBe('col-resize');
    fireEvent.mouseMove(document, { clientX: 800 });
    fireEvent.mouseMove(document, { clientX: 610 });
    fireEvent.mouseUp(document, { clientX: 610 });
    expect(panelWidth('Button properties')).toBe('900px');
    expect(storage.getItem('vantel_rightPanel_designer_w')).toBe('900');
    expect(storage.getItem('vantel_rightPanel_w')).toBe('300');
    expect(document.documentElement.style.cursor).toBe('');
    fireEvent.click(screen.getByRole('button', { name: 'Layout' }));
    expect(panelWidth('Button properties')).toBe('300px');
  });

  it('draws the panels narrower in a narrow window without storing it, then collapses the sidebar', async () => {
    // A window of `width` px: the editor's frame, and its column beside the sidebar.
    let width = 1024;
    const observers = new Set<() => void>();
    vi.stubGlobal(
      'ResizeObserver',
      class {
        private readonly run: () => void;
        constructor(callback: () => void) {
          this.run = callback;
        }
        observe() {
          observers.add(this.run);
        }
        disconnect() {
          observers.delete(this.run);
        }
      },
    );
    const measured = vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      const besideSidebar = this.previousElementSibling?.matches('nav[aria-label="Main"]');
      const w = besideSidebar ? width - (screen.queryByRole('button', { name: 'Collapse sidebar' }) ? 256 : 64) : width;
      return { width: w, height: 700, left: 0, top: 0, right: w, bottom: 700, x: 0, y: 0, toJSON: () => ({}) } as DOMRect;
    });
    const resize = async (next: number) => {
      width = next;
      await act(async () => observers.forEach((run) => run()));
      await act(async () => observers.forEach((run) => run()));
    };
    const storage = new MemoryStorage();
    storage.setItem('vantel_rightPanel_designer_w', '560');
    await open({ storage });
    await resize(1024);
    expect([panelWidth('Page settings'), panelWidth('Button properties')]).toEqual(['256px', '280px']);
    fireEvent.click(screen.getByRole('button', { name: 'Builder' }));
    expect([panelWidth('Page settings'), panelWidth('Button properties')]).toEqual(['256px', '280px']);
    expect(screen.getByRole('button', { name: 'Collapse sidebar' })).toBeTruthy();
    await resize(800);
    expect(screen.queryByRole('button', { name: 'Collapse sidebar' })).toBeNull();
    expect([panelWidth('Page settings'), panelWidth('Button properties')]).toEqual(['224px', '280px']);
    await resize(1280);
    expect([panelWidth('Page settings'), panelWidth('Button properties')]).toEqual(['256px', '536px']);
    expect(storage.getItem('vantel_rightPanel_designer_w')).toBe('560');

    // A drag of a narrowed panel moves its edge from where it is drawn.
    await resize(1100);
    expect(panelWidth('Button properties')).toBe('356px');
    const handle = screen.getByRole('separator', { name: 'Resize button properties panel' });
    fireEvent.mouseDown(handle, { button: 0, clientX: 700 });
    fireEvent.mouseMove(document, { clientX: 710 });
    fireEvent.mouseUp(document, { clientX: 710 });
    expect(panelWidth('Button properties')).toBe('346px');
    expect(storage.getItem('vantel_rightPanel_designer_w')).toBe('346');
    measured.mockRestore();
    vi.unstubAllGlobals();
  });

  it('runs a button on a double-click and follows where its result leads, when that page exists', async () => {
    const { backend } = await open({ at: 'C' });
    backend.channel.answer('command:execute', { success: true, result: { navigateRelative: 'next' } });
    const button = document.querySelector('[data-placement-id="c1"]')!;
    await act(async () => fireEvent.doubleClick(button));
    expect(backend.sent('command:execute')).toEqual([{ buttonId: 'lib-c1' }]);
    expect(where()).toBe('/profiles/p1/pages/C');
    backend.channel.answer('command:execute', { success: true, result: { navigateRelative: 'prev' } });
    await act(async () => fireEvent.doubleClick(button));
    expect(where()).toBe('/profiles/p1/pages/B');
  });

  it('shows a failed run in the banner', async () => {
    const { backend } = await open();
    backend.channel.answer('command:execute', { success: false, error: 'OBS is not connected' });
    await act(async () => fireEvent.doubleClick(document.querySelector('[data-placement-id="a1"]')!));
    expect(screen.getByRole('alert').textContent).toBe('Execution failed: OBS is not connected');
  });

  it('follows a pushed context switch to another page, and stays for the page already open', async () => {
    const pages = [page('A', [], { tags: ['menu'] }), page('B', [], { tags: ['race'] })];
    const { backend } = await open({ pages });
    await act(async () => backend.channel.push('context:switch', { contextTag: 'menu' }));
    expect(where()).toBe('/profiles/p1/pages/A');
    await act(async () => backend.channel.push('context:switch', { contextTag: 'race' }));
    expect(where()).toBe('/profiles/p1/pages/B');
  });

  it("shows the integrations of the page's own buttons, and any in trouble", async () => {
    const pages = [page('A', [placement('k', 10, 10, { action: 'key_binding' })]), page('O', [placement('o', 10, 10, { action: 'obs_action' })])];
    const { backend } = await open({ pages });
    await act(async () => backend.channel.push('integration:status', { key: 'obs', label: 'OBS Studio', state: 'connected' }));
    expect(screen.queryByTitle('Integration status')).toBeNull();
    await act(async () => backend.channel.push('integration:status', { key: 'spotify', label: 'Spotify', state: 'reconnecting' }));
    expect(screen.getByTitle('Integration status').textContent).toBe('0/1');
    cleanup();

    const again = await open({ pages, at: 'O' });
    await act(async () => again.backend.channel.push('integration:status', { key: 'obs', label: 'OBS Studio', state: 'connected' }));
    fireEvent.click(screen.getByTitle('Integration status'));
    const menu = screen.getByRole('region', { name: 'Integrations' });
    expect(menu.textContent).toContain('OBS Studio');
    again.backend.channel.answer('integration:disconnect', { success: true });
    await act(async () => fireEvent.click(within(menu).getByTitle('Disconnect')));
    expect(again.backend.sent('integration:disconnect')).toEqual([{ key: 'obs' }]);
  });

  it('asks before Delete removes the selection, and leaves Delete in a field alone', async () => {
    const { backend } = await open();
    const button = document.querySelector('[data-placement-id="a1"]')!;
    fireEvent.pointerDown(button, { button: 0, clientX: 5, clientY: 5 });
    fireEvent.pointerUp(document, { clientX: 5, clientY: 5 });
    const field = screen.getByRole('slider', { name: 'Palette image blur' });
    await key('Delete', {}, field);
    expect(screen.queryByRole('alertdialog')).toBeNull();
    await key('Delete');
    const dialog = screen.getByRole('alertdialog', { name: 'Remove Button' });
    expect(dialog.textContent).toContain('Remove this button from the page?');
    // Keys go to the dialog while it is open.
    await key('a', { ctrlKey: true });
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Remove' })));
    await flush();
    expect(backend.sent('page:removeButton')).toEqual([{ pageId: 'A', placementId: 'a1' }]);
    expect(await canvasHint()).toBeTruthy();
  });

  it('takes the focus to the canvas on a press, so the keys act on the buttons again after typing in a field', async () => {
    await open({ pages: [page('A', [placement('a1', 10, 10), placement('a2', 50, 10)])] });
    const canvas = screen.getByRole('listbox', { name: 'Page canvas' });
    const pressOn = (el: Element) => {
      fireEvent.pointerDown(el, { button: 0, clientX: 5, clientY: 5 });
      fireEvent.pointerUp(document, { clientX: 5, clientY: 5 });
    };
    const focused = () => document.activeElement as HTMLElement;
    const selected = () => screen.getAllByRole('option').filter((o) => o.getAttribute('aria-selected') === 'true').length;

    pressOn(document.querySelector('[data-placement-id="a1"]')!);
    const field = screen.getByLabelText('Panel field');
    field.focus();
    // Typed in the field, the keys are the field's.
    await key('a', { ctrlKey: true }, focused());
    expect(selected()).toBe(1);
    pressOn(document.querySelector('[data-placement-id="a2"]')!);
    expect(focused()).toBe(canvas);
    // The click's own open comes after the double-click time; let it pass before Ctrl+A.
    await act(() => new Promise((done) => setTimeout(done, CLICK_DELAY_MS + 50)));
    await key('a', { ctrlKey: true }, focused());
    expect(selected()).toBe(2);
    await key('Delete', {}, focused());
    expect(screen.getByRole('alertdialog', { name: 'Remove Button' }).textContent).toContain('Remove 2 buttons from the page?');
    fireEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Cancel' }));

    // A resize handle and the bare canvas take it too.
    field.focus();
    fireEvent.pointerDown(document.querySelector('[data-handle="se"]')!, { button: 0 });
    expect(focused()).toBe(canvas);
    field.focus();
    fireEvent.pointerDown(canvas, { button: 0 });
    expect(focused()).toBe(canvas);
  });

  it('adds a button in the middle from the toolbar, selected, and tells about a pinned source button', async () => {
    const profile = { id: 'p1', name: 'Stream', pinnedButtons: ['lib-pin'] };
    const { backend } = await open({ pages: [page('A')], profile, library: [{ id: 'lib-pin', name: 'Scene' }] });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Add Button' })));
    await flush();
    expect(backend.sent('page:addButton')).toEqual([expect.objectContaining({ pageId: 'A', position: { x: 45, y: 45 } })]);
    expect(screen.getByRole('complementary', { name: 'Button properties' }).textContent).toContain('Button 1');

    vi.useFakeTimers();
    const pinned = document.querySelector('[data-placement-id="pinned-lib-pin"]')!;
    fireEvent.pointerDown(pinned, { button: 0, clientX: 1, clientY: 1 });
    fireEvent.pointerUp(document, { clientX: 1, clientY: 1 });
    await act(async () => vi.advanceTimersByTime(300));
    vi.useRealTimers();
    expect(screen.getByText(/You're editing the source button\./)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss pinned source button notice' }));
    expect(screen.queryByText(/You're editing the source button\./)).toBeNull();
  });

  it('places a library button from the left panel, adds a new one there, and finds one on another page', async () => {
    const { backend } = await open({ library: [{ id: 'lib-c1', name: 'On C' }, { id: 'x', name: 'Extra', profileId: 'p1' }] });
    const left = () => screen.getByRole('complementary', { name: 'Page settings' });
    const row = (id: string) => left().querySelector(`[data-library-row="${id}"]`)!;
    await act(async () => fireEvent.doubleClick(row('x')));
    await flush();
    expect(backend.sent('page:addButton')).toEqual([{ pageId: 'A', button: expect.objectContaining({ id: 'x', name: 'Extra' }), position: { x: 45, y: 45 }, size: { width: 10, height: 10 } }]);
    await act(async () => fireEvent.click(within(left()).getByRole('button', { name: 'Create new button' })));
    await flush();
    expect(backend.sent('button:create')).toHaveLength(1);

    fireEvent.contextMenu(row('lib-c1'), { clientX: 10, clientY: 10 });
    await act(async () => fireEvent.click(screen.getByRole('menuitem', { name: 'Focus button on canvas' })));
    await flush();
    expect(where()).toBe('/profiles/p1/pages/C');
    await flush();
    expect(document.querySelector('[data-placement-id="c1"]')?.getAttribute('aria-selected')).toBe('true');
  });

  it('changes the page from the left panel at once, and shows the stored value again when the save fails', async () => {
    const { backend } = await open({ pages: [page('A', [], { layout: { rows: 10, columns: 10 } })] });
    const held = backend.gate('page:update');
    fireEvent.change(screen.getByRole('spinbutton', { name: 'Cols' }), { target: { value: '4' } });
    expect(screen.getByText(/^4×10/)).toBeTruthy();
    await act(() => held.release('The records file is full'));
    expect(screen.getByText(/^10×10/)).toBeTruthy();
  });

  it('hands the selection and the edits to the right panel, which writes the placement and its library button', async () => {
    const { backend } = await open();
    const right = () => screen.getByRole('complementary', { name: 'Button properties' });
    expect(right().textContent).toBe('Select a button to edit its properties');
    fireEvent.pointerDown(document.querySelector('[data-placement-id="a1"]')!, { button: 0, clientX: 5, clientY: 5 });
    fireEvent.pointerUp(document, { clientX: 5, clientY: 5 });
    expect(right().textContent).toContain('Button a1');
    await act(async () => fireEvent.click(within(right()).getByRole('button', { name: 'Paint' })));
    await flush();
    expect(backend.sent('page:updateButton')).toEqual([
      { pageId: 'A', placementId: 'a1', button: { id: 'lib-a1', name: 'Button a1', action: 'navigate_next', color: '#ff0000' } },
    ]);
    expect(backend.sent('button:update')).toEqual([{ buttonId: 'lib-a1', color: '#ff0000' }]);
    fireEvent.click(within(right()).getByRole('button', { name: 'Close panel' }));
    expect(right().textContent).toBe('Select a button to edit its properties');
  });
});
