import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { APP_VERSION } from '../../core/buildSettings';
import type { InstallResult, ListingInstaller, LoadListingInstaller } from '../../core/services/listingInstaller';
import { installBridge, type FakeBridge } from '../../test/fakeBridge';
import { FakeLink } from '../../test/fakeLink';
import { MemoryStorage } from '../../test/memoryStorage';
import { buildStores, type TestStores } from '../../test/renderWithStores';
import { AppSession, PENDING_UPDATE_KEY, WATCHDOG_MS } from './AppSession';

const SERVER = 'http://localhost:5000';

interface Setup {
  session: AppSession;
  link: FakeLink;
  built: TestStores;
  storage: MemoryStorage;
  target: HTMLElement;
}

function setup(
  options: { storage?: MemoryStorage; sessionStorage?: MemoryStorage; installer?: ListingInstaller; loadInstaller?: LoadListingInstaller } = {},
): Setup {
  const link = new FakeLink();
  link.answer('profile:list', { success: true, profiles: [] });
  link.answer('button:list', { success: true, buttons: [] });
  link.answer('repos:list', { success: true, repos: [], activeRepoId: null });
  link.answer('system:info', { success: true, hostname: 'desk', platform: 'linux', arch: 'x64' });
  const storage = options.storage ?? new MemoryStorage();
  const built = buildStores(link, storage);
  const target = document.createElement('div');
  const installer = options.installer;
  const session = new AppSession({
    link,
    stores: built.stores,
    serverUrl: SERVER,
    storage,
    sessionStorage: options.sessionStorage ?? new MemoryStorage(),
    themeTarget: target,
    loadInstaller: options.loadInstaller ?? (installer ? async () => installer : undefined),
  });
  return { session, link, built, storage, target };
}

// Lets promise chains (shell answers, lazy imports) settle under fake timers.
async function settle(): Promise<void> {
  for (let i = 0; i < 20; i++) await vi.advanceTimersByTimeAsync(0);
}

let bridge: FakeBridge | null = null;

function inShell(version = '2.8.3'): FakeBridge {
  bridge = installBridge({
    'plugin:app|version': version,
    'plugin:deep-link|get_current': null,
    install_update: null,
    'plugin:credentials|get': null,
  });
  return bridge;
}

// The shell's event modules load on first use; load them once up front so
// that settling a few ticks is enough for the root to subscribe.
beforeAll(async () => {
  await import('../../core/shell/event');
  await import('../../core/shell/deepLink');
});

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] });
  vi.spyOn(console, 'info').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

afterEach(() => {
  bridge?.remove();
  bridge = null;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('start-up', () => {
  it('opens the link, starts the stores once however often the root mounts, and closes the link when it goes', async () => {
    const { session, link } = setup();
    session.start();
    expect(link.connects).toEqual([SERVER]);
    expect(session.state).toMatchObject({ initialized: true, initError: null, connectionStatus: 'connecting' });
    const startRequests = link.sentEvents().filter((e) => e === 'profile:list').length;
    expect(startRequests).toBe(1);

    session.stop();
    expect(link.disconnects).toBe(1);
    expect(link.statusListenerCount()).toBe(0);
    session.start();
    expect(link.connects).toEqual([SERVER, SERVER]);
    expect(link.sentEvents().filter((e) => e === 'profile:list').length).toBe(1);
    session.stop();
  });

  it('reports a link that cannot be opened and goes on', () => {
    const { session, link } = setup();
    link.connect = () => {
      throw new Error('socket exploded');
    };
    session.start();
    expect(session.state).toMatchObject({ initialized: true, initError: 'socket exploded', connectionStatus: 'disconnected' });
    session.stop();
  });

  it('lays the theme on the document and follows it', () => {
    const { session, built, target } = setup();
    session.start();
    expect(target.style.getPropertyValue('--accent')).toBe('#D4A017');
    built.stores.settingsStore.setThemePreset('neon');
    expect(target.style.getPropertyValue('--accent')).toBe('#ff00c8');
    session.stop();
  });

  it.each([
    ['null', null],
    ['without tokens', { name: 'Bad' }],
    ['with tokens that are text', { name: 'Bad', tokens: 'red' }],
    ['with a token that is not text', { name: 'Bad', tokens: { '--accent': { value: '#fff' }, '--surface-raised': 5 } }],
  ])('starts with the classic look when the stored active custom theme is %s', (_n, bad) => {
    const storage = new MemoryStorage({ setting_themePreset: '"custom-bad"', setting_customThemes: JSON.stringify({ 'custom-bad': bad }) });
    const { session, target } = setup({ storage });
    session.start();
    expect(session.state).toMatchObject({ initialized: true, initError: null });
    expect(target.style.getPropertyValue('--accent')).toBe('#D4A017');
    expect(target.style.getPropertyValue('--surface-raised')).toBe('#27272a');
    session.stop();
  });
});

describe('the watchdog', () => {
  it('does not run while the splash shows', async () => {
    const { session } = setup();
    session.start();
    await vi.advanceTimersByTimeAsync(WATCHDOG_MS * 3);
    expect(session.state.watchdogFired).toBe(false);
    session.stop();
  });

  it('fires 10 s after the splash when the link never connects, and restarts only on a real change', async () => {
    const { session, link } = setup();
    session.start();
    session.splashDone();
    await vi.advanceTimersByTimeAsync(5000);
    link.report('disconnected'); // a change: the 10 s start again
    for (let i = 0; i < 9; i++) {
      await vi.advanceTimersByTimeAsync(1000);
      link.report('disconnected'); // each failed retry says it again: no restart
    }
    await vi.advanceTimersByTimeAsync(999);
    expect(session.state.watchdogFired).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(session.state.watchdogFired).toBe(true);
    expect(session.backendFailed()).toBe(true);

    link.report('connected');
    expect(session.state.watchdogFired).toBe(false);
    expect(session.backendFailed()).toBe(false);
    session.stop();
  });

  it('stays quiet when the backend comes up 5 s after the UI', async () => {
    const { session, link } = setup();
    session.start();
    await vi.advanceTimersByTimeAsync(3500);
    session.splashDone();
    await vi.advanceTimersByTimeAsync(1500);
    link.report('connected');
    await vi.advanceTimersByTimeAsync(WATCHDOG_MS * 2);
    expect(session.backendFailed()).toBe(false);
    session.stop();
  });

  it('is cleared when the root goes', async () => {
    const { session } = setup();
    session.start();
    session.splashDone();
    session.stop();
    await vi.advanceTimersByTimeAsync(WATCHDOG_MS);
    expect(session.state.watchdogFired).toBe(false);
  });
});

describe('the backend-failure screen', () => {
  const failed = { phase: 'failed', attempts: 3, maxAttempts: 3, logs: ['Error: EADDRINUSE'] };
  it.each([
    ['the shell gave up, link down, splash still up', [failed], 'disconnected', false, true],
    ['the shell gave up, but the link is connected', [failed], 'connected', false, false],
    ['the shell is restarting it', [{ phase: 'restarting', attempts: 1, maxAttempts: 3, logs: [] }], 'disconnected', false, false],
    ['the shell restarted it', [failed, { phase: 'running', attempts: 1, maxAttempts: 3, logs: [] }], 'disconnected', false, false],
    ['the watchdog fired while connecting', [], 'connecting', true, true],
    ['a malformed status', [{ attempts: 3 }], 'disconnected', false, false],
  ])('%s', async (_name, statuses, link, watchdog, shown) => {
    const s = setup();
    s.session.start();
    if (link !== 'connecting') s.link.report(link as 'connected' | 'disconnected');
    for (const status of statuses) s.session.onSidecarStatus(status);
    if (watchdog) {
      s.session.splashDone();
      await vi.advanceTimersByTimeAsync(WATCHDOG_MS);
    }
    expect(s.session.backendFailed()).toBe(shown);
    s.session.stop();
  });

  it('goes with a connection, which drops the failed status, and with "Dismiss"', () => {
    const { session, link } = setup();
    session.start();
    link.report('disconnected');
    session.onSidecarStatus({ phase: 'failed', attempts: 3, maxAttempts: 3, logs: ['x'] });
    expect(session.backendFailed()).toBe(true);
    link.report('connected');
    expect(session.state.backendStatus).toBeNull();
    link.report('disconnected');
    expect(session.backendFailed()).toBe(false);

    session.onSidecarStatus({ phase: 'failed', attempts: 3, maxAttempts: 3, logs: [] });
    session.dismissBackendFailure();
    expect(session.backendFailed()).toBe(false);
    session.stop();
  });
});

describe('updates', () => {
  it('offers an announced update and keeps it for the next start', async () => {
    const b = inShell();
    const { session, storage } = setup();
    session.start();
    await settle();
    b.emit('update-available', { version: '2.9.0', notes: 'Faster decks' });
    expect(session.state.pendingUpdate).toEqual({ version: '2.9.0', notes: 'Faster decks' });
    expect(JSON.parse(storage.getItem(PENDING_UPDATE_KEY)!)).toEqual({ version: '2.9.0', notes: 'Faster decks' });
    session.dismissUpdate();
    expect(session.state.pendingUpdate).toBeNull();
    expect(storage.getItem(PENDING_UPDATE_KEY)).not.toBeNull();
    session.stop();
  });

  it.each([
    ['a newer stored update shows at start', '{"version":"2.9.0","notes":"n"}', '2.8.3', { version: '2.9.0', notes: 'n' }, true],
    ['the installed version removes it', '{"version":"2.9.0","notes":"n"}', '2.9.0', null, false],
    ['"2.10.0" is newer than "2.9.0"', '{"version":"2.10.0"}', '2.9.0', { version: '2.10.0', notes: '' }, true],
    ['an unreadable item is removed', '{"version":', '2.8.3', null, false],
    ['an item without a version is removed', '{"notes":"n"}', '2.8.3', null, false],
  ])('%s', async (_name, stored, appVersion, pending, kept) => {
    inShell(appVersion);
    const storage = new MemoryStorage({ [PENDING_UPDATE_KEY]: stored });
    const { session } = setup({ storage });
    session.start();
    await settle();
    expect(session.state.pendingUpdate).toEqual(pending);
    expect(storage.getItem(PENDING_UPDATE_KEY) !== null).toBe(kept);
    session.stop();
  });

  it('leaves a stored update alone when the version cannot be asked', async () => {
    const b = inShell();
    b.answer('plugin:app|version', () => Promise.reject('no'));
    const storage = new MemoryStorage({ [PENDING_UPDATE_KEY]: '{"version":"2.9.0"}' });
    const { session } = setup({ storage });
    session.start();
    await settle();
    expect(session.state.pendingUpdate).toBeNull();
    expect(storage.getItem(PENDING_UPDATE_KEY)).not.toBeNull();
    session.stop();
  });

  it('installs through the shell, and on failure says so for 8 s and offers it again', async () => {
    const b = inShell();
    b.answer('install_update', () => Promise.reject('signature does not verify'));
    const { session } = setup();
    session.start();
    await settle();
    b.emit('update-available', { version: '2.9.0', notes: '' });
    const installing = session.installUpdate();
    expect(session.state.installingUpdate).toBe(true);
    await installing;
    expect(b.calls.map((c) => c[0])).toContain('install_update');
    expect(session.state).toMatchObject({
      installingUpdate: false,
      pendingUpdate: { version: '2.9.0' },
      installToast: { status: 'error', message: 'Update failed: signature does not verify' },
    });
    await vi.advanceTimersByTimeAsync(7999);
    expect(session.state.installToast).not.toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(session.state.installToast).toBeNull();
    session.stop();
  });

  it("listens to nothing outside the shell, and reports the build's own version", async () => {
    const { session } = setup();
    session.start();
    await settle();
    await session.installUpdate();
    expect(session.state).toMatchObject({ appVersion: APP_VERSION, installingUpdate: false, installToast: null });
    session.stop();
  });

  it('asks the version and releases every shell subscription when it goes', async () => {
    const b = inShell();
    const { session } = setup();
    session.start();
    await settle();
    expect(session.state.appVersion).toBe('2.8.3');
    for (const e of ['update-available', 'sidecar-status', 'deep-link://new-url']) expect(b.listenerCount(e)).toBe(1);
    session.stop();
    for (const e of ['update-available', 'sidecar-status', 'deep-link://new-url']) expect(b.listenerCount(e)).toBe(0);
  });
});

describe('installs from deep links', () => {
  function installer(first: InstallResult, withConsent: InstallResult | Error = { profileName: 'Stream Deck' }) {
    return {
      installListing: vi.fn(async (_id: string, _consent: boolean, onProgress?: (t: string) => void) => {
        onProgress?.('Downloading bundle...');
        return first;
      }),
      installWithConsent: vi.fn(async () => {
        if (withConsent instanceof Error) throw withConsent;
        return withConsent;
      }),
    };
  }

  it('asks about the listing a link names, and cancelling forgets it', async () => {
    const b = inShell();
    const double = installer({ profileName: 'x' });
    const { session } = setup({ installer: double });
    session.start();
    await settle();
    b.emit('deep-link://new-url', ['vantel://install?bundle=first', 'https://x/install?bundle=no', 'vantel://install?bundle=abc123']);
    expect(session.state.deepLinkListing).toBe('abc123');
    session.cancelDeepLink();
    expect(session.state.deepLinkListing).toBeNull();
    b.emit('deep-link://new-url', ['vantel://install?bundle=../../etc', 'vantel://open?bundle=abc123']);
    expect(session.state.deepLinkListing).toBeNull();
    expect(double.installListing).not.toHaveBeenCalled();
    session.stop();
  });

  it('offers the link the program was started with, once, and not again at a reload', async () => {
    const b = inShell();
    b.answer('plugin:deep-link|get_current', ['vantel://install?bundle=from-start']);
    const session = new MemoryStorage();
    const first = setup({ sessionStorage: session, installer: installer({ profileName: 'x' }) }).session;
    first.start();
    await settle();
    expect(first.state.deepLinkListing).toBe('from-start');
    first.cancelDeepLink();
    first.stop();

    const reloaded = setup({ sessionStorage: session }).session;
    reloaded.start();
    await settle();
    expect(reloaded.state.deepLinkListing).toBeNull();
    // A later link is offered as usual.
    b.emit('deep-link://new-url', ['vantel://install?bundle=later']);
    expect(reloaded.state.deepLinkListing).toBe('later');
    reloaded.stop();
    expect(b.calls.filter(([c]) => c === 'plugin:deep-link|get_current')).toHaveLength(2);
  });

  it.each([
    ['no link', null],
    ['a link of another kind', ['vantel://open?bundle=abc']],
    ['a refusal', () => Promise.reject('Command plugin:deep-link|get_current not allowed by ACL')],
  ])('offers nothing at the start with %s', async (_n, answer) => {
    const b = inShell();
    b.answer('plugin:deep-link|get_current', answer);
    const { session } = setup();
    session.start();
    await settle();
    expect(session.state.deepLinkListing).toBeNull();
    expect(b.listenerCount('deep-link://new-url')).toBe(1);
    session.stop();
  });

  it('installs a confirmed listing, showing progress and then the profile for 4 s', async () => {
    const double = installer({ profileName: 'Racing Sim' });
    let seen: unknown[] = [];
    const { session } = setup({ installer: double });
    session.addChangeListener(() => (seen = [...seen, session.state.installToast]));
    session.start();
    session.onDeepLinks(['vantel://install?bundle=abc123']);
    session.confirmDeepLink();
    expect(session.state.deepLinkListing).toBeNull();
    await settle();
    expect(double.installListing).toHaveBeenCalledWith('abc123', false, expect.any(Function));
    expect(seen).toContainEqual({ status: 'progress', message: 'Starting install...' });
    expect(seen).toContainEqual({ status: 'progress', message: 'Downloading bundle...' });
    expect(session.state.installToast).toEqual({ status: 'success', message: 'Installed: Racing Sim' });
    await vi.advanceTimersByTimeAsync(4000);
    expect(session.state.installToast).toBeNull();
    session.stop();
  });

  it('stops for consent when the profile holds scripts, then installs with it', async () => {
    const scripts = [{ buttonName: 'Mute', script: 'obs.mute()' }, { script: '' }];
    const double = installer({ consentRequired: true, scripts, sasUrl: 'https://blob/x?sig=1', jwt: 'acct-token' });
    const { session } = setup({ installer: double });
    session.start();
    session.onDeepLinks(['vantel://install?bundle=scripted-1']);
    session.confirmDeepLink();
    await settle();
    expect(session.state.installToast).toBeNull();
    expect(session.state.consentRequest).toEqual({ listingId: 'scripted-1', scripts, sasUrl: 'https://blob/x?sig=1', jwt: 'acct-token' });

    session.confirmConsent();
    expect(session.state.consentRequest).toBeNull();
    await settle();
    expect(double.installWithConsent).toHaveBeenCalledWith('https://blob/x?sig=1', 'acct-token');
    expect(double.installListing).toHaveBeenCalledTimes(1);
    expect(session.state.installToast).toEqual({ status: 'success', message: 'Installed: Stream Deck' });
    session.stop();
  });

  it('shows a failed install for 6 s; cancelling consent installs nothing', async () => {
    const double = installer(
      { consentRequired: true, sasUrl: 'https://blob/y', jwt: 't' },
      new Error('Bundle checksum mismatch'),
    );
    const { session } = setup({ installer: double });
    session.start();
    session.onDeepLinks(['vantel://install?bundle=a']);
    session.confirmDeepLink();
    await settle();
    expect(session.state.consentRequest?.scripts).toEqual([]);
    session.cancelConsent();
    expect(double.installWithConsent).not.toHaveBeenCalled();

    session.onDeepLinks(['vantel://install?bundle=a']);
    session.confirmDeepLink();
    await settle();
    session.confirmConsent();
    await settle();
    expect(session.state.installToast).toEqual({ status: 'error', message: 'Bundle checksum mismatch' });
    await vi.advanceTimersByTimeAsync(5999);
    expect(session.state.installToast).not.toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(session.state.installToast).toBeNull();
    session.stop();
  });

  it('says so when the marketplace client cannot be loaded', async () => {
    const { session } = setup({
      loadInstaller: async () => {
        throw new Error('Failed to fetch dynamically imported module');
      },
    });
    session.start();
    session.onDeepLinks(['vantel://install?bundle=abc']);
    session.confirmDeepLink();
    await settle();
    expect(session.state.installToast).toEqual({ status: 'error', message: 'Failed to fetch dynamically imported module' });
    session.stop();
  });
});

describe('the tour gate', () => {
  it.each([
    [undefined, true],
    [1, true],
    [2, false],
  ])('with onboardingVersion %s the tour shows after the splash: %s', (seen, shown) => {
    const { session, built } = setup();
    if (seen !== undefined) built.stores.settingsStore.updateSetting('onboardingVersion', seen);
    session.start();
    expect(session.state.tourShown).toBe(false);
    session.splashDone();
    expect(session.state.tourShown).toBe(shown);
    session.stop();
  });

  it('shows again when the settings go back to 0, and hides on dismiss', () => {
    const { session, built } = setup();
    built.stores.settingsStore.updateSetting('onboardingVersion', 2);
    session.start();
    session.splashDone();
    built.stores.settingsStore.updateSetting('onboardingVersion', 0);
    expect(session.state.tourShown).toBe(true);
    session.dismissTour();
    expect(session.state.tourShown).toBe(false);
    session.stop();
  });
});
