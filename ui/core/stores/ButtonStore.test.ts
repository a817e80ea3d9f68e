import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { Button } from '../records/Button';
import { ButtonService } from '../services/ButtonService';
import { ButtonStore } from './ButtonStore';
import { deferred, FakeChannel } from '../../test/fakeChannel';

const b1: Button = { id: 'b1', profileId: 'A', name: 'One', color: '#111111', label: 'x' };
const b2: Button = { id: 'b2', profileId: 'A', name: 'Two' };
const q1: Button = { id: 'q1', profileId: 'B', name: 'Other' };

function setup() {
  const ch = new FakeChannel().answer('button:list', ({ profileId }) => ({
    success: true,
    buttons: profileId === 'A' ? [b1, b2] : profileId === 'B' ? [q1] : [b1, b2, q1],
  }));
  const store = new ButtonStore(new ButtonService(ch), ch);
  return { ch, store };
}

async function loaded(profileId?: string) {
  const s = setup();
  s.store.initialize();
  await vi.waitFor(() => expect(s.store.getLoading()).toBe(false));
  if (profileId) await s.store.loadButtons(profileId);
  return s;
}

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('button pushes', () => {
  const cases: { name: string; profile?: string; push: [string, unknown]; expected: string[] }[] = [
    { name: 'created for the loaded profile', profile: 'A', push: ['button:created', { button: { id: 'b3', profileId: 'A' } }], expected: ['b1', 'b2', 'b3'] },
    { name: 'created for another profile while one is loaded', profile: 'A', push: ['button:created', { button: { id: 'q2', profileId: 'B' } }], expected: ['b1', 'b2'] },
    { name: 'created with no profile loaded', push: ['button:created', { button: { id: 'q2', profileId: 'B' } }], expected: ['b1', 'b2', 'q1', 'q2'] },
    { name: 'created without a profile id', profile: 'A', push: ['button:created', { button: { id: 'n1' } }], expected: ['b1', 'b2', 'n1'] },
    { name: 'created with a known id', profile: 'A', push: ['button:created', { button: { ...b1, name: 'Dup' } }], expected: ['b1', 'b2'] },
    { name: 'deleted by buttonId', profile: 'A', push: ['button:deleted', { buttonId: 'b1' }], expected: ['b2'] },
    { name: 'deleted by button_id', profile: 'A', push: ['button:deleted', { button_id: 'b2' }], expected: ['b1'] },
  ];

  it.each(cases)('$name', async ({ profile, push, expected }) => {
    const { ch, store } = await loaded(profile);
    ch.push(...push);
    expect(store.getButtons().map((b) => b.id)).toEqual(expected);
  });

  it('"button:updated" replaces the whole record', async () => {
    const { ch, store } = await loaded('A');
    ch.push('button:updated', { button: { id: 'b1', profileId: 'A', name: 'New' } });
    expect(store.getButtonById('b1')).toEqual({ id: 'b1', profileId: 'A', name: 'New' });
  });

  it.each(['push first', 'ack first'])('an update of this client arriving as ack and push: %s', async (order) => {
    const { ch, store } = await loaded('A');
    const updated = { ...b1, name: 'Renamed' };
    const ack = deferred<{ success: boolean; button: Button }>();
    ch.answer('button:update', () => ack.promise);
    const pending = store.updateButton('b1', { name: 'Renamed' });
    if (order === 'push first') ch.push('button:updated', { button: updated });
    ack.resolve({ success: true, button: updated });
    await pending;
    if (order === 'ack first') ch.push('button:updated', { button: updated });
    expect(store.getButtons()).toEqual([updated, b2]);
    expect(ch.sent.at(-1)?.payload).toEqual({ buttonId: 'b1', name: 'Renamed' });
  });

  it('a created button arriving as ack and push is held once', async () => {
    const { ch, store } = await loaded('A');
    const b3 = { id: 'b3', profileId: 'A', name: 'Three' };
    ch.answer('button:create', (payload) => {
      ch.push('button:created', { button: b3 });
      return { success: true, button: b3, echoed: payload };
    });
    await store.createButton({ name: 'Three' });
    expect(store.getButtons().map((b) => b.id)).toEqual(['b1', 'b2', 'b3']);
    expect(ch.sent.at(-1)?.payload).toEqual({ name: 'Three', profileId: 'A' });
  });
});

describe('loading the library', () => {
  it('the first load asks for no particular profile', async () => {
    const { ch } = await loaded();
    expect(ch.sent[0]).toEqual({ event: 'button:list', payload: {} });
  });

  it('drops an answer for a profile that is no longer the loaded one', async () => {
    const { ch, store } = setup();
    const forA = deferred<{ success: boolean; buttons: Button[] }>();
    ch.answer('button:list', ({ profileId }) => (profileId === 'A' ? forA.promise : { success: true, buttons: [q1] }));
    const loadA = store.loadButtons('A');
    await store.loadButtons('B');
    forA.resolve({ success: true, buttons: [b1, b2] });
    expect(await loadA).toEqual([]);
    expect(store.getButtons()).toEqual([q1]);
  });

  it("a failed load for another profile leaves none of the previous profile's buttons", async () => {
    const { ch, store } = await loaded('A');
    ch.answer('button:list', { success: false });
    expect(await store.loadButtons('B')).toEqual([]);
    expect(store.getButtons()).toEqual([]);
    expect(store.getError()).toBe('Failed to list buttons');
  });
});

describe('failures', () => {
  it.each([
    ['createButton', 'button:create', (s: ButtonStore) => s.createButton({}), 'Failed to create button'],
    ['updateButton', 'button:update', (s: ButtonStore) => s.updateButton('b1', {}), 'Failed to update button'],
    ['deleteButton', 'button:delete', (s: ButtonStore) => s.deleteButton('b1'), 'Failed to delete button'],
  ] as const)('%s refused without a reason', async (_n, event, call, text) => {
    const { ch, store } = await loaded('A');
    ch.answer(event, { success: false });
    await expect(call(store)).rejects.toThrow(text);
    expect(store.getError()).toBe(text);
    expect(store.getButtons()).toEqual([b1, b2]);
  });

  it('a failed command test is passed on without an error text', async () => {
    const { ch, store } = await loaded('A');
    ch.answer('command:test', { success: false, error: 'OBS is not connected' });
    await expect(store.testCommand('obs_action', {})).rejects.toThrow('OBS is not connected');
    expect(store.getError()).toBeNull();
    ch.answer('command:test', { success: true });
    expect(await store.testCommand('key_binding', { keyCombo: 'F1' })).toEqual({});
  });
});
