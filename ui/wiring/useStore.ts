// Views read stores through this hook: it re-renders on every "change" and
// hands back a value that stays the same object until the store changes again.
import { useCallback, useMemo, useSyncExternalStore, type DependencyList } from 'react';

export interface ObservableStore {
  addChangeListener(listener: () => void): () => void;
  /** Grows with every "change"; StoreBase provides it. */
  getVersion(): number;
}

/** The store's change count; re-renders the caller on every "change". */
export function useStoreVersion(store: ObservableStore): number {
  const subscribe = useCallback((onChange: () => void) => store.addChangeListener(onChange), [store]);
  const getSnapshot = useCallback(() => store.getVersion(), [store]);
  return useSyncExternalStore(subscribe, getSnapshot, getSnapshot);
}

/**
 * Reads a value from a store: `useStore(settingsStore, (s) => s.getSettings())`.
 * The selector runs again only after a change or when one of deps changes
 * (pass the props the selector reads, e.g. `[buttonId]`).
 */
export function useStore<S extends ObservableStore, T>(store: S, select: (store: S) => T, deps: DependencyList = []): T {
  const version = useStoreVersion(store);
  // The selector itself is left out on purpose: callers pass it inline. The
  // list is the caller's own deps after the store and its version.
  // eslint-disable-next-line react-hooks/exhaustive-deps, react-hooks/use-memo
  return useMemo(() => select(store), [store, version, ...deps]);
}
