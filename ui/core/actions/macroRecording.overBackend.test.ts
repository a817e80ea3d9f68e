// @vitest-environment node
// Recording a macro through the real link against the real stand-in backend: the
// keys its test-control channel plays, with their times, become the recorded steps.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { connectBackendClient, connectTestControl, makeDataDir, missingBackend, startBackend, type BackendProcess, type TestControl } from '../../test/standInBackend';
import { BackendLink } from '../link/BackendLink';
import { MacroRecorder, type RecordingListener } from './macroRecording';

const missing = missingBackend();
if (missing) console.warn(`macroRecording.overBackend: ${missing}; these tests run against the real backend`);

let backend: BackendProcess;
let control: TestControl;
let link: BackendLink;

function eventually<T>(check: () => T): Promise<T> {
  return vi.waitFor(check, { timeout: 5000, interval: 10 });
}

function listen() {
  const lists: (readonly unknown[])[] = [];
  let ended = 0;
  const listener: RecordingListener = { recorded: (steps) => lists.push(steps), ended: () => void ended++ };
  return { lists, listener, latest: () => lists.at(-1) ?? [], ended: () => ended };
}

const tap = (key: string, modifiers: string[] = []) => ({ type: 'keystroke', action: 'tap', key, modifiers });
const wait = (ms: number) => ({ type: 'delay', duration: ms, unit: 'ms' });

describe.skipIf(missing !== null)('recording a macro over the real backend', () => {
  beforeAll(async () => {
    vi.spyOn(console, 'info').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    backend = await startBackend({ dataDir: makeDataDir(), env: { VANTEL_BACKEND_TEST_CONTROL: '1' } });
    control = await connectTestControl(backend);
    link = new BackendLink({ connectionWaitMs: 3000 });
    link.connect(backend.url);
    await eventually(() => expect(link.isConnected()).toBe(true));
  }, 20000);

  afterAll(async () => {
    control?.close();
    link?.disconnect();
    await backend?.stop();
  });

  it('turns the played keys into keystrokes, with a delay before each that came 50 ms or more after the last', async () => {
    const recorder = new MacroRecorder(link, link, { page: null });
    const { listener, latest, lists } = listen();
    const session = recorder.start([wait(500)], listener);
    // The start is under way once the link acknowledged it.
    await link.sendCommand('system:info', {});
    for (const [key, timestamp, modifiers] of [
      ['A', 10_000, ['ctrl']],
      ['B', 10_030, []],
      ['C', 10_079, []],
      ['D', 10_129, []],
      ['E', 10_400, ['shift', 'alt']],
    ] as const) {
      await control.playMacroKey({ key, timestamp, modifiers: [...modifiers] });
    }
    await eventually(() => expect(lists).toHaveLength(5));
    expect(latest()).toEqual([wait(500), tap('A', ['ctrl']), tap('B'), tap('C'), wait(50), tap('D'), wait(271), tap('E', ['shift', 'alt'])]);
    expect(session.steps.keystrokes).toBe(5);
    session.stop();
    await eventually(() => expect(session.done).toBe(true));
  });

  it('keeps the keys played up to the stop, and the backend plays none after it', async () => {
    const recorder = new MacroRecorder(link, link, { page: null });
    const { listener, latest, ended } = listen();
    const session = recorder.start([], listener);
    await link.sendCommand('system:info', {});
    await control.playMacroKey({ key: 'A', timestamp: 1 });
    await control.playMacroKey({ key: 'B', timestamp: 2 });
    session.stop();
    expect(ended()).toBe(1);
    await eventually(() => expect(session.done).toBe(true));
    // Both keys reached the link before the stop's acknowledgement did.
    expect(latest()).toEqual([tap('A'), tap('B')]);
    await expect(control.playMacroKey({ key: 'C', timestamp: 3 })).rejects.toThrow('no macro recording is running');
  });

  it('plays keys to the recording window only, and ends a recording whose window goes away', async () => {
    const other = await connectBackendClient(backend);
    const recorder = new MacroRecorder(link, link, { page: null });
    const { listener, lists } = listen();
    const session = recorder.start([], listener);
    await link.sendCommand('system:info', {});
    // Another window's stop leaves this recording running.
    await other.request('macro:record:stop', {});
    await control.playMacroKey({ key: 'A', timestamp: 1 });
    await eventually(() => expect(lists).toHaveLength(1));

    link.disconnect();
    await eventually(() => expect(control.playMacroKey({ key: 'B' })).rejects.toThrow('no macro recording is running'));
    other.close();
    session.detach();
    link.connect(backend.url);
    await eventually(() => expect(link.isConnected()).toBe(true));
  });
});
