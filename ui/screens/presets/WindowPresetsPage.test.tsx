import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { CapturedWindow, WindowPreset } from '../../../protocol';
import { FakeChannel } from '../../test/fakeChannel';
import { renderWithStores } from '../../test/renderWithStores';
import { FailureBoundary } from '../../kit/FailureBoundary';
import { WindowPresetsPage, presetWhat } from './WindowPresetsPage';

// A screen's first render loads its whole module tree: room for that on a busy machine.
const SCREEN_TEST_MS = 30000;

const CHROME: CapturedWindow = { processName: 'chrome.exe', title: 'Docs — Google Chrome', monitorIndex: 0, displayNumber: 2, x: 0, y: 0, w: 1280, h: 720, chromeData: { tabs: ['https://a.example/'] } };
const CODE: CapturedWindow = { processName: 'Code.exe', title: 'main.ts', monitorIndex: 1, x: 1920, y: 40, w: 1920, h: 1040 };
const NOTES: CapturedWindow = { title: 'Notes', monitorIndex: 1 };
const DESK: WindowPreset = { id: 'desk', name: 'Desk', snapshot: [CODE, NOTES, CHROME], createdAt: '2026-01-05T15:07:00.000Z' };
const EMPTY: WindowPreset = { id: 'new', name: 'New', snapshot: [], createdAt: '2026-01-06T09:00:00.000Z' };

function setup(presets: unknown[] = [DESK, EMPTY], extra: (channel: FakeChannel) => void = () => {}) {
  const channel = new FakeChannel()
    .answer('window:list-presets', { success: true, presets: presets as WindowPreset[] })
    .answer('window:get-monitors', { success: true, monitors: [{ isPrimary: true }, { isPrimary: false }] })
    .answer('window:chrome-cdp-status', { success: true, enabled: false })
    .answer('window:save-preset', (payload) => ({ success: true, preset: { ...DESK, ...payload } }));
  extra(channel);
  const openLink = vi.fn();
  renderWithStores(<WindowPresetsPage connectionStatus="connected" channel={channel} openLink={openLink} />);
  return { channel, openLink };
}

const card = (name: string) => screen.getByRole('article', { name });
const saves = (channel: FakeChannel) => channel.sent.filter((s) => s.event === 'window:save-preset').map((s) => s.payload);

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the window presets screen', { timeout: SCREEN_TEST_MS }, () => {
  it('shows each preset with its windows, its actions and when it was captured, after the create tile', async () => {
    const { openLink } = setup();
    expect(screen.getByText('Loading presets...')).toBeTruthy();
    const desk = await screen.findByRole('article', { name: 'Desk' });
    const grid = desk.parentElement!;
    expect(grid.firstElementChild!.textContent).toContain('Create Preset');
    expect(within(desk).getByText('3 windows')).toBeTruthy();
    expect(within(desk).getByTitle('Apply preset').getAttribute('data-tour')).toBe('presets-apply');
    expect(within(desk).getByTitle('Capture current layout').getAttribute('data-tour')).toBe('presets-capture');
    expect(within(desk).getByText('Captured').parentElement!.textContent).toMatch(/2026/);
    const empty = card('New');
    expect(within(empty).getByText('Empty — awaiting capture')).toBeTruthy();
    expect(within(empty).queryByText('Apply')).toBeNull();
    fireEvent.click(screen.getByRole('link', { name: 'Vantel Tab Sync' }));
    expect(openLink).toHaveBeenCalledWith(expect.stringMatching(/^https:\/\/chromewebstore\.google\.com\//));
  });

  it.each<[string, (c: FakeChannel) => void, (() => void)]>([
    [
      'an answer without success or presets: only the create tile',
      (c) => c.answer('window:list-presets', {}),
      () => {
        expect(screen.getByRole('button', { name: /Create Preset/ })).toBeTruthy();
        expect(screen.queryAllByRole('article')).toEqual([]);
      },
    ],
    [
      'full tab capture: the pill instead of the extension link',
      (c) => c.answer('window:chrome-cdp-status', { success: true, enabled: true }),
      () => {
        expect(screen.getByText('Full tab capture active')).toBeTruthy();
        expect(screen.queryByRole('link', { name: 'Vantel Tab Sync' })).toBeNull();
      },
    ],
  ])('shows %s', async (_, script, check) => {
    setup([], script);
    await screen.findByRole('button', { name: /Create Preset/ });
    check();
  });

  it('shows a failed list with Retry, which lists again', async () => {
    const answers = [{ success: false, error: 'The records are locked' }, { success: true, presets: [DESK] }];
    setup([], (c) => c.answer('window:list-presets', () => answers.shift()!));
    const alert = await screen.findByRole('alert');
    expect(alert.textContent).toContain('The records are locked');
    fireEvent.click(within(alert).getByRole('button', { name: 'Retry' }));
    expect(await screen.findByRole('article', { name: 'Desk' })).toBeTruthy();
  });

  it('creates a preset from the form, which opens from the tile and closes with Escape', async () => {
    const { channel } = setup([DESK], (c) => c.answer('window:create-preset', { success: true, preset: { id: 'n', name: 'Editing Layout', snapshot: [] } }));
    fireEvent.click(await screen.findByRole('button', { name: /Create Preset/ }));
    const field = screen.getByRole('textbox', { name: 'Preset name' });
    expect(document.activeElement).toBe(field);
    expect(screen.queryByRole('button', { name: /Create Preset/ })).toBeNull();
    const create = screen.getByRole('button', { name: 'Create' }) as HTMLButtonElement;
    fireEvent.change(field, { target: { value: '   ' } });
    expect(create.disabled).toBe(true);
    fireEvent.keyDown(field, { key: 'Enter' });
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(screen.queryByRole('textbox', { name: 'Preset name' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: /Create Preset/ }));
    fireEvent.change(screen.getByRole('textbox', { name: 'Preset name' }), { target: { value: ' Editing Layout ' } });
    await act(async () => fireEvent.keyDown(screen.getByRole('textbox', { name: 'Preset name' }), { key: 'Enter' }));
    expect(channel.sent.filter((s) => s.event === 'window:create-preset').map((s) => s.payload)).toEqual([{ name: 'Editing Layout' }]);
    expect(card('Editing Layout')).toBeTruthy();
    expect(screen.queryByRole('textbox', { name: 'Preset name' })).toBeNull();
  });

  it('asks before capturing over a snapshot, and tells what it captured', async () => {
    const { channel } = setup([DESK], (c) => c.answer('window:capture-now', { success: true, snapshot: [CODE] }));
    const desk = await screen.findByRole('article', { name: 'Desk' });
    fireEvent.click(within(desk).getByRole('button', { name: 'Capture' }));
    const dialog = screen.getByRole('alertdialog', { name: 'Replace snapshot?' });
    expect(dialog.textContent).toContain('Replace the captured snapshot for "Desk"? The existing window list will be overwritten.');
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Replace' })));
    expect(saves(channel)).toEqual([{ id: 'desk', snapshot: [CODE] }]);
    expect(within(card('Desk')).getByText('1 window')).toBeTruthy();
    expect(screen.getByRole('status').textContent).toBe('Captured 1 window into "Desk"');
  });

  it('renames in place: Escape keeps the name, Enter sends the trimmed one', async () => {
    const { channel } = setup();
    const desk = await screen.findByRole('article', { name: 'Desk' });
    fireEvent.click(within(desk).getByRole('button', { name: 'Edit' }));
    let field = within(desk).getByRole('textbox', { name: 'Rename preset' }) as HTMLInputElement;
    expect([document.activeElement, field.selectionStart, field.selectionEnd]).toEqual([field, 0, 4]);
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(within(desk).getByRole('heading', { name: 'Desk' })).toBeTruthy();
    fireEvent.click(within(desk).getByRole('button', { name: 'Edit' }));
    field = within(desk).getByRole('textbox', { name: 'Rename preset' }) as HTMLInputElement;
    fireEvent.change(field, { target: { value: '  Editing  ' } });
    await act(async () => fireEvent.click(within(desk).getByRole('button', { name: 'Confirm rename' })));
    expect(saves(channel)).toEqual([{ id: 'desk', name: 'Editing' }]);
    expect(card('Editing')).toBeTruthy();
  });

  it('deletes a preset once confirmed', async () => {
    setup([DESK, EMPTY], (c) => c.answer('window:delete-preset', { success: true }));
    fireEvent.click(within(await screen.findByRole('article', { name: 'New' })).getByRole('button', { name: 'Delete' }));
    const dialog = screen.getByRole('alertdialog', { name: 'Delete preset?' });
    expect(dialog.textContent).toContain('"New" will be permanently removed. This cannot be undone.');
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: 'Delete' })));
    expect(screen.queryByRole('article', { name: 'New' })).toBeNull();
  });

  it('lists the captured windows by program, with their monitor, size and position, and removes one', async () => {
    const { channel } = setup([DESK], (c) =>
      c.answer('window:save-preset', (payload) => (saves(c).length === 1 ? { success: false } : { success: true, preset: { ...DESK, ...payload } })),
    );
    const desk = await screen.findByRole('article', { name: 'Desk' });
    const rows = within(desk).getAllByRole('row').filter((r) => r.hasAttribute('data-window-index'));
    expect(rows.map((r) => [...r.querySelectorAll('td')].slice(0, 4).map((td) => td.textContent))).toEqual([
      ['—', 'Notes', '2', '—'],
      ['chrome.exeChrome', 'Docs — Google Chrome', '2 (Primary)', '1280×720 @ (0, 0)'],
      ['Code.exe', 'main.ts', '2', '1920×1040 @ (1920, 40)'],
    ]);
    expect(within(rows[1]).getByTitle('Docs — Google Chrome')).toBeTruthy();
    // The first save fails: the window comes back with the error.
    await act(async () => fireEvent.click(within(desk).getByRole('button', { name: 'Remove Code.exe from preset' })));
    expect(within(desk).getByText('3 windows')).toBeTruthy();
    expect(screen.getByRole('status').textContent).toBe('Failed to remove window');
    await act(async () => fireEvent.click(within(desk).getByRole('button', { name: 'Remove window from preset' })));
    expect(saves(channel).at(-1)).toEqual({ id: 'desk', snapshot: [CODE, CHROME] });
    expect(within(desk).getByText('2 windows')).toBeTruthy();
    expect(screen.getByRole('status').textContent).toContain('Removed window from preset');
  });

  it("edits a Chrome window's tabs: blank entries drop, anything but a web address is refused", async () => {
    const { channel } = setup([{ ...DESK, snapshot: [CHROME] }]);
    const desk = await screen.findByRole('article', { name: 'Desk' });
    const toggle = within(desk).getByRole('button', { name: 'Expand Chrome tabs' });
    expect(toggle.textContent).toBe('1 tab');
    fireEvent.click(toggle);
    fireEvent.click(within(desk).getByRole('button', { name: 'Add Chrome tab URL' }));
    const second = within(desk).getByRole('textbox', { name: 'Chrome tab URL 2' });
    expect(document.activeElement).toBe(second);
    fireEvent.change(second, { target: { value: 'javascript:alert(1)' } });
    act(() => second.blur());
    expect(within(desk).getByRole('alert').textContent).toBe('Use a web address that starts with http:// or https://');
    expect(saves(channel)).toEqual([]);
    act(() => second.focus());
    fireEvent.change(second, { target: { value: ' https://b.example/news ' } });
    // A click takes the focus from the field before it lands.
    await act(async () => second.blur());
    fireEvent.click(within(desk).getByRole('button', { name: 'Add Chrome tab URL' }));
    const third = within(desk).getByRole('textbox', { name: 'Chrome tab URL 3' });
    fireEvent.change(third, { target: { value: '   ' } });
    expect(document.activeElement).toBe(third);
    await act(async () => fireEvent.keyDown(third, { key: 'Enter' }));
    expect(saves(channel).at(-1)).toEqual({ id: 'desk', snapshot: [{ ...CHROME, chromeData: { tabs: ['https://a.example/', 'https://b.example/news'] } }] });
    expect(within(desk).queryByRole('textbox', { name: 'Chrome tab URL 3' })).toBeNull();
    expect(within(desk).getByRole('button', { name: 'Collapse Chrome tabs' }).textContent).toBe('2 tabs');
    await act(async () => fireEvent.click(within(desk).getByRole('button', { name: 'Remove tab 1' })));
    expect(saves(channel).at(-1)).toEqual({ id: 'desk', snapshot: [{ ...CHROME, chromeData: { tabs: ['https://b.example/news'] } }] });
  });

  it('takes a pushed capture at once: its window count and capture time', async () => {
    const { channel } = setup();
    const empty = await screen.findByRole('article', { name: 'New' });
    act(() => channel.push('window:preset-captured', { presetId: 'new', snapshot: [CODE, NOTES] }));
    expect(within(empty).getByText('2 windows')).toBeTruthy();
    const year = String(new Date().getFullYear());
    expect(within(empty).getByText('Captured').parentElement!.textContent).toContain(year);
    expect(within(empty).getByRole('button', { name: 'Apply' })).toBeTruthy();
  });

  it('draws malformed records as well as it can, each costing at most its own card', async () => {
    const odd = [
      { id: 'bad', name: 'Odd', snapshot: [null, 5, { processName: ['x'], title: { text: 'no' }, w: '800', chromeData: 'tabs' }, { processName: 'chrome.exe', chromeData: { tabs: [1, 'https://a.example/'] } }], createdAt: 'yesterday' },
      { id: 'worse', name: 'Worse', snapshot: 'many' },
      { id: 3, name: 'No id' },
      DESK,
    ];
    setup(odd);
    const bad = await screen.findByRole('article', { name: 'Odd' });
    expect(within(bad).getByText('4 windows')).toBeTruthy();
    expect(within(bad).queryByText('Captured')).toBeNull();
    expect(within(bad).getByRole('button', { name: 'Expand Chrome tabs' }).textContent).toBe('1 tab');
    expect(within(card('Worse')).getByText('Empty — awaiting capture')).toBeTruthy();
    expect(within(card('Desk')).getByText('3 windows')).toBeTruthy();
  });

  it('keeps the other cards when one cannot be drawn', () => {
    const Broken = () => {
      throw new Error('bad record');
    };
    renderWithStores(
      <div>
        <FailureBoundary what={presetWhat('Broken')}>
          <Broken />
        </FailureBoundary>
        <FailureBoundary what={presetWhat('Fine')}>
          <p>Fine card</p>
        </FailureBoundary>
      </div>,
    );
    expect(screen.getByRole('alert').textContent).toBe('The preset “Broken” could not be shown.bad record');
    expect(screen.getByText('Fine card')).toBeTruthy();
  });
});
