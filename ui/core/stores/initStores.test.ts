import { beforeEach, describe, expect, it, vi } from 'vitest';

const calls = vi.hoisted(() => [] as string[]);
const failures = vi.hoisted(() => ({ device: false as false | 'throw', repo: false as false | 'reject' }));

vi.mock('./IntegrationStatusStore', () => ({}));
vi.mock('./SettingsStore', () => ({ settingsStore: { initialize: () => calls.push('settings') } }));
vi.mock('./DeviceStore', () => ({
  deviceStore: {
    initialize: () => {
      calls.push('devices');
      if (failures.device) throw new Error('device boom');
    },
  },
}));
vi.mock('./ProfileStore', () => ({ profileStore: { initialize: () => calls.push('profiles') } }));
vi.mock('./PageStore', () => ({ pageStore: { initialize: () => calls.push('pages') } }));
vi.mock('./ButtonStore', () => ({ buttonStore: { initialize: () => calls.push('buttons') } }));
vi.mock('./GameStateStore', () => ({ gameStateStore: { initialize: () => calls.push('game state') } }));
vi.mock('./RepoStore', () => ({
  repoStore: {
    loadRepos: () => {
      calls.push('repositories');
      return failures.repo ? Promise.reject(new Error('repo boom')) : Promise.resolve();
    },
  },
}));

import { initStores } from './initStores';

const ORDER = ['settings', 'devices', 'profiles', 'pages', 'buttons', 'game state', 'repositories'];

beforeEach(() => {
  calls.length = 0;
  failures.device = false;
  failures.repo = false;
  vi.restoreAllMocks();
  vi.spyOn(console, 'info').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

describe('initStores', () => {
  it('starts the stores in order, announcing each', () => {
    initStores();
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
    failures.device = 'throw';
    initStores();
    expect(calls).toEqual(ORDER);
    expect(console.error).toHaveBeenCalledWith('Error initializing device store:', expect.objectContaining({ message: 'device boom' }));
  });

  it('a repository load that fails later is a warning', async () => {
    failures.repo = 'reject';
    initStores();
    await vi.waitFor(() =>
      expect(console.warn).toHaveBeenCalledWith('repoStore.loadRepos() failed on init:', expect.objectContaining({ message: 'repo boom' })),
    );
    expect(console.error).not.toHaveBeenCalled();
  });
});
