// The first-run tour the root shows over the screens, loaded when it is first shown.
import { lazy, type ComponentType } from 'react';

export interface TourProps {
  onDismiss: () => void;
}

export const ONBOARDING_TOUR: ComponentType<TourProps> | null = lazy(() =>
  import('../screens/help/OnboardingTour').then((m) => ({ default: m.OnboardingTour })),
);
