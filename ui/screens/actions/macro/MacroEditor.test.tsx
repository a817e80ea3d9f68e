import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { ActionConfig } from '../../../core/actions/catalog';
import { ActionFormHost } from '../../../test/actionFormHost';
import { buildStores, renderWithStores, type TestStores } from '../../../test/renderWithStores';
import { LiveFeedsProvider, SHARED_LIVE_FEEDS } from '../../../wiring/liveFeeds';

afterEach(cleanup);

type Step = Record<string, unknown>;

/** The macro form as the button editor draws it; `seen` gets every configuration it hands back. */
function renderMacro(steps: Step[] | undefined, seen: ActionConfig[] = [], built: TestStores = buildStores()) {
  built.channel.answer('macro:record:start', { success: true }).answer('macro:record:stop', { success: true });
  const view = renderWithStores(
    <LiveFeedsProvider feeds={{ ...SHARED_LIVE_FEEDS, pushes: built.channel }}>
      <ActionFormHost type="macro" initial={steps === undefined ? {} : { steps }} seen={seen} />
    </LiveFeedsProvider>,
    { with: built },
  );
  return { ...view, seen, last: () => (seen.at(-1)?.steps ?? []) as Step[] };
}

const rows = () => within(screen.getByRole('list', { name: 'Macro steps' })).getAllByRole('listitem');
const rowLines = () => rows().map((r) => r.getAttribute('aria-label'));
const row = (n: number) => rows()[n - 1];
const openRows = () => rows().filter((r) => within(r).getAllByRole('button')[0].getAttribute('aria-expanded') === 'true').map((r) => r.getAttribute('aria-label'));
const press = (n: number, title: string) => fireEvent.click(within(row(n)).getByTitle(title));
const keys = (...names: string[]) => names.map((key) => ({ type: 'keystroke', action: 'tap', key, modifiers: [] }));

describe('the macro editor', () => {
  it('invites to record or add while empty, and counts the steps, keystrokes and run time', () => {
    renderMacro(undefined);
    expect(screen.getByText('No steps yet.')).toBeTruthy();
    expect(screen.getByText(/to capture keystrokes with timing, or/).textContent).toBe(
      'Click Record Macro to capture keystrokes with timing, or Add Step to build manually.',
    );
    expect(screen.queryByText('Clear all steps')).toBeNull();
    expect(screen.queryByRole('region', { name: 'Delay tools' })).toBeNull();
    cleanup();
    renderMacro([
      ...keys('A'),
      { type: 'delay', duration: 100, durationMax: 1000, unit: 'ms' },
      ...keys('B'),
      { type: 'delay', duration: 2, unit: 's' },
    ]);
    expect(screen.getByText('4 steps · 2 keystrokes · ~2.6s')).toBeTruthy();
    expect(screen.getByText('2 delays:')).toBeTruthy();
    expect(rowLines()).toEqual(['Step 1: A', 'Step 2: 100-1000ms', 'Step 3: B', 'Step 4: 2s']);
  });

  it('adds from the searchable list, opening the new step; a press outside closes the list', () => {
    const { last } = renderMacro([]);
    fireEvent.click(screen.getByRole('button', { name: 'Add Step' }));
    const search = screen.getByPlaceholderText('Search steps...');
    expect(document.activeElement).toBe(search);
    const listed = () => within(screen.getByRole('listbox', { name: 'Step types' })).queryAllByRole('group').map((g) => [g.getAttribute('aria-label'), within(g).queryAllByRole('option').map((o) => o.textContent)]);
    fireEvent.change(search, { target: { value: 'audio' } });
    expect(listed()).toEqual([['Audio', ['System Audio', 'Mic Mute', 'VoiceMeeter', 'Set Audio Level']]]);
    fireEvent.change(search, { target: { value: 'pending' } });
    expect(screen.getByText('No matches')).toBeTruthy();
    fireEvent.change(search, { target: { value: ' OBS ' } });
    fireEvent.click(screen.getByRole('option', { name: 'OBS Studio' }));
    expect(last()).toEqual([{ type: 'obs_action', obsCommand: 'switch_scene', sceneName: '' }]);
    expect(screen.queryByRole('listbox', { name: 'Step types' })).toBeNull();
    expect(screen.getByText('OBS Not Connected')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Add Step' }));
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole('listbox', { name: 'Step types' })).toBeNull();
    // Its own button toggles it rather than closing and opening it again.
    fireEvent.click(screen.getByRole('button', { name: 'Add Step' }));
    const addStep = screen.getByRole('button', { name: 'Add Step' });
    fireEvent.mouseDown(addStep);
    fireEvent.click(addStep);
    expect(screen.queryByRole('listbox', { name: 'Step types' })).toBeNull();
  });

  it('duplicates, moves and deletes, keeping the open step with its step', () => {
    const { last } = renderMacro(keys('1', '2', '3', '4'));
    fireEvent.click(within(row(4)).getByRole('button', { name: '4' }));
    expect(openRows()).toEqual(['Step 4: 4']);
    press(2, 'Delete step');
    expect(rowLines()).toEqual(['Step 1: 1', 'Step 2: 3', 'Step 3: 4']);
    expect(openRows()).toEqual(['Step 3: 4']);
    press(3, 'Move up');
    expect(rowLines()).toEqual(['Step 1: 1', 'Step 2: 4', 'Step 3: 3']);
    expect(openRows()).toEqual(['Step 2: 4']);
    expect((within(row(1)).getByTitle('Move up') as HTMLButtonElement).disabled).toBe(true);
    expect((within(row(3)).getByTitle('Move down') as HTMLButtonElement).disabled).toBe(true);
    press(1, 'Duplicate step');
    expect(rowLines()).toEqual(['Step 1: 1', 'Step 2: 1', 'Step 3: 4', 'Step 4: 3']);
    expect(openRows()).toEqual(['Step 2: 1']);
    // A click on the open row closes it; "Collapse" closes whatever is open.
    fireEvent.click(within(row(2)).getByRole('button', { name: '1' }));
    expect(openRows()).toEqual([]);
    fireEvent.click(within(row(3)).getByRole('button', { name: '4' }));
    fireEvent.click(screen.getByTitle('Collapse all'));
    expect(openRows()).toEqual([]);
    expect(last().map((s) => s.key)).toEqual(['1', '1', '4', '3']);
    fireEvent.click(screen.getByText('Clear all steps'));
    expect(last()).toEqual([]);
    expect(screen.getByText('No steps yet.')).toBeTruthy();
  });

  it('moves a dragged step to the row it is dropped on, marking the target meanwhile', () => {
    const { last } = renderMacro(keys('1', '2', '3', '4'));
    const dataTransfer = { setData: () => {}, effectAllowed: '', dropEffect: '' };
    const dragHead = (n: number) => row(n).firstElementChild as HTMLElement;
    const dragTo = (from: number, onto: number) => {
      fireEvent.dragStart(dragHead(from), { dataTransfer });
      fireEvent.dragOver(row(onto), { dataTransfer });
      expect(row(from).className).toContain('opacity-50');
      expect(row(onto).className).toContain('border-accent');
      fireEvent.drop(row(onto), { dataTransfer });
      fireEvent.dragEnd(dragHead(from), { dataTransfer });
    };
    fireEvent.click(within(row(2)).getByRole('button', { name: '2' }));
    dragTo(1, 3);
    expect(last().map((s) => s.key)).toEqual(['2', '3', '1', '4']);
    expect(openRows()).toEqual([]);
    dragTo(4, 2);
    expect(last().map((s) => s.key)).toEqual(['2', '4', '3', '1']);
    expect(rows().some((r) => r.className.includes('border-accent') || r.className.includes('opacity-50'))).toBe(false);
    // Dropped on itself: nothing.
    const before = last();
    fireEvent.dragStart(dragHead(1), { dataTransfer });
    fireEvent.drop(row(1), { dataTransfer });
    expect(last()).toBe(before);
  });

  it('sets, randomizes and removes every delay at once, keeping the form values', () => {
    const { last } = renderMacro([{ type: 'delay', duration: 100, durationMax: 1000, unit: 'ms' }, ...keys('A'), { type: 'delay', duration: 5, unit: 'ms' }]);
    const tools = () => screen.getByRole('region', { name: 'Delay tools' });
    fireEvent.click(screen.getByRole('button', { name: 'Set all delays to a fixed value' }));
    fireEvent.change(within(tools()).getByLabelText('Value'), { target: { value: '250' } });
    fireEvent.change(within(tools()).getByLabelText('Unit'), { target: { value: 's' } });
    // Opening the other form closes this one.
    fireEvent.click(screen.getByRole('button', { name: 'Set all delays to a random range' }));
    expect(within(tools()).queryByLabelText('Value')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Set all delays to a fixed value' }));
    expect((within(tools()).getByLabelText('Value') as HTMLInputElement).value).toBe('250');
    fireEvent.click(screen.getByRole('button', { name: 'Apply fixed delay to all delay steps' }));
    expect(last()).toEqual([{ type: 'delay', duration: 250, unit: 's' }, ...keys('A'), { type: 'delay', duration: 250, unit: 's' }]);
    expect(rowLines()[0]).toBe('Step 1: 250s');
    expect(within(tools()).queryByLabelText('Value')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Set all delays to a random range' }));
    expect([within(tools()).getByLabelText('Min'), within(tools()).getByLabelText('Max')].map((i) => (i as HTMLInputElement).value)).toEqual(['100', '1000']);
    fireEvent.change(within(tools()).getByLabelText('Min'), { target: { value: 'abc' } });
    fireEvent.change(within(tools()).getByLabelText('Max'), { target: { value: '-3' } });
    fireEvent.click(screen.getByRole('button', { name: 'Apply random range to all delay steps' }));
    expect(last()[0]).toEqual({ type: 'delay', duration: 0, durationMax: 0, unit: 'ms' });
    // A maximum below the minimum is stored as entered.
    fireEvent.click(screen.getByRole('button', { name: 'Set all delays to a random range' }));
    fireEvent.change(within(tools()).getByLabelText('Min'), { target: { value: '900' } });
    fireEvent.change(within(tools()).getByLabelText('Max'), { target: { value: '200' } });
    fireEvent.click(screen.getByRole('button', { name: 'Apply random range to all delay steps' }));
    expect(last()[0]).toEqual({ type: 'delay', duration: 900, durationMax: 200, unit: 'ms' });
    expect(rowLines()[0]).toBe('Step 1: 900-200ms');

    fireEvent.click(within(row(2)).getByRole('button', { name: 'A' }));
    fireEvent.click(screen.getByRole('button', { name: 'Remove all delay steps' }));
    expect(last()).toEqual(keys('A'));
    expect(openRows()).toEqual([]);
    expect(screen.queryByRole('region', { name: 'Delay tools' })).toBeNull();
  });

  it('shows a step of an unknown type by its type, opening no editor, yet moves, copies and deletes it', () => {
    const { last } = renderMacro([{ type: 'git_action', gitCommand: 'pull' }, ...keys('A')]);
    expect(rowLines()).toEqual(['Step 1: git_action', 'Step 2: A']);
    fireEvent.click(within(row(1)).getByRole('button', { name: 'git_action' }));
    expect(row(1).children).toHaveLength(1);
    press(1, 'Move down');
    press(2, 'Duplicate step');
    expect(last()).toEqual([...keys('A'), { type: 'git_action', gitCommand: 'pull' }, { type: 'git_action', gitCommand: 'pull' }]);
    press(3, 'Delete step');
    expect(last()).toHaveLength(2);
  });
});

describe('the step editors', () => {
  const openFirst = () => fireEvent.click(within(row(1)).getAllByRole('button')[0]);

  it('records a keystroke\'s key before the page sees it: Ctrl and A, or Shift alone', () => {
    const { last } = renderMacro([{ type: 'keystroke', action: 'tap', key: '', modifiers: [] }]);
    openFirst();
    expect(screen.getByText('No key set')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Record Key' }));
    expect(screen.getByRole('button', { name: 'Press a key...' })).toBeTruthy();
    fireEvent.keyDown(window, { key: 'Control', ctrlKey: true });
    const a = new KeyboardEvent('keydown', { key: 'a', ctrlKey: true, cancelable: true, bubbles: true });
    act(() => void document.body.dispatchEvent(a));
    expect(a.defaultPrevented).toBe(true);
    expect(last()).toEqual([{ type: 'keystroke', action: 'tap', key: 'A', modifiers: ['ctrl'] }]);
    expect(within(screen.getByRole('group', { name: 'Key' })).getAllByText(/^(Ctrl|A)$/).map((k) => k.textContent)).toEqual(['Ctrl', 'A']);

    fireEvent.change(screen.getByLabelText('Action'), { target: { value: 'press' } });
    expect(rowLines()).toEqual(['Step 1: Ctrl+A (hold)']);
    fireEvent.click(screen.getByRole('button', { name: 'Record Key' }));
    fireEvent.keyDown(window, { key: 'Shift', shiftKey: true });
    fireEvent.keyUp(window, { key: 'Shift' });
    expect(last()).toEqual([{ type: 'keystroke', action: 'press', key: 'shift', modifiers: [] }]);
  });

  it.each<[string, Step, () => void, Step]>([
    [
      'a random range from 1500 ms keeps 1500 as the maximum',
      { type: 'delay', duration: 1500, unit: 'ms' },
      () => fireEvent.click(screen.getByLabelText('Enable random range for this delay')),
      { type: 'delay', duration: 1500, unit: 'ms', durationMax: 1500 },
    ],
    [
      'a random range from 200 ms goes to 1000',
      { type: 'delay', duration: 200, unit: 'ms' },
      () => fireEvent.click(screen.getByLabelText('Enable random range for this delay')),
      { type: 'delay', duration: 200, unit: 'ms', durationMax: 1000 },
    ],
    [
      'a maximum typed below the minimum becomes the minimum',
      { type: 'delay', duration: 300, durationMax: 900, unit: 'ms' },
      () => fireEvent.change(screen.getByLabelText('Maximum delay duration'), { target: { value: '1' } }),
      { type: 'delay', duration: 300, durationMax: 300, unit: 'ms' },
    ],
    [
      'a minimum raised above the maximum leaves the maximum',
      { type: 'delay', duration: 300, durationMax: 900, unit: 'ms' },
      () => fireEvent.change(screen.getByLabelText('Minimum delay duration'), { target: { value: '1200' } }),
      { type: 'delay', duration: 1200, durationMax: 900, unit: 'ms' },
    ],
    [
      'a minimum lowered leaves the maximum',
      { type: 'delay', duration: 300, durationMax: 900, unit: 'ms' },
      () => fireEvent.change(screen.getByLabelText('Minimum delay duration'), { target: { value: '100' } }),
      { type: 'delay', duration: 100, durationMax: 900, unit: 'ms' },
    ],
    [
      'turning the range off drops the maximum',
      { type: 'delay', duration: 300, durationMax: 900, unit: 's' },
      () => fireEvent.click(screen.getByLabelText('Enable random range for this delay')),
      { type: 'delay', duration: 300, unit: 's' },
    ],
    [
      'a duration that is not a number counts as 0',
      { type: 'delay', duration: 300, unit: 'ms' },
      () => fireEvent.change(screen.getByLabelText('Delay duration'), { target: { value: '' } }),
      { type: 'delay', duration: 0, unit: 'ms' },
    ],
  ])('delay: %s', (_, step, input, after) => {
    const { last } = renderMacro([step]);
    openFirst();
    input();
    expect(last()).toEqual([after]);
  });

  it('keeps what is typed in the maximum while it has the focus, and shows the stored value after', () => {
    renderMacro([{ type: 'delay', duration: 500, durationMax: 1000, unit: 'ms' }]);
    openFirst();
    const max = screen.getByLabelText('Maximum delay duration') as HTMLInputElement;
    fireEvent.focus(max);
    fireEvent.change(max, { target: { value: '1' } });
    expect(max.value).toBe('1');
    fireEvent.change(max, { target: { value: '15' } });
    fireEvent.change(max, { target: { value: '1500' } });
    fireEvent.blur(max);
    expect(max.value).toBe('1500');
    expect(rowLines()).toEqual(['Step 1: 500-1500ms']);
  });

  it('shows a missing delay duration as 500, and a VoiceMeeter bus step with its bus', () => {
    const { last } = renderMacro([{ type: 'delay' }, { type: 'voicemeeter_action', vmCommand: 'toggle_mute', vmType: 'bus', busIndex: 1 }]);
    openFirst();
    expect((screen.getByLabelText('Delay duration') as HTMLInputElement).value).toBe('500');
    fireEvent.click(within(row(2)).getAllByRole('button')[0]);
    const type = screen.getByLabelText('Type') as HTMLSelectElement;
    expect(type.options[type.selectedIndex].text).toBe('Bus (Output)');
    fireEvent.change(type, { target: { value: 'strip' } });
    expect(last()[1]).toEqual({ type: 'voicemeeter_action', vmCommand: 'toggle_mute', vmType: 'strip', busIndex: 1, stripIndex: 0 });
  });

  it('edits a program, a script of up to 2000 characters and a shortcut in place', () => {
    const { last } = renderMacro([
      { type: 'app_launch', path: '', args: '' },
      { type: 'script', script: '', shell: 'cmd.exe' },
      { type: 'key_binding', keyCombo: '', stray: 1 },
    ]);
    openFirst();
    expect(screen.queryByTitle('Browse for file')).toBeNull();
    fireEvent.change(screen.getByPlaceholderText('C:\\Program Files\\...'), { target: { value: 'C:\\Tools\\obs.exe' } });
    expect(rowLines()[0]).toBe('Step 1: obs.exe');
    fireEvent.click(within(row(2)).getAllByRole('button')[0]);
    fireEvent.change(screen.getByLabelText('Shell'), { target: { value: 'powershell.exe' } });
    fireEvent.change(screen.getByLabelText('Script'), { target: { value: 'x'.repeat(2500) } });
    expect(screen.getByText('2000/2000')).toBeTruthy();
    expect(last()[1]).toEqual({ type: 'script', script: 'x'.repeat(2000), shell: 'powershell.exe' });
    fireEvent.click(within(row(3)).getAllByRole('button')[0]);
    expect(screen.queryByRole('button', { name: 'Test' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Record' }));
    fireEvent.keyDown(window, { key: 'F5' });
    expect(last()[2]).toEqual({ type: 'key_binding', keyCombo: 'F5' });
  });
});

describe('recording in the editor', () => {
  const existing: Step[] = [{ type: 'app_launch', path: 'a' }, ...keys('X'), { type: 'delay', duration: 100, unit: 'ms' }];

  it('starts the count at the keystrokes already there, appends each pushed key, and ends on an Escape push', async () => {
    const built = buildStores();
    const { last } = renderMacro(existing, [], built);
    fireEvent.click(screen.getByTitle('Record macro — captures keystrokes with timing'));
    expect(built.channel.sentEvents()).toEqual(['macro:record:start']);
    expect(screen.getByText('Recording — 1 key captured')).toBeTruthy();
    expect(screen.getByText('Esc to stop')).toBeTruthy();
    act(() => built.channel.push('macro:record:key', { key: 'A', modifiers: ['ctrl'], timestamp: 1000 }));
    act(() => built.channel.push('macro:record:key', { key: 'B', timestamp: 1030 }));
    act(() => built.channel.push('macro:record:key', { key: 'C', timestamp: 1100 }));
    expect(screen.getByText('Recording — 4 keys captured')).toBeTruthy();
    expect(last()).toEqual([
      ...existing,
      { type: 'keystroke', action: 'tap', key: 'A', modifiers: ['ctrl'] },
      ...keys('B'),
      { type: 'delay', duration: 70, unit: 'ms' },
      ...keys('C'),
    ]);
    act(() => built.channel.push('macro:record:key', { key: 'Escape', timestamp: 1200 }));
    expect(screen.queryByText(/^Recording —/)).toBeNull();
    expect(last()).toHaveLength(7);
    expect(built.channel.sentEvents()).toEqual(['macro:record:start', 'macro:record:stop']);
    expect(screen.getByTitle('Record macro — captures keystrokes with timing')).toBeTruthy();
  });

  it('takes an edit made while recording as the list keys append to', () => {
    const built = buildStores();
    const { last } = renderMacro(existing, [], built);
    fireEvent.click(screen.getByTitle('Record macro — captures keystrokes with timing'));
    act(() => built.channel.push('macro:record:key', { key: 'A', timestamp: 1000 }));
    press(1, 'Delete step');
    act(() => built.channel.push('macro:record:key', { key: 'B', timestamp: 1010 }));
    expect(last().map((s) => s.key ?? s.type)).toEqual(['X', 'delay', 'A', 'B']);
  });

  it.each<[string, () => void]>([
    ['Escape in the window', () => fireEvent.keyDown(window, { key: 'Escape' })],
    ['the banner\'s Stop', () => fireEvent.click(within(screen.getByRole('status')).getByRole('button', { name: 'Stop' }))],
    ['Record Macro reading Stop', () => fireEvent.click(screen.getByTitle('Stop recording'))],
  ])('ends with a stop on %s, adding nothing', (_, end) => {
    const built = buildStores();
    const { seen } = renderMacro([], [], built);
    fireEvent.click(screen.getByRole('button', { name: 'Record Macro' }));
    expect(screen.getByText('Recording — 0 keys captured')).toBeTruthy();
    expect(screen.queryByText('No steps yet.')).toBeNull();
    end();
    expect(built.channel.sentEvents()).toEqual(['macro:record:start', 'macro:record:stop']);
    expect(seen).toEqual([]);
    expect(screen.getByText('No steps yet.')).toBeTruthy();
  });

  it('ends when the editor closes, and when another editor starts recording', () => {
    const built = buildStores();
    built.channel.answer('macro:record:start', { success: true }).answer('macro:record:stop', { success: true });
    const feeds = { ...SHARED_LIVE_FEEDS, pushes: built.channel };
    const first: ActionConfig[] = [];
    const second: ActionConfig[] = [];
    const { unmount } = renderWithStores(
      <LiveFeedsProvider feeds={feeds}>
        <section aria-label="A">
          <ActionFormHost type="macro" initial={{ steps: [] }} seen={first} />
        </section>
        <section aria-label="B">
          <ActionFormHost type="macro" initial={{ steps: [] }} seen={second} />
        </section>
      </LiveFeedsProvider>,
      { with: built },
    );
    const within_ = (name: string) => within(screen.getByRole('region', { name }));
    fireEvent.click(within_('A').getByRole('button', { name: 'Record Macro' }));
    fireEvent.click(within_('B').getByRole('button', { name: 'Record Macro' }));
    expect(within_('A').queryByText(/^Recording —/)).toBeNull();
    expect(within_('B').getByText('Recording — 0 keys captured')).toBeTruthy();
    expect(built.channel.sentEvents()).toEqual(['macro:record:start', 'macro:record:stop', 'macro:record:start']);
    unmount();
    expect(built.channel.sentEvents().at(-1)).toBe('macro:record:stop');
    expect([first, second]).toEqual([[], []]);
  });
});
