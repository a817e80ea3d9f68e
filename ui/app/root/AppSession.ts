// What the application root decides, as plain state: start-up, the backend's
// health and the watchdog, the update on offer, deep-link installs and the
// tour gate. The root view draws it and forwards the user's choices; tests
// drive it without React.
import { APP_VERSION } from '../../core/buildSettings';
import type { ConnectionStatus } from '../../core/link/BackendLink';
import { ONBOARDING_VERSION } from '../../core/onboarding';
import { errorText, type CommandChannel } from '../../core/services/backendChannel';
import {
  loadListingInstaller,
  type InstallResult,
  type LoadListingInstaller,
  type ProfileScript,
} from '../../core/services/listingInstaller';
import { isInShell as shellPresent, type UnlistenFn } from '../../core/shell';
import { getAppVersion as askAppVersion, installUpdate as runInstallUpdate } from '../../core/shell/app';
import type { SidecarStatus, UpdateInfo } from '../../core/shell/event';
import { initStores, type Stores } from '../../core/stores/initStores';
import type { SettingsStore } from '../../core/stores/SettingsStore';
import { StoreBase } from '../../core/stores/StoreBase';
import { ThemeStyle } from '../../core/stores/themeStyle';
import { listingFromLinks } from './installLink';
import { isNewerVersion } from './isNewerVersion';
import { rightAway, type WhenPainted } from './afterFirstPaint';
import { browserSessionStorage, browserStorage } from '../../core/browserStorage';

export const WATCHDOG_MS = 10000;
export const PENDING_UPDATE_KEY = 'vantel_pending_update';
const UPDATE_FAILURE_TOAST_MS = 8000;
const INSTALL_SUCCESS_TOAST_MS = 4000;
const INSTALL_FAILURE_TOAST_MS = 6000;

/** The link as the root uses it: opened once, followed, closed when the root goes. */
export interface RootLink extends CommandChannel {
  connect(url?: string): void;
  disconnect(): void;
  onStatusChange(listener: (status: ConnectionStatus) => void): () => void;
}

/** What the root asks of the shell; the real bridge by default. */
export interface RootShell {
  isInShell(): boolean;
  getAppVersion(): Promise<string | null>;
  installUpdate(): Promise<void>;
  /** Subscribes to the shell's events; loaded on first use. */
  listenEvents(handlers: {
    onUpdate: (payload: unknown) => void;
    onSidecar: (payload: unknown) => void;
  }): Promise<UnlistenFn[]>;
  /** Subscribes to deep links; fails when the shell has none. */
  listenDeepLinks(onUrls: (urls: string[]) => void): Promise<UnlistenFn>;
  /** The link the program was started with, which went out before the page listened. */
  currentDeepLinks(): Promise<string[] | null>;
}

export const realShell: RootShell = {
  isInShell: shellPresent,
  getAppVersion: askAppVersion,
  installUpdate: runInstallUpdate,
  async listenEvents({ onUpdate, onSidecar }) {
    const events = await import('../../core/shell/event');
    return [
      await events.listen(events.UPDATE_AVAILABLE_EVENT, onUpdate),
      await events.listen(events.SIDECAR_STATUS_EVENT, onSidecar),
    ];
  },
  async listenDeepLinks(onUrls) {
    const links = await import('../../core/shell/deepLink');
    return links.onOpenUrl(onUrls);
  },
  async currentDeepLinks() {
    const links = await import('../../core/shell/deepLink');
    return links.getCurrent();
  },
};

/** Where the root notes the start-up link it offered, so a reload does not offer it again. */
export const OFFERED_START_LINK_KEY = 'vantel_offered_start_link';

export type RootStores = Stores & { settingsStore: Pick<SettingsStore, 'initialize' | 'getEffectiveTheme' | 'getSetting' | 'addChangeListener'> };

export interface AppSessionDeps {
  link: RootLink;
  stores: RootStores;
  serverUrl: string;
  shell?: RootShell;
  storage?: Storage | null;
  /** Kept across reloads of the page only; the web view's session storage by default. */
  sessionStorage?: Storage | null;
  loadInstaller?: LoadListingInstaller;
  /** Where the theme's tokens go; the document's root element by default. */
  themeTarget?: HTMLElement | null;
  /**
   * When the link opens: the root waits for the splash's first frame, so that
   * the handshake and the stores' first answers do not hold it up; at once by default.
   */
  whenPainted?: WhenPainted;
}

export interface InstallToast {
  status: 'progress' | 'success' | 'error';
  message: string;
}

export interface ConsentRequest {
  listingId: string;
  scripts: ProfileScript[];
  sasUrl: string;
  jwt: string;
}

export interface RootView {
  splashShowing: boolean;
  connectionStatus: ConnectionStatus;
  initialized: boolean;
  initError: string | null;
  pendingUpdate: UpdateInfo | null;
  installingUpdate: boolean;
  tourShown: boolean;
  /** Goes up each time a showing tour is started over, so the root mounts it afresh. */
  tourRun: number;
  deepLinkListing: string | null;
  consentRequest: ConsentRequest | null;
  backendStatus: SidecarStatus | null;
  watchdogFired: boolean;
  appVersion: string | null;
  installToast: InstallToast | null;
}

// Stores are started once per run, however often a root mounts (StrictMode
// mounts twice in development).
const startedStores = new WeakSet<object>();

function asUpdate(value: unknown): UpdateInfo | null {
  if (!value || typeof value !== 'object') return null;
  const { version, notes } = value as { version?: unknown; notes?: unknown };
  if (typeof version !== 'string' || version === '') return null;
  return { version, notes: typeof notes === 'string' ? notes : '' };
}

function asSidecarStatus(value: unknown): SidecarStatus | null {
  if (!value || typeof value !== 'object') return null;
  const v = value as Record<string, unknown>;
  if (typeof v.phase !== 'string') return null;
  return {
    phase: v.phase,
    attempts: typeof v.attempts === 'number' ? v.attempts : 0,
    maxAttempts: typeof v.maxAttempts === 'number' ? v.maxAttempts : 0,
    logs: Array.isArray(v.logs) ? v.logs.map(String) : [],
  };
}

export class AppSession extends StoreBase {
  private view: RootView = {
    splashShowing: true,
    connectionStatus: 'connecting',
    initialized: false,
    initError: null,
    pendingUpdate: null,
    installingUpdate: false,
    tourShown: false,
    tourRun: 0,
    deepLinkListing: null,
    consentRequest: null,
    backendStatus: null,
    watchdogFired: false,
    appVersion: null,
    installToast: null,
  };
  private readonly shell: RootShell;
  private readonly loadInstaller: LoadListingInstaller;
  private readonly cleanups: Array<() => void> = [];
  private watchdog: ReturnType<typeof setTimeout> | null = null;
  private toastTimer: ReturnType<typeof setTimeout> | null = null;
  private themeStyle: { target: HTMLElement; style: ThemeStyle } | null = null;
  private running = false;
  private failedAtStart = false;

  constructor(private readonly deps: AppSessionDeps) {
    super();
    this.shell = deps.shell ?? realShell;
    this.loadInstaller = deps.loadInstaller ?? loadListingInstaller;
  }

  get state(): RootView {
    return this.view;
  }

  /** The start-up, in its order; `stop` undoes what it set up. */
  start(): void {
    if (this.running) return;
    this.running = true;
    this.failedAtStart = false;
    const { link, stores } = this.deps;
    try {
      this.cleanups.push(link.onStatusChange((status) => this.onLinkStatus(status)));
      // The stores' requests wait for the connection, so they go out after it too.
      this.cleanups.push((this.deps.whenPainted ?? rightAway)(() => this.connect()));
      if (!startedStores.has(stores)) {
        startedStores.add(stores);
        try {
          initStores(stores);
        } catch (err) {
          console.error('Error initializing stores:', err);
        }
      }
      if (!this.failedAtStart) this.set({ initialized: true, initError: null });
    } catch (err) {
      this.failedToStart(err);
    }
    this.applyTheme();
    this.cleanups.push(stores.settingsStore.addChangeListener(() => this.onSettingsChange()));
    if (this.shell.isInShell()) {
      void this.listenToShell();
      void this.shell.getAppVersion().then((v) => this.running && this.set({ appVersion: v }));
      void this.restorePendingUpdate();
    } else {
      // A plain browser runs this build: its version is the one to report.
      this.set({ appVersion: APP_VERSION || null });
    }
    this.updateTour();
  }

  private connect(): void {
    const { link } = this.deps;
    try {
      link.connect(this.deps.serverUrl);
      this.cleanups.push(() => link.disconnect());
    } catch (err) {
      this.failedToStart(err);
    }
  }

  private failedToStart(err: unknown): void {
    this.failedAtStart = true;
    console.error('Failed to initialize:', err);
    this.set({
      initError: errorText(err, 'Failed to initialize the application'),
      connectionStatus: 'disconnected',
      initialized: true,
    });
  }

  stop(): void {
    if (!this.running) return;
    this.running = false;
    for (const cleanup of this.cleanups.splice(0).reverse()) {
      try {
        cleanup();
      } catch (err) {
        console.error('Error while closing the application root:', err);
      }
    }
    this.clearWatchdog();
    if (this.toastTimer) clearTimeout(this.toastTimer);
    this.toastTimer = null;
  }

  // ---- link, watchdog and the backend's health ----

  private onLinkStatus(status: ConnectionStatus): void {
    if (status === this.view.connectionStatus) return;
    if (status === 'connected') {
      const dropped = this.view.backendStatus?.phase === 'failed' ? null : this.view.backendStatus;
      this.set({ connectionStatus: status, watchdogFired: false, backendStatus: dropped });
    } else {
      this.set({ connectionStatus: status });
    }
  }

  /** The splash has run its course. */
  splashDone(): void {
    if (!this.view.splashShowing) return;
    this.set({ splashShowing: false });
    this.updateTour();
  }

  onSidecarStatus(payload: unknown): void {
    const status = asSidecarStatus(payload);
    if (status) this.set({ backendStatus: status });
  }

  /** Whether the failure screen covers everything. */
  backendFailed(): boolean {
    const v = this.view;
    return (v.backendStatus?.phase === 'failed' || v.watchdogFired) && v.connectionStatus !== 'connected';
  }

  dismissBackendFailure(): void {
    this.set({ backendStatus: null, watchdogFired: false });
  }

  // Runs while started, the splash is gone and the link is not connected; any
  // change of those three starts it again.
  private armWatchdog(): void {
    this.clearWatchdog();
    const v = this.view;
    if (!this.running || !v.initialized || v.splashShowing || v.connectionStatus === 'connected') return;
    this.watchdog = setTimeout(() => {
      this.watchdog = null;
      this.set({ watchdogFired: true });
    }, WATCHDOG_MS);
  }

  private clearWatchdog(): void {
    if (this.watchdog) clearTimeout(this.watchdog);
    this.watchdog = null;
  }

  // ---- the shell's events ----

  private async listenToShell(): Promise<void> {
    const keep = (unlisten: UnlistenFn) => {
      if (this.running) this.cleanups.push(unlisten);
      else unlisten(); // the root went away while subscribing
    };
    try {
      const unlistens = await this.shell.listenEvents({
        onUpdate: (p) => this.onUpdateAvailable(p),
        onSidecar: (p) => this.onSidecarStatus(p),
      });
      unlistens.forEach(keep);
    } catch (err) {
      console.error('Failed to listen to the desktop shell:', err);
    }
    try {
      keep(await this.shell.listenDeepLinks((urls) => this.onDeepLinks(urls)));
    } catch (err) {
      console.warn('[deep-link] Plugin not available:', err);
      return;
    }
    await this.offerStartLink();
  }

  // A link on the first start's command line went out before any page listened: the
  // shell still holds it as the current link. Asked once, after subscribing, so a link
  // handed over meanwhile is not lost; offered once per run, not again at a reload.
  private async offerStartLink(): Promise<void> {
    let links: string[] | null;
    try {
      links = await this.shell.currentDeepLinks();
    } catch (err) {
      console.warn('[deep-link] Could not read the start-up link:', err);
      return;
    }
    if (!this.running || !links || links.length === 0) return;
    const noted = JSON.stringify(links);
    const session = this.sessionStorage();
    try {
      if (session?.getItem(OFFERED_START_LINK_KEY) === noted) return;
      session?.setItem(OFFERED_START_LINK_KEY, noted);
    } catch {
      // offered all the same; a reload may offer it again
    }
    this.onDeepLinks(links);
  }

  // ---- updates ----

  onUpdateAvailable(payload: unknown): void {
    const update = asUpdate(payload);
    if (!update) return;
    this.set({ pendingUpdate: update });
    try {
      this.storage()?.setItem(PENDING_UPDATE_KEY, JSON.stringify(update));
    } catch {
      // the banner shows all the same; it just will not return at the next start
    }
  }

  // An update announced in an earlier run shows again while it is still newer.
  private async restorePendingUpdate(): Promise<void> {
    const storage = this.storage();
    let raw: string | null;
    try {
      raw = storage?.getItem(PENDING_UPDATE_KEY) ?? null;
    } catch {
      return;
    }
    if (raw === null) return;
    let stored: UpdateInfo | null;
    try {
      stored = asUpdate(JSON.parse(raw));
    } catch {
      stored = null;
    }
    if (!stored) {
      this.forgetPendingUpdate();
      return;
    }
    const appVersion = await this.shell.getAppVersion();
    if (!this.running || appVersion === null) return;
    if (isNewerVersion(stored.version, appVersion)) {
      if (!this.view.pendingUpdate) this.set({ pendingUpdate: stored });
    } else {
      this.forgetPendingUpdate();
    }
  }

  private forgetPendingUpdate(): void {
    try {
      this.storage()?.removeItem(PENDING_UPDATE_KEY);
    } catch {
      // nothing more to do
    }
  }

  /** "Not now": gone for this run; the stored offer brings it back at the next start. */
  dismissUpdate(): void {
    this.set({ pendingUpdate: null });
  }

  async installUpdate(): Promise<void> {
    if (!this.shell.isInShell() || this.view.installingUpdate) return;
    this.set({ installingUpdate: true });
    try {
      await this.shell.installUpdate();
    } catch (err) {
      console.error('Update failed:', err);
      this.showToast({ status: 'error', message: 'Update failed: ' + errorText(err, 'unknown error') }, UPDATE_FAILURE_TOAST_MS);
      this.set({ installingUpdate: false });
    }
  }

  // ---- deep-link installs ----

  onDeepLinks(urls: unknown): void {
    if (!Array.isArray(urls)) return;
    const listing = listingFromLinks(urls.filter((u): u is string => typeof u === 'string'));
    if (listing) this.set({ deepLinkListing: listing });
  }

  confirmDeepLink(): void {
    const listingId = this.view.deepLinkListing;
    if (!listingId) return;
    this.set({ deepLinkListing: null });
    void this.install(listingId, null);
  }

  cancelDeepLink(): void {
    this.set({ deepLinkListing: null });
  }

  confirmConsent(): void {
    const request = this.view.consentRequest;
    if (!request) return;
    this.set({ consentRequest: null });
    void this.install(request.listingId, request);
  }

  cancelConsent(): void {
    this.set({ consentRequest: null });
  }

  private async install(listingId: string, consent: ConsentRequest | null): Promise<void> {
    this.showToast({ status: 'progress', message: 'Starting install...' });
    try {
      const installer = await this.loadInstaller();
      const result: InstallResult = consent
        ? await installer.installWithConsent(consent.sasUrl, consent.jwt)
        : await installer.installListing(listingId, false, (text) => this.showToast({ status: 'progress', message: text }));
      if (result && result.consentRequired) {
        this.clearToast();
        this.set({
          consentRequest: {
            listingId,
            scripts: Array.isArray(result.scripts) ? result.scripts : [],
            sasUrl: result.sasUrl,
            jwt: result.jwt,
          },
        });
        return;
      }
      this.showToast({ status: 'success', message: 'Installed: ' + (result?.profileName ?? '') }, INSTALL_SUCCESS_TOAST_MS);
    } catch (err) {
      console.error('[install] failed:', err);
      this.showToast({ status: 'error', message: errorText(err, 'Install failed') }, INSTALL_FAILURE_TOAST_MS);
    }
  }

  private showToast(toast: InstallToast, forMs?: number): void {
    if (this.toastTimer) clearTimeout(this.toastTimer);
    this.toastTimer = null;
    if (!this.running) return;
    this.set({ installToast: toast });
    if (forMs !== undefined) {
      this.toastTimer = setTimeout(() => {
        this.toastTimer = null;
        this.set({ installToast: null });
      }, forMs);
    }
  }

  private clearToast(): void {
    if (this.toastTimer) clearTimeout(this.toastTimer);
    this.toastTimer = null;
    this.set({ installToast: null });
  }

  // ---- theme and tour ----

  private onSettingsChange(): void {
    this.applyTheme();
    this.updateTour();
  }

  private applyTheme(): void {
    const target = this.deps.themeTarget !== undefined ? this.deps.themeTarget : globalThis.document?.documentElement;
    if (!target) return;
    if (this.themeStyle?.target !== target) this.themeStyle = { target, style: new ThemeStyle(target) };
    this.themeStyle.style.apply(this.deps.stores.settingsStore.getEffectiveTheme());
  }

  private updateTour(): void {
    const v = this.view;
    if (v.splashShowing || !v.initialized) return;
    const seen = this.deps.stores.settingsStore.getSetting('onboardingVersion');
    const shown = (typeof seen === 'number' ? seen : 0) < ONBOARDING_VERSION;
    if (shown !== v.tourShown) this.set({ tourShown: shown });
  }

  dismissTour(): void {
    this.set({ tourShown: false });
  }

  // A tour that is showing goes back to its first step; a closed one comes back
  // through the setting alone.
  restartTour(): void {
    if (this.view.tourShown) this.set({ tourRun: this.view.tourRun + 1 });
  }

  // ---- plumbing ----

  private storage(): Storage | null {
    return this.deps.storage !== undefined ? this.deps.storage : browserStorage();
  }

  private sessionStorage(): Storage | null {
    return this.deps.sessionStorage !== undefined ? this.deps.sessionStorage : browserSessionStorage();
  }

  private set(changes: Partial<RootView>): void {
    const before = this.view;
    this.view = { ...before, ...changes };
    if (
      before.initialized !== this.view.initialized ||
      before.splashShowing !== this.view.splashShowing ||
      before.connectionStatus !== this.view.connectionStatus
    ) {
      this.armWatchdog();
    }
    this.emit('change');
  }
}
