import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { CapturedWindow, WindowPreset } from '../../../protocol';
import { deferred, FakeChannel, type Deferred } from '../../test/fakeChannel';
import type { CommandAck } from '../services/backendChannel';
import { WindowPresetsModel } from './WindowPresetsModel';

const CHROME: CapturedWindow = { processName: 'chrome.exe', title: 'Docs', monitorIndex: 0, w: 1280, h: 720, chromeData: { tabs: ['https://a.example/'], tabId: 9 } };
const CODE: CapturedWindow = { processName: 'Code.exe', title: 'main.ts', monitorIndex: 1, hwnd: 77 };
const NOTES: CapturedWindow = { title: 'Notes' };
const DESK: WindowPreset = { id: 'desk', name: 'Desk', snapshot: [CHROME, CODE, NOTES], createdAt: '2026-01-05T15:07:00.000Z' };
const EMPTY: WindowPreset = { id: 'new', name: 'New', snapshot: [], createdAt: '2026-01-06T09:00:00.000Z' };
const NOW = new Date('2026-02-01T12:00:00.000Z');

type Answer = CommandAck | Promise<CommandAck>;

/** A model over a channel that lists `presets`; save-preset answers come from `saves` in turn, else succeed. */
function open(presets: WindowPreset[] = [DESK, EMPTY], saves: Answer[] = []) {
  const channel = new FakeChannel()
    .answer('window:list-presets', { success: true, presets })
    .answer('window:get-monitors', { success: true, monitors: [{ isPrimary: true }] })
    .answer('window:chrome-cdp-status', { success: true, enabled: false })
    .answer('window:save-preset', (payload) => saves.shift() ?? { success: true, preset: { ...presets.find((p) => p.id === payload.id)!, ...payload } });
  const model = new WindowPresetsModel({ channel, now: () => NOW });
  model.open();
  return { channel, model, saves };
}

const settle = () => new Promise((r) => setTimeout(r, 0));
const snapshotOf = (model: WindowPresetsModel, id = 'desk') => model.getPresets().find((p) => p.id === id)?.snapshot;
const saved = (channel: FakeChannel) => channel.sent.filter((s) => s.event === 'window:save-preset').map((s) => s.payload);
const toasts = (model: WindowPresetsModel) => model.getToasts().map(({ message, type }) => [type, message]);

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('opening the window presets screen', () => {
  it('asks for the list, the monitors and the tab capture side by side, and hears captures until it closes', async () => {
    const { channel, model } = open();
    expect(model.getLoading()).toBe(true);
    expect(channel.sentEvents()).toEqual(['window:list-presets', 'window:get-monitors', 'window:chrome-cdp-status']);
    expect(channel.listenerCount('window:preset-captured')).toBe(1);
    await settle();
    expect(model.getLoading()).toBe(false);
    expect(model.getPresets().map((p) => p.id)).toEqual(['desk', 'new']);
    expect(model.getMonitors()).toEqual([{ isPrimary: true }]);
    model.close();
    expect(channel.listenerCount('window:preset-captured')).toBe(0);
  });

  it.each<[string, CommandAck | Error, { error: string | null; presets: number }]>([
    ['a refusal with its text', { success: false, error: 'Records locked' }, { error: 'Records locked', presets: 0 }],
    ['a refusal without text', { success: false }, { error: 'Failed to load presets', presets: 0 }],
    ['a rejected request', new Error('Unable to reach desktop backend.'), { error: 'Unable to reach desktop backend.', presets: 0 }],
    ['an answer without success or presets', {}, { error: null, presets: 0 }],
    ['an answer without success', { presets: [DESK, { id: 7 }] }, { error: null, presets: 1 }],
  ])('takes %s as the list', async (_, answer, expected) => {
    const channel = new FakeChannel().answer('window:list-presets', () => (answer instanceof Error ? Promise.reject(answer) : answer));
    const model = new WindowPresetsModel({ channel });
    model.open();
    await settle();
    expect({ error: model.getError(), presets: model.getPresets().length }).toEqual(expected);
    expect(model.getLoading()).toBe(false);
    // Monitors and the tab capture keep their defaults when their requests fail.
    expect(model.getMonitors()).toEqual([]);
    expect(model.hasFullTabCapture()).toBe(false);
  });

  it('lists again on Retry, and turns full tab capture on only for enabled true', async () => {
    const list = [{ success: false, error: 'Busy' }, { success: true, presets: [DESK] }];
    const channel = new FakeChannel()
      .answer('window:list-presets', () => list.shift()!)
      .answer('window:chrome-cdp-status', { success: true, enabled: true });
    const model = new WindowPresetsModel({ channel });
    model.open();
    await settle();
    expect(model.getError()).toBe('Busy');
    expect(model.hasFullTabCapture()).toBe(true);
    model.reload();
    expect(model.getLoading()).toBe(true);
    await settle();
    expect([model.getError(), model.getPresets()]).toEqual([null, [DESK]]);
  });

  it('drops answers and pushes that arrive after it closed', async () => {
    const list = deferred<CommandAck>();
    const channel = new FakeChannel().answer('window:list-presets', () => list.promise);
    const model = new WindowPresetsModel({ channel });
    model.open();
    model.close();
    list.resolve({ success: true, presets: [DESK] });
    await settle();
    expect(model.getPresets()).toEqual([]);
  });
});

describe('actions on a preset', () => {
  it('creates a preset with the trimmed name, appends it and closes the form; a failure keeps the form with a toast', async () => {
    const { channel, model } = open([DESK]);
    await settle();
    const created: WindowPreset = { id: 'n1', name: 'Editing', snapshot: [] };
    const answers: Answer[] = [{ success: true, preset: created }, { success: false }, { success: false, error: 'A preset name has at most 200 characters' }];
    channel.answer('window:create-preset', () => answers.shift()!);
    model.showForm();
    const creating = model.create('  Editing  ');
    expect(model.isCreating()).toBe(true);
    await creating;
    expect(channel.sent.at(-1)).toEqual({ event: 'window:create-preset', payload: { name: 'Editing' } });
    expect([model.getPresets().map((p) => p.id), model.isFormShown(), model.isCreating()]).toEqual([['desk', 'n1'], false, false]);
    model.showForm();
    await model.create('Again');
    await model.create('x'.repeat(201));
    await model.create('   ');
    expect(toasts(model)).toEqual([
      ['error', 'Failed to create preset'],
      ['error', 'A preset name has at most 200 characters'],
    ]);
    expect([model.isFormShown(), model.getPresets().length, channel.sentEvents().filter((e) => e === 'window:create-preset').length]).toEqual([true, 2, 3]);
  });

  it('captures into an empty preset at once and asks before replacing a snapshot', async () => {
    const { channel, model } = open();
    await settle();
    channel.answer('window:capture-now', { success: true, snapshot: [CODE] });
    model.requestCapture('new');
    expect(model.getBusy()).toEqual({ new: 'capture' });
    await settle();
    expect(saved(channel)).toEqual([{ id: 'new', snapshot: [CODE] }]);
    expect(snapshotOf(model, 'new')).toEqual([CODE]);
    expect(toasts(model)).toEqual([['info', 'Captured 1 window into "New"']]);
    expect(model.getBusy()).toEqual({});

    model.requestCapture('desk');
    expect(model.getQuestion()).toEqual({
      title: 'Replace snapshot?',
      message: 'Replace the captured snapshot for "Desk"? The existing window list will be overwritten.',
      confirmLabel: 'Replace',
      variant: 'warning',
    });
    model.cancelQuestion();
    expect([model.getQuestion(), channel.sentEvents().filter((e) => e === 'window:capture-now').length]).toEqual([null, 1]);
    channel.answer('window:capture-now', { success: true, snapshot: [CODE, NOTES] });
    model.requestCapture('desk');
    model.confirmQuestion();
    await settle();
    expect(snapshotOf(model)).toEqual([CODE, NOTES]);
    expect(toasts(model).at(-1)).toEqual(['info', 'Captured 2 windows into "Desk"']);
  });

  it.each<[string, CommandAck | Error, CommandAck | Error, string]>([
    ['a refused capture', { success: false }, { success: true }, 'Capture failed'],
    ['a capture that cannot reach the backend', new Error('Command \'window:capture-now\' timed out'), { success: true }, "Command 'window:capture-now' timed out"],
    ['a refused save', { success: true, snapshot: [CODE] }, { success: false }, 'Failed to save snapshot'],
    ['a save with its reason', { success: true, snapshot: [CODE] }, { success: false, error: 'The window preset no longer exists' }, 'The window preset no longer exists'],
  ])('shows %s as an error toast, keeps the snapshot and clears the busy mark', async (_, capture, save, message) => {
    const { channel, model } = open();
    await settle();
    channel.answer('window:capture-now', () => (capture instanceof Error ? Promise.reject(capture) : capture));
    channel.answer('window:save-preset', () => (save instanceof Error ? Promise.reject(save) : save));
    await model.capture('new');
    expect(toasts(model)).toEqual([['error', message]]);
    expect([snapshotOf(model, 'new'), model.getBusy()]).toEqual([[], {}]);
  });

  it.each<[CommandAck, string, string, number]>([
    [{ success: true, applied: 3 }, 'info', 'Applied 3 windows', 5000],
    [{ success: true, applied: 1, missed: [{ processName: 'spotify.exe', title: 'Spotify' }, { processName: '', title: 'Notes' }] }, 'warning', "Applied 1 window. Couldn't move: spotify.exe, Notes", 8000],
    [{ applied: 0, missed: [{}] }, 'warning', "Applied 0 windows. Couldn't move: ?", 8000],
    [{ missed: [] }, 'info', 'Applied 0 windows', 5000],
    [{ success: false }, 'error', 'Apply failed', 5000],
  ])('applies with a minute to answer: %j shows a %s toast "%s" for %d ms', async (answer, type, message, ms) => {
    const { channel, model } = open();
    await settle();
    vi.useFakeTimers();
    channel.answer('window:apply-preset', answer);
    const applying = model.apply('desk');
    expect(model.getBusy()).toEqual({ desk: 'apply' });
    await applying;
    expect(channel.timeouts.get('window:apply-preset')).toBe(60000);
    expect(toasts(model)).toEqual([[type, message]]);
    vi.advanceTimersByTime(ms - 1);
    expect(model.getToasts()).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(model.getToasts()).toHaveLength(0);
  });

  it('renames with the trimmed name, the unchanged one too, keeping the snapshot on screen', async () => {
    const { channel, model, saves } = open();
    await settle();
    saves.push({ success: true, preset: { ...DESK, name: 'Editing', snapshot: [], updatedAt: '2026-02-01T00:00:00.000Z' } });
    await model.rename('desk', '  Editing ');
    await model.rename('desk', 'Editing');
    await model.rename('desk', '   ');
    expect(saved(channel)).toEqual([
      { id: 'desk', name: 'Editing' },
      { id: 'desk', name: 'Editing' },
    ]);
    const desk = model.getPresets()[0];
    expect([desk.name, desk.updatedAt, desk.snapshot]).toEqual(['Editing', '2026-02-01T00:00:00.000Z', DESK.snapshot]);
    saves.push({ success: false });
    await model.rename('desk', 'Other');
    expect([toasts(model), model.getPresets()[0].name, model.getBusy()]).toEqual([[['error', 'Rename failed']], 'Editing', {}]);
  });

  it('deletes once confirmed; a failed delete keeps the preset', async () => {
    const { channel, model } = open();
    await settle();
    const answers: CommandAck[] = [{ success: false }, { success: true }];
    channel.answer('window:delete-preset', () => answers.shift()!);
    model.requestDelete('desk');
    expect(model.getQuestion()).toEqual({
      title: 'Delete preset?',
      message: '"Desk" will be permanently removed. This cannot be undone.',
      confirmLabel: 'Delete',
      variant: 'danger',
    });
    model.confirmQuestion();
    expect(model.getBusy()).toEqual({ desk: 'delete' });
    await settle();
    expect([toasts(model), model.getPresets().length]).toEqual([[['error', 'Delete failed']], 2]);
    model.requestDelete('desk');
    model.confirmQuestion();
    await settle();
    expect(channel.sent.filter((s) => s.event === 'window:delete-preset').map((s) => s.payload)).toEqual([{ id: 'desk' }, { id: 'desk' }]);
    expect(model.getPresets().map((p) => p.id)).toEqual(['new']);
  });

  it('takes a pushed capture whatever runs on the preset, stamped with the time it came', async () => {
    const { channel, model } = open();
    await settle();
    channel.answer('window:apply-preset', () => new Promise(() => {}));
    void model.apply('new');
    channel.push('window:preset-captured', { presetId: 'new', snapshot: [CODE, CHROME] });
    channel.push('window:preset-captured', { presetId: 'elsewhere', snapshot: [CODE] });
    const preset = model.getPresets()[1];
    expect([preset.snapshot, preset.updatedAt, model.getBusy()]).toEqual([[CODE, CHROME], NOW.toISOString(), { new: 'apply' }]);
  });
});

describe('editing a snapshot', () => {
  it('removes a window at once and says so once saved, keeping every other field of the windows', async () => {
    const { channel, model, saves } = open();
    await settle();
    const stored = deferred<CommandAck>();
    saves.push(stored.promise);
    model.removeWindow('desk', 0);
    expect(snapshotOf(model)).toEqual([CODE, NOTES]);
    stored.resolve({ success: true, preset: { ...DESK, snapshot: [CODE, NOTES], updatedAt: 'later' } });
    await settle();
    expect(saved(channel)).toEqual([{ id: 'desk', snapshot: [CODE, NOTES] }]);
    expect([snapshotOf(model), model.getPresets()[0].updatedAt]).toEqual([[CODE, NOTES], 'later']);
    expect(toasts(model)).toEqual([['info', 'Removed chrome.exe from preset']]);
    model.removeWindow('desk', 1);
    await settle();
    expect(toasts(model).at(-1)).toEqual(['info', 'Removed window from preset']);
  });

  it.each<[string, (m: WindowPresetsModel) => void, string]>([
    ['a removed window', (m) => m.removeWindow('desk', 1), 'Failed to remove window'],
    ['edited tabs', (m) => m.saveTabs('desk', 0, ['https://b.example/']), 'Failed to save Chrome tabs'],
  ])('shows %s again when the save fails', async (_, change, message) => {
    const { model, saves } = open();
    await settle();
    saves.push({ success: false });
    change(model);
    expect(snapshotOf(model)).not.toEqual(DESK.snapshot);
    await settle();
    expect([snapshotOf(model), toasts(model)]).toEqual([DESK.snapshot, [['error', message]]]);
  });

  it("saves a browser window's tabs in place of the old ones, keeping its other fields, and says nothing", async () => {
    const { channel, model } = open();
    await settle();
    model.saveTabs('desk', 0, ['https://b.example/', 'http://c.example/x']);
    await settle();
    const tabbed = { ...CHROME, chromeData: { tabs: ['https://b.example/', 'http://c.example/x'], tabId: 9 } };
    expect(saved(channel)).toEqual([{ id: 'desk', snapshot: [tabbed, CODE, NOTES] }]);
    expect([snapshotOf(model), toasts(model)]).toEqual([[tabbed, CODE, NOTES], []]);
  });

  it('sends the saves of one preset one after another, in the order they were made', async () => {
    const { channel, model, saves } = open();
    await settle();
    const first = deferred<CommandAck>();
    saves.push(first.promise);
    model.removeWindow('desk', 2);
    model.removeWindow('desk', 1);
    expect(saved(channel)).toHaveLength(1);
    first.resolve({ success: true });
    await settle();
    expect(saved(channel)).toEqual([
      { id: 'desk', snapshot: [CHROME, CODE] },
      { id: 'desk', snapshot: [CHROME] },
    ]);
    expect(snapshotOf(model)).toEqual([CHROME]);
  });

  it('rolls a failed save back to what the backend holds, not to a stale view, and drops the edits made on it', async () => {
    const { channel, model, saves } = open();
    await settle();
    const first = deferred<CommandAck>();
    saves.push(first.promise);
    model.removeWindow('desk', 2);
    model.removeWindow('desk', 1);
    first.resolve({ success: false, error: 'Disk full' });
    await settle();
    expect(saved(channel)).toHaveLength(1);
    expect([snapshotOf(model), toasts(model)]).toEqual([DESK.snapshot, [['error', 'Disk full']]]);
    // Once an edit went through, the next failure comes back to it.
    model.removeWindow('desk', 2);
    await settle();
    saves.push({ success: false });
    model.removeWindow('desk', 0);
    await settle();
    expect(snapshotOf(model)).toEqual([CHROME, CODE]);
  });

  it('never lets an edit made on the old snapshot overwrite a capture that landed meanwhile', async () => {
    const { channel, model, saves } = open();
    await settle();
    channel.answer('window:capture-now', { success: true, snapshot: [CODE] });
    const captureSave: Deferred<CommandAck> = deferred();
    saves.push(captureSave.promise);
    model.requestCapture('desk');
    model.confirmQuestion();
    await settle();
    // While the capture is being saved, a window of the old snapshot is removed.
    model.removeWindow('desk', 0);
    captureSave.resolve({ success: true, preset: { ...DESK, snapshot: [CODE] } });
    await settle();
    expect(saved(channel)).toEqual([{ id: 'desk', snapshot: [CODE] }]);
    expect(snapshotOf(model)).toEqual([CODE]);
    expect(toasts(model)).toEqual([['info', 'Captured 1 window into "Desk"']]);
  });

  it('puts a pushed capture back when an edit sent before it was stored after it', async () => {
    const { channel, model, saves } = open();
    await settle();
    const edit = deferred<CommandAck>();
    saves.push(edit.promise);
    model.removeWindow('desk', 0);
    model.removeWindow('desk', 0);
    channel.push('window:preset-captured', { presetId: 'desk', snapshot: [NOTES, CHROME] });
    edit.resolve({ success: true });
    await settle();
    expect(saved(channel)).toEqual([
      { id: 'desk', snapshot: [CODE, NOTES] },
      { id: 'desk', snapshot: [NOTES, CHROME] },
    ]);
    expect(snapshotOf(model)).toEqual([NOTES, CHROME]);
    expect(toasts(model)).toEqual([]);
  });

  it('numbers toasts on across openings of the screen', async () => {
    const ids: number[] = [];
    for (let i = 0; i < 2; i++) {
      const { channel, model } = open();
      await settle();
      channel.answer('window:apply-preset', { success: true, applied: 1 });
      await model.apply('desk');
      await model.apply('desk');
      ids.push(...model.getToasts().map((t) => t.id));
      model.close();
    }
    expect(new Set(ids).size).toBe(4);
    expect(ids).toEqual([...ids].sort((a, b) => a - b));
  });
});
