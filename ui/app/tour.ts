// The first-run tour the root shows over the screens; none in this version.
import type { ComponentType } from 'react';

export interface TourProps {
  onDismiss: () => void;
}

export const ONBOARDING_TOUR: ComponentType<TourProps> | null = null;
