// Pinning a library button to its profile, from the placement menu or the
// library. The control shows the new state at once; a failed request puts the
// old one back.
import { useCallback, useMemo, useState } from 'react';
import type { RequestPayload } from '../../../protocol';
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

/** What a pin may carry beside the profile and button: where it was pinned from. */
export type PinSource = Omit<RequestPayload<'profile:pinButton'>, 'profileId' | 'buttonId'>;

export interface ButtonPins {
  /** The button's pinned state, or null when it cannot be pinned (no id, no profile known). */
  pinned(buttonId: string | undefined): boolean | null;
  toggle(buttonId: string | undefined, source?: PinSource): Promise<void>;
}

export function useButtonPins(profileId: string | undefined): ButtonPins {
  const { profileStore } = useStores();
  const { commands } = useServices();
  const profile = useStore(profileStore, (s) => (profileId ? s.getProfileById(profileId) : s.getActiveProfile()), [profileId]);
  const [optimistic, setOptimistic] = useState<Readonly<Record<string, boolean>>>({});

  const pinned = useCallback(
    (buttonId: string | undefined) => {
      if (!buttonId || !profile) return null;
      return Object.hasOwn(optimistic, buttonId) ? optimistic[buttonId] : pinnedIn(profile, buttonId);
    },
    [optimistic, profile],
  );

  const toggle = useCallback(
    async (buttonId: string | undefined, source: PinSource = {}) => {
      const was = pinned(buttonId);
      if (!buttonId || !profile || was === null) return;
      setOptimistic((o) => ({ ...o, [buttonId]: !was }));
      const event = was ? 'profile:unpinButton' : 'profile:pinButton';
      const payload = was ? { profileId: profile.id, buttonId } : { profileId: profile.id, buttonId, ...source };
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
    [commands, pinned, profile],
  );

  return useMemo(() => ({ pinned, toggle }), [pinned, toggle]);
}

export interface PinToggle {
  /** The button's pinned state, or null when it cannot be pinned (no id, no profile known). */
  pinnedState(placement: Placement): boolean | null;
  toggle(placement: Placement): Promise<void>;
}

/** The placement menu's pin: a pin from there names the page, size and position it came from. */
export function usePinToggle(page: Page, profileId: string | undefined): PinToggle {
  const pins = useButtonPins(profileId);
  const pinnedState = useCallback((placement: Placement) => pins.pinned(placement.button?.id), [pins]);
  const toggle = useCallback(
    (placement: Placement) =>
      pins.toggle(placement.button?.id, {
        ...(page.id ? { sourcePageId: page.id } : {}),
        ...(placement.size ? { sourcePlacementSize: placement.size } : {}),
        ...(placement.position ? { sourcePlacementPosition: placement.position } : {}),
      }),
    [pins, page.id],
  );
  return useMemo(() => ({ pinnedState, toggle }), [pinnedState, toggle]);
}
