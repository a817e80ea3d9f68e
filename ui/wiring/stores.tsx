// The stores as views reach them: the shared instances by default, or the ones
// a test hands in through StoresProvider.
import { createContext, useContext, type ReactNode } from 'react';
import { buttonStore, type ButtonStore } from '../core/stores/ButtonStore';
import { deviceStore, type DeviceStore } from '../core/stores/DeviceStore';
import { gameStateStore, type GameStateStore } from '../core/stores/GameStateStore';
import { integrationStatusStore, type IntegrationStatusStore } from '../core/stores/IntegrationStatusStore';
import { pageStore, type PageStore } from '../core/stores/PageStore';
import { profileStore, type ProfileStore } from '../core/stores/ProfileStore';
import { repoStore, type RepoStore } from '../core/stores/RepoStore';
import { settingsStore, type SettingsStore } from '../core/stores/SettingsStore';

export interface AppStores {
  settingsStore: SettingsStore;
  deviceStore: DeviceStore;
  profileStore: ProfileStore;
  pageStore: PageStore;
  buttonStore: ButtonStore;
  integrationStatusStore: IntegrationStatusStore;
  gameStateStore: GameStateStore;
  repoStore: RepoStore;
}

export const SHARED_STORES: AppStores = {
  settingsStore,
  deviceStore,
  profileStore,
  pageStore,
  buttonStore,
  integrationStatusStore,
  gameStateStore,
  repoStore,
};

const StoresContext = createContext<AppStores>(SHARED_STORES);

export function StoresProvider({ stores, children }: { stores: AppStores; children: ReactNode }) {
  return <StoresContext.Provider value={stores}>{children}</StoresContext.Provider>;
}

export function useStores(): AppStores {
  return useContext(StoresContext);
}
