import { describe, expect, it } from 'vitest';
import { deferred, FakeChannel } from '../../test/fakeChannel';
import { MacroRecorder, RecordedSteps, type RecordingListener } from './macroRecording';

const key = (k: string, timestamp?: number, modifiers?: string[]) => ({ key: k, ...(timestamp !== undefined ? { timestamp } : {}), ...(modifiers ? { modifiers } : {}) });
const tap = (k: string, modifiers: string[] = []) => ({ type: 'keystroke', action: 'tap', key: k, modifiers });
const wait = (ms: number) => ({ type: 'delay', duration: ms, unit: 'ms' });

describe('the recorded list', () => {
  it.each<[string, unknown[], unknown[]]>([
    ['keys 30 ms apart: no delay between them', [key('A', 1000), key('B', 1030)], [tap('A'), tap('B')]],
    ['keys 50 ms apart: a delay of 50 ms', [key('A', 1000), key('B', 1050)], [tap('A'), wait(50), tap('B')]],
    ['keys 49 ms apart: none', [key('A', 1000), key('B', 1049)], [tap('A'), tap('B')]],
    ['the first key: no delay before it', [key('A', 5000)], [tap('A')]],
    ['modifiers kept as pushed', [key('S', 1000, ['ctrl', 'shift'])], [tap('S', ['ctrl', 'shift'])]],
    ['a clock going back: no delay', [key('A', 1000), key('B', 900)], [tap('A'), tap('B')]],
    ['pushes without a key, or not objects: nothing', [key(''), { modifiers: ['ctrl'] }, null, 'A'], []],
  ])('%s', (_, pushes, steps) => {
    const list = new RecordedSteps([]);
    for (const push of pushes) list.take(push, () => 0);
    expect(list.list).toEqual(steps);
  });

  it('times a key without a timestamp, or with 0, by the clock, and takes Escape as the end', () => {
    const list = new RecordedSteps([{ type: 'delay', duration: 500, unit: 'ms' }]);
    let now = 7000;
    expect(list.take(key('A'), () => now)).toBe('added');
    now = 7200;
    expect(list.take(key('B', 0), () => now)).toBe('added');
    expect(list.take(key('Escape', 7300), () => now)).toBe('escape');
    expect(list.list).toEqual([{ type: 'delay', duration: 500, unit: 'ms' }, tap('A'), wait(200), tap('B')]);
  });
});

function listen() {
  const reports: { steps: readonly unknown[]; keystrokes: number }[] = [];
  const events: string[] = [];
  const listener: RecordingListener = {
    recorded: (steps, keystrokes) => reports.push({ steps, keystrokes }),
    ended: () => events.push('ended'),
  };
  return { reports, events, listener };
}

class FakePage {
  readonly listeners = new Set<() => void>();
  addEventListener(_: string, l: () => void) {
    this.listeners.add(l);
  }
  removeEventListener(_: string, l: () => void) {
    this.listeners.delete(l);
  }
  hide() {
    for (const l of [...this.listeners]) l();
  }
}

function setUp() {
  const channel = new FakeChannel().answer('macro:record:start', { success: true });
  const page = new FakePage();
  const recorder = new MacroRecorder(channel, channel, { now: () => 1, page });
  return { channel, page, recorder };
}

const settle = () => new Promise((r) => setTimeout(r, 0));

describe('a recording over the link', () => {
  it('appends after the existing steps, reports the whole list each key, and ends with a stop', async () => {
    const { channel, recorder } = setUp();
    channel.answer('macro:record:stop', { success: true });
    const { reports, events, listener } = listen();
    const existing = [tap('X'), { type: 'delay', duration: 100, unit: 'ms' }, { type: 'app_launch', path: 'a' }];
    const session = recorder.start(existing, listener);
    expect(session.steps.keystrokes).toBe(1);
    expect(channel.sentEvents()).toEqual(['macro:record:start']);
    channel.push('macro:record:key', key('A', 100));
    channel.push('macro:record:key', key('B', 400));
    expect(reports.map((r) => r.keystrokes)).toEqual([2, 3]);
    expect(reports.at(-1)!.steps).toEqual([...existing, tap('A'), wait(300), tap('B')]);

    channel.push('macro:record:key', key('Escape'));
    expect(events).toEqual(['ended']);
    expect(reports).toHaveLength(2);
    expect(channel.sentEvents()).toEqual(['macro:record:start', 'macro:record:stop']);
    await settle();
    expect(channel.listenerCount('macro:record:key')).toBe(0);
    session.stop();
    expect(channel.sentEvents()).toHaveLength(2);
  });

  it('keeps the keys that arrive before the stop is acknowledged, once each, and none after', async () => {
    const { channel, recorder } = setUp();
    const stop = deferred<{ success: boolean }>();
    channel.answer('macro:record:stop', () => stop.promise);
    const { reports, listener } = listen();
    const session = recorder.start([], listener);
    channel.push('macro:record:key', key('A', 100));
    session.stop();
    channel.push('macro:record:key', key('B', 110));
    expect(reports.at(-1)!.steps).toEqual([tap('A'), tap('B')]);
    stop.resolve({ success: true });
    await settle();
    channel.push('macro:record:key', key('C', 120));
    expect(reports).toHaveLength(2);
  });

  it('gives a key to the recording being stopped, not to the one started after it', async () => {
    const { channel, recorder } = setUp();
    const stop = deferred<{ success: boolean }>();
    channel.answer('macro:record:stop', () => stop.promise);
    const first = listen();
    const second = listen();
    recorder.start([], first.listener);
    const later = recorder.start([tap('Z')], second.listener);
    // The first ended before the second started: stop, then start, in that order.
    expect(first.events).toEqual(['ended']);
    expect(channel.sentEvents()).toEqual(['macro:record:start', 'macro:record:stop', 'macro:record:start']);
    channel.push('macro:record:key', key('A', 100));
    expect([first.reports.length, second.reports.length]).toEqual([1, 0]);
    stop.resolve({ success: true });
    await settle();
    channel.push('macro:record:key', key('B', 100));
    expect(first.reports).toHaveLength(1);
    expect(second.reports.at(-1)!.steps).toEqual([tap('Z'), tap('B')]);
    expect(later.running).toBe(true);
    expect(channel.listenerCount('macro:record:key')).toBe(1);
  });

  it('drops what arrives for an editor that went away, and ends when the page goes away', async () => {
    const { channel, recorder, page } = setUp();
    const stop = deferred<{ success: boolean }>();
    channel.answer('macro:record:stop', () => stop.promise);
    const gone = listen();
    recorder.start([], gone.listener).detach();
    channel.push('macro:record:key', key('A', 100));
    expect(gone.reports).toEqual([]);
    stop.resolve({ success: true });
    await settle();

    channel.answer('macro:record:stop', { success: true });
    const shown = listen();
    recorder.start([], shown.listener);
    expect(page.listeners.size).toBe(1);
    page.hide();
    expect(shown.events).toEqual(['ended']);
    expect(channel.sentEvents().at(-1)).toBe('macro:record:stop');
    await settle();
    expect(page.listeners.size).toBe(0);
    expect(recorder.recording).toBe(false);
  });

  it('records what arrives when the start fails, and forgets the stop\'s failure', async () => {
    const channel = new FakeChannel();
    const recorder = new MacroRecorder(channel, channel, { page: null });
    const { reports, listener } = listen();
    const session = recorder.start([], listener);
    channel.push('macro:record:key', key('A', 100));
    expect(reports).toHaveLength(1);
    session.stop();
    await settle();
    expect(channel.listenerCount('macro:record:key')).toBe(0);
  });
});
