import { buttonStore, type ButtonStore } from './ButtonStore';
import { deviceStore, type DeviceStore } from './DeviceStore';
import { gameStateStore, type GameStateStore } from './GameStateStore';
import { integrationStatusStore, type IntegrationStatusStore } from './IntegrationStatusStore';
import { pageStore, type PageStore } from './PageStore';
import { profileStore, type ProfileStore } from './ProfileStore';
import { repoStore, type RepoStore } from './RepoStore';
import { settingsStore, type SettingsStore } from './SettingsStore';

export interface StartupStep {
  name: string;
  errorLine: string;
  run: () => unknown;
  /** How a failure that arrives later (a rejected promise) is reported; defaults to the error line. */
  onLateFailure?: (err: unknown) => void;
}

/** Runs each step in order, each in its own guard; a failure never stops the steps after it. */
export function runStartupSteps(steps: StartupStep[]): void {
  for (const step of steps) {
    console.info(step.name);
    const late = step.onLateFailure ?? ((err: unknown) => console.error(step.errorLine, err));
    try {
      const result = step.run();
      if (result && typeof (result as Promise<unknown>).then === 'function') {
        (result as Promise<unknown>).then(undefined, late);
      }
    } catch (err) {
      console.error(step.errorLine, err);
    }
  }
}

/** The shared stores, by the names the rest of the UI knows them by. */
export interface Stores {
  settingsStore: Pick<SettingsStore, 'initialize'>;
  deviceStore: Pick<DeviceStore, 'initialize'>;
  profileStore: Pick<ProfileStore, 'initialize'>;
  pageStore: Pick<PageStore, 'initialize'>;
  buttonStore: Pick<ButtonStore, 'initialize'>;
  gameStateStore: Pick<GameStateStore, 'initialize'>;
  repoStore: Pick<RepoStore, 'restore' | 'loadRepos'>;
  integrationStatusStore: Pick<IntegrationStatusStore, 'start'>;
}

export const sharedStores: Stores = {
  settingsStore,
  deviceStore,
  profileStore,
  pageStore,
  buttonStore,
  gameStateStore,
  repoStore,
  integrationStatusStore,
};

/**
 * Starts the stores: nothing in them runs before this. The integration status
 * store comes first and unannounced (its states arrive on their own); then the
 * steps in their fixed order. The requests they start are not awaited.
 */
export function initStores(stores: Stores = sharedStores): void {
  try {
    stores.integrationStatusStore.start();
  } catch (err) {
    console.error('Error initializing integration status store:', err);
  }
  runStartupSteps([
    { name: 'Initializing settings store', errorLine: 'Error initializing settings store:', run: () => stores.settingsStore.initialize() },
    { name: 'Initializing device store', errorLine: 'Error initializing device store:', run: () => stores.deviceStore.initialize() },
    { name: 'Initializing profile store', errorLine: 'Error initializing profile store:', run: () => stores.profileStore.initialize() },
    { name: 'Initializing page store', errorLine: 'Error initializing page store:', run: () => stores.pageStore.initialize() },
    { name: 'Initializing button store', errorLine: 'Error initializing button store:', run: () => stores.buttonStore.initialize() },
    {
      name: 'Initializing game state store',
      errorLine: 'Error initializing game state store:',
      run: () => stores.gameStateStore.initialize(),
    },
    {
      name: 'Initializing repo store',
      errorLine: 'Error initializing repo store:',
      // The local mirror first, so the list shows before the backend answers.
      run: () => {
        stores.repoStore.restore();
        return stores.repoStore.loadRepos();
      },
      onLateFailure: (err) => console.warn('repoStore.loadRepos() failed on init:', err),
    },
  ]);
}
