// Starting the first-run tour over from a screen, and whether it is showing. Writing
// onboardingVersion = 0 brings a closed tour back; a tour that is already showing has
// to be started afresh by the root, which provides this.
import { createContext, useContext, type ReactNode } from 'react';

export interface TourControl {
  restart(): void;
  /** The first-run tour is showing: a screen's own tour waits for it to end. */
  running: boolean;
}

const NO_TOUR: TourControl = { restart() {}, running: false };

const TourControlContext = createContext<TourControl>(NO_TOUR);

export function TourControlProvider({ control, children }: { control: TourControl; children: ReactNode }) {
  return <TourControlContext.Provider value={control}>{children}</TourControlContext.Provider>;
}

export function useTourControl(): TourControl {
  return useContext(TourControlContext);
}
