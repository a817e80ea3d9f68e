import { beforeEach, describe, expect, it } from 'vitest';
import type { Repo } from '../records/Repo';
import { FakeChannel } from '../../test/fakeChannel';
import { ACTIVE_REPO_KEY, REPOS_KEY, RepoStore } from './RepoStore';

const r1: Repo = { id: 'r1', label: 'Site', path: '/src/site' };
const r2: Repo = { id: 'r2', label: 'Bot', path: '/src/bot', githubSlug: 'me/bot' };

function setup(stored?: { repos?: string; active?: string }) {
  if (stored?.repos !== undefined) localStorage.setItem(REPOS_KEY, stored.repos);
  if (stored?.active !== undefined) localStorage.setItem(ACTIVE_REPO_KEY, stored.active);
  const ch = new FakeChannel();
  const store = new RepoStore(ch);
  store.restore();
  return { ch, store };
}

function mirror() {
  return { repos: JSON.parse(localStorage.getItem(REPOS_KEY)!), active: JSON.parse(localStorage.getItem(ACTIVE_REPO_KEY)!) };
}

beforeEach(() => localStorage.clear());

describe('repositories', () => {
  it('starts from the local mirror and ignores an unreadable one', () => {
    expect(setup({ repos: JSON.stringify([r1]), active: '"r1"' }).store.getActiveRepo()).toEqual(r1);
    localStorage.clear();
    const { store } = setup({ repos: '{not json', active: 'nope' });
    expect(store.getRepos()).toEqual([]);
    expect(store.getActiveRepoId()).toBeNull();
  });

  it.each([
    ['with no activeRepoId field keeps the stored one', { success: true, repos: [r1, r2] }, 'r2'],
    ['with activeRepoId null clears it', { success: true, repos: [r1, r2], activeRepoId: null }, null],
    ['with activeRepoId takes it', { success: true, repos: [r1, r2], activeRepoId: 'r1' }, 'r1'],
  ])('a list answer %s', async (_name, ack, active) => {
    const { ch, store } = setup({ active: '"r2"' });
    ch.answer('repos:list', ack);
    await store.loadRepos();
    expect(store.getRepos()).toEqual([r1, r2]);
    expect(store.getActiveRepoId()).toBe(active);
    expect(mirror()).toEqual({ repos: [r1, r2], active });
  });

  it('adding the first repository makes it active; a second does not take over', async () => {
    const { ch, store } = setup();
    ch.answer('repos:add', ({ label, path }) => ({ success: true, repo: { id: label === 'Site' ? 'r1' : 'r2', label, path } }));
    await store.addRepo({ label: 'Site', path: '/src/site' });
    await store.addRepo({ label: 'Bot', path: '/src/bot' });
    expect(store.getRepos().map((r) => r.id)).toEqual(['r1', 'r2']);
    expect(store.getActiveRepoId()).toBe('r1');
  });

  it('removing the active repository activates the first remaining one, then none', async () => {
    const { ch, store } = setup({ repos: JSON.stringify([r1, r2]), active: '"r1"' });
    ch.answer('repos:remove', { success: true });
    await store.removeRepo('r1');
    expect(store.getActiveRepoId()).toBe('r2');
    await store.removeRepo('r2');
    expect(store.getActiveRepoId()).toBeNull();
    expect(mirror()).toEqual({ repos: [], active: null });
  });

  const refusals = [
    ['loadRepos', 'repos:list', (s: RepoStore) => s.loadRepos(), 'Failed to load repositories.'],
    ['addRepo', 'repos:add', (s: RepoStore) => s.addRepo({ label: 'X', path: '/x' }), 'Failed to add repository.'],
    ['removeRepo', 'repos:remove', (s: RepoStore) => s.removeRepo('r1'), 'Failed to remove repository.'],
    ['setActiveRepo', 'repos:set-active', (s: RepoStore) => s.setActiveRepo('r2'), 'Failed to set active repository.'],
  ] as const;

  it.each(refusals)('%s refused without a reason fails and changes nothing', async (_name, event, call, text) => {
    const { ch, store } = setup({ repos: JSON.stringify([r1, r2]), active: '"r1"' });
    ch.answer(event, { success: false, repos: [], repo: { id: 'r9', label: 'Z', path: '/z' } });
    await expect(call(store)).rejects.toThrow(text);
    expect(store.getRepos()).toEqual([r1, r2]);
    expect(store.getActiveRepoId()).toBe('r1');
  });

  it.each(refusals)('%s passes the backend text on', async (_name, event, call) => {
    const { ch, store } = setup({ repos: JSON.stringify([r1, r2]), active: '"r1"' });
    ch.answer(event, { success: false, error: 'Path does not exist' });
    await expect(call(store)).rejects.toThrow('Path does not exist');
    expect(store.getRepos()).toEqual([r1, r2]);
  });
});
