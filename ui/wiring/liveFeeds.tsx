// Live inputs of the buttons a view draws, wired to React: the statistics
// feed, the microphone poll and the backend's toggle pushes. The shared
// instances by default, or the ones a test hands in through LiveFeedsProvider.
import { createContext, useCallback, useContext, useEffect, useState, useSyncExternalStore, type ReactNode } from 'react';
import type { PushEvents } from '../../protocol';
import { defaultChannel, type PushChannel } from '../core/services/backendChannel';
import { micStatePoller, type MicState, type MicStatePoller } from '../core/services/MicStatePoller';
import { systemStatsFeed, type SystemStatsFeed, type SystemStatsSnapshot } from '../core/services/SystemStatsFeed';

export interface LiveFeeds {
  statsFeed: Pick<SystemStatsFeed, 'subscribe' | 'getSnapshot'>;
  micPoller: Pick<MicStatePoller, 'subscribe' | 'getState'>;
  pushes: PushChannel;
}

export const SHARED_LIVE_FEEDS: LiveFeeds = { statsFeed: systemStatsFeed, micPoller: micStatePoller, pushes: defaultChannel };

const LiveFeedsContext = createContext<LiveFeeds>(SHARED_LIVE_FEEDS);

export function LiveFeedsProvider({ feeds, children }: { feeds: LiveFeeds; children: ReactNode }) {
  return <LiveFeedsContext.Provider value={feeds}>{children}</LiveFeedsContext.Provider>;
}

export function useLiveFeeds(): LiveFeeds {
  return useContext(LiveFeedsContext);
}

const noSubscription = () => () => {};
const nothing = () => null;

/** The latest statistics while `needed`; the feed's one subscription is made on first need. */
export function useSystemStats(needed: boolean): SystemStatsSnapshot | null {
  const { statsFeed } = useLiveFeeds();
  const subscribe = useCallback((onChange: () => void) => statsFeed.subscribe(() => onChange()), [statsFeed]);
  const snapshot = useCallback(() => statsFeed.getSnapshot(), [statsFeed]);
  return useSyncExternalStore(needed ? subscribe : noSubscription, needed ? snapshot : nothing);
}

/** The microphone state; the poll runs while some view that `needed` it is shown. */
export function useMicState(needed: boolean): MicState {
  const { micPoller } = useLiveFeeds();
  const subscribe = useCallback((onChange: () => void) => micPoller.subscribe(() => onChange()), [micPoller]);
  const state = useCallback(() => micPoller.getState(), [micPoller]);
  return useSyncExternalStore(needed ? subscribe : noSubscription, needed ? state : nothing);
}

type Toggles = Readonly<Record<string, boolean>>;
const NO_TOGGLES: Toggles = Object.freeze({});

/**
 * The last "button:toggle" state of each placement shown, by placement id.
 * Starts empty for every `scope` (a page), and forgets placements that leave.
 */
export function useButtonToggles(placementIds: readonly string[], scope: string): Toggles {
  const { pushes } = useLiveFeeds();
  const idsKey = placementIds.join('\n');
  const [held, setHeld] = useState<{ scope: string; idsKey: string; toggles: Toggles }>({ scope, idsKey, toggles: NO_TOGGLES });

  // Another page starts empty; placements that left lose their state.
  if (held.scope !== scope || held.idsKey !== idsKey) {
    const shown = new Set(placementIds);
    const kept = held.scope === scope ? Object.entries(held.toggles).filter(([id]) => shown.has(id)) : [];
    setHeld({ scope, idsKey, toggles: kept.length ? Object.fromEntries(kept) : NO_TOGGLES });
  }

  useEffect(() => {
    const shown = new Set(idsKey ? idsKey.split('\n') : []);
    const onToggle = (push: PushEvents['button:toggle'] | undefined) => {
      if (!push || typeof push.buttonId !== 'string' || !shown.has(push.buttonId)) return;
      const on = push.stateB === true;
      setHeld((prev) => (prev.toggles[push.buttonId] === on ? prev : { ...prev, toggles: { ...prev.toggles, [push.buttonId]: on } }));
    };
    pushes.on('button:toggle', onToggle);
    return () => pushes.off('button:toggle', onToggle);
  }, [pushes, idsKey]);

  return held.scope === scope ? held.toggles : NO_TOGGLES;
}
