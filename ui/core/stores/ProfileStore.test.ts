import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { Profile } from '../records/Profile';
import { ProfileService } from '../services/ProfileService';
import { deferred, FakeChannel } from '../../test/fakeChannel';
import { BACK_STACK_LIMIT, ProfileStore } from './ProfileStore';

const A: Profile = { id: 'a', name: 'Stream', pages: ['p1'], color: '#111111' };
const B: Profile = { id: 'b', name: 'Work' };
const C: Profile = { id: 'c', name: 'Games' };

async function setup(profiles: Profile[] = [A, B, C]) {
  const ch = new FakeChannel().answer('profile:list', { success: true, profiles });
  const store = new ProfileStore(new ProfileService(ch), ch);
  store.initialize();
  await vi.waitFor(() => expect(store.getLoading()).toBe(false));
  return { ch, store };
}

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('profile pushes', () => {
  const cases: {
    name: string;
    push: [string, unknown];
    active?: string;
    expected: Profile[];
    activeAfter?: string | null;
    emits: boolean;
  }[] = [
    { name: 'created with a new id is appended', push: ['profile:created', { profile: { id: 'd' } }], expected: [A, B, C, { id: 'd' }], emits: true },
    { name: 'created with a known id adds nothing', push: ['profile:created', { profile: { id: 'b', name: 'Other' } }], expected: [A, B, C], emits: false },
    {
      name: 'updated lays the pushed fields over the entry',
      push: ['profile:updated', { profile: { id: 'a', name: 'Renamed' } }],
      expected: [{ ...A, name: 'Renamed' }, B, C],
      emits: true,
    },
    { name: 'updated for an unknown profile adds nothing', push: ['profile:updated', { profile: { id: 'z', name: 'Z' } }], expected: [A, B, C], emits: true },
    { name: 'deleted by profileId', push: ['profile:deleted', { profileId: 'b' }], expected: [A, C], emits: true },
    { name: 'deleted by profile_id', push: ['profile:deleted', { profile_id: 'b' }], expected: [A, C], emits: true },
    {
      name: 'deleting the active profile activates the first remaining one',
      push: ['profile:deleted', { profile_id: 'b' }],
      active: 'b',
      expected: [A, C],
      activeAfter: 'a',
      emits: true,
    },
    { name: 'deleted without an id changes nothing', push: ['profile:deleted', {}], expected: [A, B, C], emits: false },
    { name: 'reordered with a list replaces the list', push: ['profile:reordered', { profiles: [C, A, B] }], expected: [C, A, B], emits: true },
    { name: 'reordered without a list is ignored', push: ['profile:reordered', { profiles: 'x' }], expected: [A, B, C], emits: false },
  ];

  it.each(cases)('$name', async ({ push, active, expected, activeAfter, emits }) => {
    const { ch, store } = await setup();
    if (active) store.setActiveProfile(active);
    let changes = 0;
    store.addChangeListener(() => changes++);
    ch.push(...push);
    expect(store.getProfiles()).toEqual(expected);
    if (activeAfter !== undefined) expect(store.activeProfile).toBe(activeAfter);
    expect(changes > 0).toBe(emits);
  });

  it('deleting the last profile leaves none active', async () => {
    const { ch, store } = await setup([A]);
    store.setActiveProfile('a');
    ch.push('profile:deleted', { profileId: 'a' });
    expect(store.getProfiles()).toEqual([]);
    expect(store.activeProfile).toBeNull();
    expect(store.getActiveProfile()).toBeNull();
  });
});

describe('the same change as acknowledgement and push', () => {
  it.each(['push first', 'ack first'])('create: %s gives one profile', async (order) => {
    const { ch, store } = await setup();
    const D = { id: 'd', name: 'New' };
    const ack = deferred<{ success: boolean; profile: Profile }>();
    ch.answer('profile:create', () => ack.promise);
    const pending = store.createProfile({ name: 'New' });
    if (order === 'push first') {
      ch.push('profile:created', { profile: D });
      ack.resolve({ success: true, profile: D });
      await pending;
    } else {
      ack.resolve({ success: true, profile: D });
      await pending;
      ch.push('profile:created', { profile: D });
    }
    expect(store.getProfiles().filter((p) => p.id === 'd')).toHaveLength(1);
  });

  it.each(['push first', 'ack first'])('delete: %s removes it once and keeps the rest', async (order) => {
    const { ch, store } = await setup();
    ch.answer('profile:delete', { success: true });
    if (order === 'push first') ch.push('profile:deleted', { profileId: 'a' });
    await store.deleteProfile('a');
    if (order === 'ack first') ch.push('profile:deleted', { profile_id: 'a' });
    expect(store.getProfiles()).toEqual([B, C]);
  });

  it('update: the acknowledgement replaces the record, a later partial push merges into it', async () => {
    const { ch, store } = await setup();
    ch.answer('profile:update', ({ profileId, name }) => ({ success: true, profile: { id: profileId, name } }));
    await store.updateProfile('a', { name: 'Mine' });
    expect(store.getProfileById('a')).toEqual({ id: 'a', name: 'Mine' });
    ch.push('profile:updated', { profile: { id: 'a', color: '#222222' } });
    expect(store.getProfileById('a')).toEqual({ id: 'a', name: 'Mine', color: '#222222' });
    expect(ch.sent.at(-1)).toEqual({ event: 'profile:update', payload: { profileId: 'a', name: 'Mine' } });
  });
});

describe('active profile and back stack', () => {
  it(`keeps the newest ${BACK_STACK_LIMIT} ids`, async () => {
    const { store } = await setup();
    store.setActiveProfile('p0');
    for (let i = 1; i <= 51; i++) store.setActiveProfile(`p${i}`);
    expect(store.backStack).toHaveLength(50);
    expect(store.backStack[0]).toBe('p1');
    expect(store.backStack.at(-1)).toBe('p50');
  });

  it('does not stack a switch to the profile already active', async () => {
    const { store } = await setup();
    store.setActiveProfile('a');
    store.setActiveProfile('a');
    store.setActiveProfile('b');
    expect(store.backStack).toEqual(['a']);
  });

  it('"profile:back" walks the stack and does nothing once it is empty', async () => {
    const { ch, store } = await setup();
    ch.push('profile:switch', { profileId: 'a' });
    ch.push('profile:switch', { profileId: 'b' });
    ch.push('profile:back');
    expect(store.activeProfile).toBe('a');
    let changes = 0;
    store.addChangeListener(() => changes++);
    ch.push('profile:back');
    expect(store.activeProfile).toBe('a');
    expect(store.popActiveProfile()).toBeNull();
    expect(changes).toBe(0);
  });

  it('"profile:switch" with a page leaves that page pending exactly once', async () => {
    const { ch, store } = await setup();
    ch.push('profile:switch', { profileId: 'b', pageId: 'p9' });
    expect(store.activeProfile).toBe('b');
    expect(store.consumePendingPageNavigation()).toBe('p9');
    expect(store.consumePendingPageNavigation()).toBeNull();
    ch.push('profile:switch', { pageId: 'p1' });
    expect(store.activeProfile).toBe('b');
    expect(store.consumePendingPageNavigation()).toBeNull();
  });
});

describe('failures', () => {
  it.each([
    ['without a reason', { success: false }, 'Failed to list profiles'],
    ['with the backend text', { success: false, error: 'Records unreadable' }, 'Records unreadable'],
  ])('a failed list load %s leaves an empty list and its error text', async (_name, ack, text) => {
    const ch = new FakeChannel().answer('profile:list', ack);
    const store = new ProfileStore(new ProfileService(ch), ch);
    expect(await store.loadProfiles()).toEqual([]);
    expect(store.getProfiles()).toEqual([]);
    expect(store.getError()).toBe(text);
    expect(store.getLoading()).toBe(false);
    ch.answer('profile:list', { success: true, profiles: [{ id: 'a' }] });
    await store.loadProfiles();
    expect(store.getError()).toBeNull();
  });

  it.each([
    ['the backend text', { success: false, error: 'Name taken' }, 'Name taken'],
    ['the fallback text', { success: false }, 'Failed to create profile'],
  ])('a refused create fails with %s', async (_name, ack, text) => {
    const { ch, store } = await setup();
    ch.answer('profile:create', ack);
    await expect(store.createProfile({ name: 'x' })).rejects.toThrow(text);
    expect(store.getError()).toBe(text);
    expect(store.getLoading()).toBe(false);
    expect(store.getProfiles()).toEqual([A, B, C]);
  });
});
