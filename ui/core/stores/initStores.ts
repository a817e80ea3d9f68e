import { buttonStore } from './ButtonStore';
import { deviceStore } from './DeviceStore';
import { gameStateStore } from './GameStateStore';
// Not a step: the integration status store starts itself when first loaded.
import './IntegrationStatusStore';
import { pageStore } from './PageStore';
import { profileStore } from './ProfileStore';
import { repoStore } from './RepoStore';
import { settingsStore } from './SettingsStore';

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

/** Starts the shared stores in their fixed order; the requests they start are not awaited. */
export function initStores(): void {
  runStartupSteps([
    { name: 'Initializing settings store', errorLine: 'Error initializing settings store:', run: () => settingsStore.initialize() },
    { name: 'Initializing device store', errorLine: 'Error initializing device store:', run: () => deviceStore.initialize() },
    { name: 'Initializing profile store', errorLine: 'Error initializing profile store:', run: () => profileStore.initialize() },
    { name: 'Initializing page store', errorLine: 'Error initializing page store:', run: () => pageStore.initialize() },
    { name: 'Initializing button store', errorLine: 'Error initializing button store:', run: () => buttonStore.initialize() },
    { name: 'Initializing game state store', errorLine: 'Error initializing game state store:', run: () => gameStateStore.initialize() },
    {
      name: 'Initializing repo store',
      errorLine: 'Error initializing repo store:',
      run: () => repoStore.loadRepos(),
      onLateFailure: (err) => console.warn('repoStore.loadRepos() failed on init:', err),
    },
  ]);
}
