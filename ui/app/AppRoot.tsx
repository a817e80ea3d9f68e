// The top of the UI: starts the link and the stores, and decides what covers
// the screen (splash, banners, the backend-failure screen, install dialogs, the
// journal-folder prompt, the tour) above the routed screens.
import { Suspense, useEffect, useMemo, useState, type ComponentType } from 'react';
import { BrowserRouter, Route, Routes } from 'react-router-dom';
import { SUPPORT_EMAIL } from '../core/buildSettings';
import { backendLink, DEFAULT_SERVER_URL, type ConnectionStatus } from '../core/link/BackendLink';
import type { LoadListingInstaller } from '../core/services/listingInstaller';
import { SplashScreen } from '../kit/SplashScreen';
import { afterFirstPaint, type WhenPainted } from './root/afterFirstPaint';
import { AppSession, type RootLink, type RootShell } from './root/AppSession';
import { BackendFailureScreen, BackendRestartingBanner } from './root/BackendBanners';
import { EliteJournalPrompt } from './root/EliteJournalPrompt';
import { ErrorBoundary } from './root/ErrorBoundary';
import { InitErrorScreen } from './root/InitErrorScreen';
import { InstallConfirmDialog } from './root/InstallConfirmDialog';
import { InstallToastView } from './root/InstallToastView';
import { RouteFade } from './root/RouteFade';
import { ScriptConsentDialog } from './root/ScriptConsentDialog';
import { UpdateBanner } from './root/UpdateBanner';
import { ROUTES } from './routes';
import { useStores } from '../wiring/stores';
import { ONBOARDING_TOUR, type TourProps } from './tour';
import { TourControlProvider, type TourControl } from '../wiring/tour';
import { useStore } from '../wiring/useStore';

/** The routes table as routed screens; needs a router around it. */
export function AppRoutes({ connectionStatus }: { connectionStatus: ConnectionStatus }) {
  return (
    <Suspense fallback={null}>
      <Routes>
        {ROUTES.map(({ path, screen: Screen }) => (
          <Route key={path} path={path} element={<Screen connectionStatus={connectionStatus} />} />
        ))}
      </Routes>
    </Suspense>
  );
}

export interface AppRootProps {
  link?: RootLink;
  serverUrl?: string;
  shell?: RootShell;
  storage?: Storage | null;
  loadInstaller?: LoadListingInstaller;
  tour?: ComponentType<TourProps> | null;
  supportEmail?: string;
  /** Reloads the UI; the page's own reload by default. */
  reload?: () => void;
  /** When the link opens: once the splash's first frame is on screen by default. */
  whenPainted?: WhenPainted;
}

function reloadPage(): void {
  globalThis.location?.reload();
}

/** The root's screens and layers; needs a router around it. */
export function RootView({
  link = backendLink,
  serverUrl = DEFAULT_SERVER_URL,
  shell,
  storage,
  loadInstaller,
  tour: Tour = ONBOARDING_TOUR,
  supportEmail = SUPPORT_EMAIL,
  reload = reloadPage,
  whenPainted = afterFirstPaint,
}: AppRootProps) {
  const stores = useStores();
  const [session] = useState(() => new AppSession({ link, stores, serverUrl, shell, storage, loadInstaller, whenPainted }));
  useEffect(() => {
    session.start();
    return () => session.stop();
  }, [session]);
  const v = useStore(session, (s) => s.state);
  const failed = useStore(session, (s) => s.backendFailed());
  const missingJournalPath = useStore(stores.gameStateStore, (s) => s.getMissingJournalPath());
  const ready = v.initialized && !v.splashShowing;
  const tourRunning = ready && v.tourShown && Tour !== null;
  const tourControl = useMemo<TourControl>(() => ({ restart: () => session.restartTour(), running: tourRunning }), [session, tourRunning]);

  return (
    <div className="theme-scanlines theme-grid relative h-full w-full">
      {ready && (
        <TourControlProvider control={tourControl}>
          <RouteFade>
            <AppRoutes connectionStatus={v.connectionStatus} />
          </RouteFade>
        </TourControlProvider>
      )}
      {ready && v.tourShown && Tour && (
        <Suspense fallback={null}>
          <Tour key={v.tourRun} onDismiss={() => session.dismissTour()} />
        </Suspense>
      )}
      {(v.splashShowing || !v.initialized) && <SplashScreen onLoadComplete={() => session.splashDone()} />}
      {ready && v.pendingUpdate && (
        <UpdateBanner
          update={v.pendingUpdate}
          installing={v.installingUpdate}
          onInstall={() => void session.installUpdate()}
          onDismiss={() => session.dismissUpdate()}
        />
      )}
      {v.installToast && <InstallToastView toast={v.installToast} />}
      {ready && v.initError && <InitErrorScreen error={v.initError} onReload={reload} />}
      {v.backendStatus?.phase === 'restarting' && <BackendRestartingBanner status={v.backendStatus} />}
      {failed && (
        <BackendFailureScreen
          supportEmail={supportEmail}
          appVersion={v.appVersion}
          logs={v.backendStatus?.logs ?? []}
          onRetry={reload}
          onDismiss={() => session.dismissBackendFailure()}
        />
      )}
      {v.deepLinkListing && (
        <InstallConfirmDialog
          listingId={v.deepLinkListing}
          onConfirm={() => session.confirmDeepLink()}
          onCancel={() => session.cancelDeepLink()}
        />
      )}
      {v.consentRequest && (
        <ScriptConsentDialog
          scripts={v.consentRequest.scripts}
          onConfirm={() => session.confirmConsent()}
          onCancel={() => session.cancelConsent()}
        />
      )}
      {missingJournalPath && (
        <EliteJournalPrompt
          key={missingJournalPath}
          missingPath={missingJournalPath}
          channel={link}
          onClose={() => stores.gameStateStore.clearMissingJournalPath()}
        />
      )}
    </div>
  );
}

export function AppRoot(props: AppRootProps) {
  return (
    <ErrorBoundary>
      <BrowserRouter>
        <RootView {...props} />
      </BrowserRouter>
    </ErrorBoundary>
  );
}
