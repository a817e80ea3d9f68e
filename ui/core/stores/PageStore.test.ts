import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { Page } from '../records/Page';
import { PageService } from '../services/PageService';
import { deferred, FakeChannel } from '../../test/fakeChannel';
import { PageStore } from './PageStore';

const btn = { id: 'b1', name: 'Go' };
const P1: Page = { id: 'p1', profileId: 'A', name: 'Main', tags: ['game'], buttons: [], layout: { rows: 4, columns: 6 } };
const P2: Page = { id: 'p2', profileId: 'A', name: 'Chat', tags: ['chat', 'game'] };
const Q1: Page = { id: 'q1', profileId: 'B', name: 'Other' };

function setup() {
  const ch = new FakeChannel().answer('page:list', ({ profileId }) => ({
    success: true,
    pages: profileId === 'A' ? [P1, P2] : [Q1],
  }));
  const store = new PageStore(new PageService(ch), ch);
  store.initialize();
  return { ch, store };
}

async function loaded() {
  const s = setup();
  await s.store.loadPages('A');
  return s;
}

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('page pushes', () => {
  const cases: { name: string; push: [string, unknown]; expected: Page[] }[] = [
    { name: 'created for the loaded profile is appended', push: ['page:created', { page: { id: 'p3', profileId: 'A' } }], expected: [P1, P2, { id: 'p3', profileId: 'A' }] },
    { name: 'created for another profile is not added', push: ['page:created', { page: { id: 'q2', profileId: 'B' } }], expected: [P1, P2] },
    { name: 'created with a known id adds nothing', push: ['page:created', { page: { ...P1, name: 'Dup' } }], expected: [P1, P2] },
    {
      name: 'updated replaces the whole record',
      push: ['page:updated', { page: { id: 'p1', profileId: 'A', name: 'New' } }],
      expected: [{ id: 'p1', profileId: 'A', name: 'New' }, P2],
    },
    { name: 'updated for an unknown page adds nothing', push: ['page:updated', { page: { id: 'zz', profileId: 'A' } }], expected: [P1, P2] },
    { name: 'deleted by pageId', push: ['page:deleted', { pageId: 'p1' }], expected: [P2] },
    { name: 'deleted by page_id', push: ['page:deleted', { page_id: 'p2' }], expected: [P1] },
  ];

  it.each(cases)('$name', async ({ push, expected }) => {
    const { ch, store } = await loaded();
    ch.push(...push);
    expect(store.getPages()).toEqual(expected);
  });

  it('"page:updated" and "page:deleted" follow the active page', async () => {
    const { ch, store } = await loaded();
    ch.answer('page:get', { success: true, page: P1 });
    await store.setActivePage('p1');
    ch.push('page:updated', { page: { id: 'p1', profileId: 'A', name: 'Only' } });
    expect(store.getActivePage()).toEqual({ id: 'p1', profileId: 'A', name: 'Only' });
    ch.push('page:deleted', { page_id: 'p1' });
    expect(store.getActivePage()).toBeNull();
  });

  it.each([
    ['game', { pageId: 'p1', contextTag: 'game' }],
    ['chat', { pageId: 'p2', contextTag: 'chat' }],
    ['none', null],
    [undefined, null],
  ])('"context:switch" with tag %s', async (tag, expected) => {
    const { ch, store } = await loaded();
    ch.push('context:switch', { contextTag: tag });
    expect(store.consumeContextSwitch()).toEqual(expected);
    expect(store.consumeContextSwitch()).toBeNull();
  });

  it('a page created by this client and pushed as well is held once, in either order', async () => {
    for (const order of ['push first', 'ack first']) {
      const { ch, store } = await loaded();
      const P3 = { id: 'p3', profileId: 'A' };
      const ack = deferred<{ success: boolean; page: Page }>();
      ch.answer('page:create', () => ack.promise);
      const pending = store.createPage({ profileId: 'A', name: 'x' });
      if (order === 'push first') ch.push('page:created', { page: P3 });
      ack.resolve({ success: true, page: P3 });
      await pending;
      if (order === 'ack first') ch.push('page:created', { page: P3 });
      expect(store.getPages().map((p) => p.id)).toEqual(['p1', 'p2', 'p3']);
    }
  });
});

describe('loading pages', () => {
  it('drops an answer for a profile that is no longer the loaded one', async () => {
    const { ch, store } = setup();
    const forA = deferred<{ success: boolean; pages: Page[] }>();
    ch.answer('page:list', ({ profileId }) => (profileId === 'A' ? forA.promise : { success: true, pages: [Q1] }));
    const loadA = store.loadPages('A');
    await store.loadPages('B');
    forA.resolve({ success: true, pages: [P1, P2] });
    expect(await loadA).toEqual([]);
    expect(store.activeProfileId).toBe('B');
    expect(store.getPages()).toEqual([Q1]);
    expect(store.getLoading()).toBe(false);
  });

  it('a failed load for another profile leaves none of the previous pages', async () => {
    const { ch, store } = await loaded();
    ch.answer('page:list', { success: false, error: 'Profile not found' });
    expect(await store.loadPages('B')).toEqual([]);
    expect(store.getPages()).toEqual([]);
    expect(store.getError()).toBe('Profile not found');
    expect(store.getLoading()).toBe(false);
  });

  it('a failed reload of the same profile keeps its pages', async () => {
    const { ch, store } = await loaded();
    ch.answer('page:list', { success: false });
    await store.loadPages('A');
    expect(store.getPages()).toEqual([P1, P2]);
    expect(store.getError()).toBe('Failed to list pages');
  });

  it('a failed page open keeps the active page', async () => {
    const { ch, store } = await loaded();
    ch.answer('page:get', { success: true, page: P1 });
    await store.setActivePage('p1');
    ch.answer('page:get', { success: false });
    expect(await store.setActivePage('p2')).toBeNull();
    expect(store.getActivePage()).toBe(P1);
    expect(store.getError()).toBe('Failed to get page');
    expect(store.getLoading()).toBe(false);
  });
});

describe('placements of the active page', () => {
  it.each([
    ['addButtonToPage', (s: PageStore) => s.addButtonToPage({ button: btn, position: { x: 0, y: 0 }, size: { width: 10, height: 10 } })],
    ['updateButtonOnPage', (s: PageStore) => s.updateButtonOnPage('pl1', { position: { x: 1, y: 1 } })],
    ['removeButtonFromPage', (s: PageStore) => s.removeButtonFromPage('pl1')],
  ])('%s without an active page fails with "No active page" and sends nothing', async (_name, call) => {
    const { ch, store } = await loaded();
    const before = ch.sent.length;
    await expect(call(store)).rejects.toThrow('No active page');
    expect(ch.sent.length).toBe(before);
  });

  it('the returned page becomes the active page and its list entry', async () => {
    const { ch, store } = await loaded();
    ch.answer('page:get', { success: true, page: P1 });
    await store.setActivePage('p1');
    const placed = { ...P1, buttons: [{ id: 'pl1', button: btn, position: { x: 5, y: 5 }, size: { width: 10, height: 10 } }] };
    ch.answer('page:addButton', { success: true, page: placed });
    await store.addButtonToPage({ button: btn, position: { x: 5, y: 5 }, size: { width: 10, height: 10 } });
    expect(ch.sent.at(-1)?.payload).toEqual({ pageId: 'p1', button: btn, position: { x: 5, y: 5 }, size: { width: 10, height: 10 } });
    expect(store.getActivePage()).toBe(placed);
    expect(store.getPages()[0]).toBe(placed);
  });

  it('a refused placement change sets the fallback error text', async () => {
    const { ch, store } = await loaded();
    ch.answer('page:get', { success: true, page: P1 });
    await store.setActivePage('p1');
    ch.answer('page:removeButton', { success: false });
    await expect(store.removeButtonFromPage('pl1')).rejects.toThrow('Failed to remove button from page');
    expect(store.getError()).toBe('Failed to remove button from page');
  });
});

describe('pinned-button requests', () => {
  const ops = [
    ['unpinFromPage', 'page:unpinFromPage', (s: PageStore) => s.unpinFromPage('p1', 'b1'), 'Failed to unpin button from page'],
    ['setPinnedOverride', 'page:setPinnedOverride', (s: PageStore) => s.setPinnedOverride('p1', 'b1', { size: { width: 20, height: 20 } }), 'Failed to set pinned override'],
    ['resetPinnedOverride', 'page:resetPinnedOverride', (s: PageStore) => s.resetPinnedOverride('p1', 'b1'), 'Failed to reset pinned override'],
  ] as const;

  it.each(ops)('%s applies the returned page', async (_name, event, call) => {
    const { ch, store } = await loaded();
    const changed = { ...P1, unpinnedButtonIds: ['b1'] };
    ch.answer(event, { page: changed });
    expect(await call(store)).toBe(changed);
    expect(store.getPages()[0]).toBe(changed);
    expect(ch.sent.at(-1)?.payload).toMatchObject({ pageId: 'p1', buttonId: 'b1' });
  });

  it.each(ops)('%s refused without a reason fails and changes nothing', async (_name, event, call, text) => {
    const { ch, store } = await loaded();
    ch.answer(event, { success: false, page: { ...P1, name: 'should not land' } });
    await expect(call(store)).rejects.toThrow(text);
    expect(store.getPages()).toEqual([P1, P2]);
    expect(store.getError()).toBeNull();
  });
});
