// Pinning a placement's button to its profile from the placement menu. The
// menu shows the new state at once; a failed request puts the old one back.
import { useCallback, useState } from 'react';
import { useServices } from '../../wiring/services';
import { useStores } from '../../wiring/stores';
import { useStore } from '../../wiring/useStore';
import type { Page, Placement } from '../../core/records/Page';
import type { PinnedButtonRef, Profile } from '../../core/records/Profile';

function pinnedIn(profile: Profile | null, buttonId: string): boolean {
  const entries: unknown = profile?.pinnedButtons;
  if (!Array.isArray(entries)) return false;
  return entries.some((e: PinnedButtonRef | null) => (typeof e === 'string' ? e : e?.buttonId) === buttonId);
}

export interface PinToggle {
  /** The button's pinned state, or null when it cannot be pinned (no id, no profile known). */
  pinnedState(placement: Placement): boolean | null;
  toggle(placement: Placement): Promise<void>;
}

export function usePinToggle(page: Page, profileId: string | undefined): PinToggle {
  const { profileStore } = useStores();
  const { commands } = useServices();
  const profile = useStore(profileStore, (s) => (profileId ? s.getProfileById(profileId) : s.getActiveProfile()), [profileId]);
  const [optimistic, setOptimistic] = useState<Readonly<Record<string, boolean>>>({});

  const pinnedState = useCallback(
    (placement: Placement) => {
      const id = placement.button?.id;
      if (!id || !profile) return null;
      return Object.hasOwn(optimistic, id) ? optimistic[id] : pinnedIn(profile, id);
    },
    [optimistic, profile],
  );

  const toggle = useCallback(
    async (placement: Placement) => {
      const buttonId = placement.button?.id;
      const was = pinnedState(placement);
      if (!buttonId || !profile || was === null) return;
      setOptimistic((o) => ({ ...o, [buttonId]: !was }));
      const event = was ? 'profile:unpinButton' : 'profile:pinButton';
      const payload = was
        ? { profileId: profile.id, buttonId }
        : {
            profileId: profile.id,
            buttonId,
            ...(page.id ? { sourcePageId: page.id } : {}),
            ...(placement.size ? { sourcePlacementSize: placement.size } : {}),
            ...(placement.position ? { sourcePlacementPosition: placement.position } : {}),
          };
      try {
        const ack = await commands.sendCommand(event, payload);
        if (!ack?.success) throw new Error(ack?.error || `${event} was refused`);
      } catch (err) {
        console.error(`Failed to ${event}:`, err);
      } finally {
        // The profile's own state shows again: the old one after a failure, and after a
        // success the new one, whose push arrives before the answer.
        setOptimistic((o) => {
          const rest = { ...o };
          delete rest[buttonId];
          return rest;
        });
      }
    },
    [commands, page.id, pinnedState, profile],
  );

  return { pinnedState, toggle };
}
