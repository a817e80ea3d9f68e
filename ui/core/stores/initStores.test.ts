import { beforeEach, describe, expect, it, vi } from 'vitest';
import { initStores, type Stores } from './initStores';

const ORDER = ['integration status', 'settings', 'devices', 'profiles', 'pages', 'buttons', 'game state', 'repo mirror', 'repositories'];

function fakeStores(failures: { device?: boolean; repo?: boolean } = {}) {
  const calls: string[] = [];
  const stores: Stores = {
    integrationStatusStore: { start: () => void calls.push('integration status') },
    settingsStore: { initialize: () => void calls.push('settings') },
    deviceStore: {
      initialize: () => {
        calls.push('devices');
        if (failures.device) throw new Error('device boom');
      },
    },
    profileStore: { initialize: () => void calls.push('profiles') },
    pageStore: { initialize: () => void calls.push('pages') },
    buttonStore: { initialize: () => void calls.push('buttons') },
    gameStateStore: { initialize: () => void calls.push('game state') },
    repoStore: {
      restore: () => void calls.push('repo mirror'),
      loadRepos: () => {
        calls.push('repositories');
        return failures.repo ? Promise.reject(new Error('repo boom')) : Promise.resolve();
      },
    },
  };
  return { stores, calls };
}

beforeEach(() => {
  vi.restoreAllMocks();
  vi.spyOn(console, 'info').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

describe('initStores', () => {
  it('starts the stores in order, announcing each', () => {
    const { stores, calls } = fakeStores();
    initStores(stores);
    expect(calls).toEqual(ORDER);
    expect(vi.mocked(console.info).mock.calls.map((c) => c[0])).toEqual([
      'Initializing settings store',
      'Initializing device store',
      'Initializing profile store',
      'Initializing page store',
      'Initializing button store',
      'Initializing game state store',
      'Initializing repo store',
    ]);
  });

  it('a step that throws is logged and the later steps still run', () => {
    const { stores, calls } = fakeStores({ device: true });
    initStores(stores);
    expect(calls).toEqual(ORDER);
    expect(console.error).toHaveBeenCalledWith('Error initializing device store:', expect.objectContaining({ message: 'device boom' }));
  });

  it('a repository load that fails later is a warning', async () => {
    const { stores } = fakeStores({ repo: true });
    initStores(stores);
    await vi.waitFor(() =>
      expect(console.warn).toHaveBeenCalledWith('repoStore.loadRepos() failed on init:', expect.objectContaining({ message: 'repo boom' })),
    );
    expect(console.error).not.toHaveBeenCalled();
  });
});
