// What the action forms are told, from the stores: connection states, settings
// lists and the profile's other pages, read afresh at every draw.
import { useStores } from '../../wiring/stores';
import { useStoreVersion } from '../../wiring/useStore';
import type { FormSources } from './dispatchTable';

export function useFormSources(githubAuthenticated: boolean): FormSources {
  const { settingsStore, pageStore, integrationStatusStore } = useStores();
  useStoreVersion(settingsStore);
  useStoreVersion(pageStore);
  useStoreVersion(integrationStatusStore);
  const active = pageStore.getActivePage();
  return {
    isConnected: (key) => integrationStatusStore.isConnected(key),
    getSetting: (key) => settingsStore.getSetting(key),
    githubAuthenticated,
    pages: pageStore.getPages().filter((p) => p.id !== active?.id),
  };
}
