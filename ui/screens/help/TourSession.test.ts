import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Rect } from './tourLayout';
import { ADVANCE_DELAY_MS, ENTRY_PAUSE_MS, LOOKUP_RETRIES, LOOKUP_RETRY_MS, NAVIGATION_PAUSE_MS, TourSession, type TourPage } from './TourSession';
import { ONBOARDING_STEPS, ONBOARDING_VERSION } from './tourSteps';

const box = (left: number, top: number): Rect => ({ left, top, width: 100, height: 40 });

// What each screen carries, as the real screens do.
const SCREENS: Record<string, string[]> = {
  '/': ['dashboard-paired-devices', 'dashboard-network-status', 'dashboard-computer-info', 'dashboard-mobile-download', 'dashboard-whats-new'],
  '/devices': ['devices-download', 'devices-pair-new'],
  '/profiles': ['profiles-create'],
  '/profiles/p1': ['profile-pages', 'profile-create-page'],
  '/profiles/p1/pages/g1': ['editor-page-settings', 'editor-button-palette'],
  '/icons': ['icons-content'],
  '/backgrounds': ['backgrounds-content'],
  '/screensaver': ['screensaver-content'],
  '/window-presets': ['presets-extension', 'presets-create'],
  '/marketplace': ['marketplace-header'],
  '/settings': ['settings-tab-general', 'settings-tab-account', 'settings-tab-appearance', 'settings-tab-data', 'settings-tab-integrations'],
};

/** The page as the tour sees it: the current route's targets, plus dialogs and panels the test opens. */
class FakePage implements TourPage {
  pathname = '/';
  /** Targets the test adds (open dialogs, a selected button) with their attributes. */
  extra = new Map<string, Record<string, string>>();
  /** Routes whose screen did not load. */
  broken = new Set<string>();
  moved = new Map<string, Rect>();
  navigations: string[] = [];
  tabs: string[] = [];
  measured: string[] = [];
  centred: string[] = [];

  private present(target: string): boolean {
    if (this.extra.has(target)) return true;
    return !this.broken.has(this.pathname) && (SCREENS[this.pathname] ?? []).includes(target);
  }
  path() {
    return this.pathname;
  }
  has(target: string, attribute?: { name: string; value: string }) {
    if (!this.present(target)) return false;
    return !attribute || this.extra.get(target)?.[attribute.name] === attribute.value;
  }
  navigate = (path: string) => {
    this.navigations.push(path);
    this.pathname = path;
  };
  measure(target: string) {
    this.measured.push(target);
    return this.present(target) ? (this.moved.get(target) ?? box(300, 200)) : null;
  }
  clickSettingsTab(key: string) {
    this.tabs.push(key);
    if (key === 'account') this.extra.set('settings-account', {});
    return true;
  }
  centre(target: string) {
    this.centred.push(target);
  }
  reveal() {}
  modalOpen?: () => boolean;
}

interface Run {
  tour: TourSession;
  page: FakePage;
  settings: { updateSetting: ReturnType<typeof vi.fn> };
  dismissed: ReturnType<typeof vi.fn>;
}

function run(): Run {
  const page = new FakePage();
  const settings = { updateSetting: vi.fn() };
  const dismissed = vi.fn();
  const tour = new TourSession({ page, settings, onDismiss: dismissed, navigate: page.navigate });
  tour.start();
  return { tour, page, settings, dismissed };
}

const idOf = (tour: TourSession) => tour.step.id;
const indexOf = (id: string) => ONBOARDING_STEPS.findIndex((s) => s.id === id);
/** Long enough for any step to be entered and its target found or given up on. */
const settle = () => vi.advanceTimersByTime(NAVIGATION_PAUSE_MS + ENTRY_PAUSE_MS + (LOOKUP_RETRIES + 1) * LOOKUP_RETRY_MS);

/** Presses "Next" until the tour shows step `id`, doing what waiting steps ask for on the way. */
function nextUntil(r: Run, id: string): void {
  for (let guard = 0; idOf(r.tour) !== id; guard++) {
    if (guard > 60) throw new Error(`never reached ${id}, stuck at ${idOf(r.tour)}`);
    if (r.tour.waiting) r.tour.skipStep();
    else r.tour.next();
    settle();
  }
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('the tour session', () => {
  it('starts on the welcome step with its card and no highlight', () => {
    const { tour } = run();
    expect(tour.view).toMatchObject({ index: 0, cardVisible: true, highlight: null, satisfied: true, navigating: false });
    expect(idOf(tour)).toBe('welcome');
  });

  it('hides the card of a framed step until its target is found, then frames it grown by 8 px', () => {
    const { tour, page } = run();
    tour.next();
    tour.next();
    expect(idOf(tour)).toBe('dashboard-paired-devices');
    expect(tour.view.cardVisible).toBe(true);
    expect(tour.view.highlight).toEqual({ left: 292, top: 192, width: 116, height: 56, centerX: 350, centerY: 220 });
    expect(page.navigations).toEqual([]);
  });

  it('opens a step\'s route, says it is navigating for 350 ms, then looks for the target', () => {
    const { tour, page } = run();
    nextUntil({ tour, page } as Run, 'dashboard-whats-new');
    tour.next(); // devices-intro: a centred card on "/devices"
    expect(page.navigations).toEqual(['/devices']);
    expect(tour.view.navigating).toBe(true);
    expect(tour.view.cardVisible).toBe(true);
    vi.advanceTimersByTime(NAVIGATION_PAUSE_MS);
    expect(tour.view.navigating).toBe(false);
    tour.next(); // devices-download: same route, nothing to open
    expect(page.navigations).toEqual(['/devices']);
    expect(tour.view.highlight).not.toBeNull();
  });

  it('drops the previous step\'s timers when the step changes, so a late one never moves the tour', () => {
    const { tour, page } = run();
    nextUntil({ tour, page } as Run, 'devices-install');
    tour.next(); // devices-pair-new waits for the pairing dialog
    page.extra.set('devices-pairing-modal', { 'data-pairing-status': 'ready' });
    vi.advanceTimersByTime(500); // the poll sees it: the advance is due 600 ms later
    expect(tour.view.satisfied).toBe(true);
    tour.back(); // the user goes back before it fires
    expect(idOf(tour)).toBe('devices-install');
    vi.advanceTimersByTime(5 * ADVANCE_DELAY_MS);
    expect(idOf(tour)).toBe('devices-install');
  });

  it('drops the lookups of a step left during its navigation pause', () => {
    const page = new FakePage();
    const steps = [ONBOARDING_STEPS[0], ONBOARDING_STEPS[indexOf('icons')], ONBOARDING_STEPS[indexOf('backgrounds')]];
    const tour = new TourSession({ page, settings: { updateSetting: vi.fn() }, onDismiss: vi.fn(), navigate: page.navigate, steps });
    tour.start();
    tour.next(); // icons: opens "/icons" and pauses
    expect(tour.view.navigating).toBe(true);
    tour.next(); // and on before the pause is over
    settle();
    expect(page.navigations).toEqual(['/icons', '/backgrounds']);
    expect(page.measured.filter((t) => t === 'icons-content')).toEqual([]);
    expect(tour.view).toMatchObject({ index: 2, navigating: false, targetMissing: false });
  });

  it('looks for a missing target six more times, 250 ms apart, then says so and leaves the highlight as it was', () => {
    const { tour, page } = run();
    nextUntil({ tour, page } as Run, 'dashboard-mobile-download');
    const before = tour.view.highlight;
    expect(before).not.toBeNull();
    page.broken.add('/');
    const looks = page.measured.length;
    tour.next(); // dashboard-whats-new, whose card did not load
    expect(tour.view.cardVisible).toBe(false);
    vi.advanceTimersByTime(LOOKUP_RETRIES * LOOKUP_RETRY_MS - 1);
    expect(tour.view.cardVisible).toBe(false);
    vi.advanceTimersByTime(1);
    expect(page.measured.length - looks).toBe(LOOKUP_RETRIES + 1);
    expect(tour.view).toMatchObject({ cardVisible: true, highlight: before, targetMissing: true });
    // Tracking a target that never came changes nothing either.
    vi.advanceTimersByTime(2000);
    expect(tour.view.highlight).toBe(before);
    // The user can go on.
    tour.next();
    expect(idOf(tour)).toBe('devices-intro');
  });

  it('lets a waiting step whose target is missing be passed with "Next"', () => {
    const { tour, page } = run();
    nextUntil({ tour, page } as Run, 'devices-install');
    page.broken.add('/devices');
    tour.next();
    expect(tour.waiting).toBe(true);
    settle();
    expect(tour.view.targetMissing).toBe(true);
    expect(tour.waiting).toBe(false);
    tour.next();
    expect(idOf(tour)).not.toBe('devices-pair-new');
  });

  it('moves on by itself 600 ms after the pairing dialog appears, without waiting for its code', () => {
    const { tour, page } = run();
    nextUntil({ tour, page } as Run, 'devices-pair-new');
    expect(tour.waiting).toBe(true);
    tour.next(); // ignored while waiting
    vi.advanceTimersByTime(2000);
    expect(idOf(tour)).toBe('devices-pair-new');
    page.extra.set('devices-pairing-modal', { 'data-pairing-status': 'generating' });
    let polled = 0;
    for (; !tour.view.satisfied; polled += 10) vi.advanceTimersByTime(10);
    expect(polled).toBeLessThanOrEqual(500);
    vi.advanceTimersByTime(ADVANCE_DELAY_MS - 1);
    expect(idOf(tour)).toBe('devices-pair-new');
    vi.advanceTimersByTime(1);
    // The address step waits there for the code, framing nothing meanwhile.
    expect(idOf(tour)).toBe('devices-server-address');
    vi.advanceTimersByTime(3000);
    expect(tour.view.highlight).toBeNull();
    page.extra.set('devices-pairing-modal', { 'data-pairing-status': 'ready' });
    page.extra.set('devices-server-address', {});
    vi.advanceTimersByTime(LOOKUP_RETRY_MS);
    expect(tour.view.highlight).not.toBeNull();
  });

  it('goes beneath a dialog the user works in while its step waits, and back on top after', () => {
    const { tour, page } = run();
    let modal = false;
    page.modalOpen = () => modal;
    nextUntil({ tour, page } as Run, 'profiles-create');
    tour.next(); // profiles-select waits for a profile to be opened
    settle();
    page.pathname = '/profiles/p1';
    vi.advanceTimersByTime(500 + ADVANCE_DELAY_MS);
    tour.next(); // profile-pages
    settle();
    expect(idOf(tour)).toBe('profile-create-page');
    expect(tour.waiting).toBe(true);
    modal = true; // the "Create Page" dialog
    vi.advanceTimersByTime(400);
    expect(tour.view.underDialog).toBe(true);
    modal = false;
    vi.advanceTimersByTime(400);
    expect(tour.view.underDialog).toBe(false);
    // A step that does not wait stays on top of a dialog: it may frame what is in it.
    tour.back();
    settle();
    modal = true;
    vi.advanceTimersByTime(400);
    expect(tour.view.underDialog).toBe(false);
  });

  it('waits on the address step while the pairing dialog is still getting its code', () => {
    const { tour, page } = run();
    nextUntil({ tour, page } as Run, 'devices-pair-new');
    page.extra.set('devices-pairing-modal', { 'data-pairing-status': 'generating' });
    tour.skipStep(); // "Skip this step" while the dialog loads
    expect(idOf(tour)).toBe('devices-server-address');
    vi.advanceTimersByTime(3000);
    expect(idOf(tour)).toBe('devices-server-address');
    expect(tour.view.highlight).toBeNull();
    page.extra.set('devices-pairing-modal', { 'data-pairing-status': 'ready' });
    page.extra.set('devices-server-address', {});
    vi.advanceTimersByTime(LOOKUP_RETRY_MS);
    expect(tour.view.highlight).not.toBeNull();
  });

  it('skips the address and name steps when the dialog was closed before them', () => {
    const { tour, page } = run();
    nextUntil({ tour, page } as Run, 'devices-pair-new');
    page.extra.set('devices-pairing-modal', { 'data-pairing-status': 'ready' });
    vi.advanceTimersByTime(500);
    page.extra.clear(); // closed again
    vi.advanceTimersByTime(ADVANCE_DELAY_MS);
    expect(idOf(tour)).toBe('devices-complete-pairing');
  });

  it('"Back" onto a waiting step that holds shows it done instead of moving on again', () => {
    const { tour, page } = run();
    nextUntil({ tour, page } as Run, 'devices-pair-new');
    page.extra.set('devices-pairing-modal', { 'data-pairing-status': 'ready' });
    page.extra.set('devices-server-address', {});
    page.extra.set('devices-computer-name', {});
    vi.advanceTimersByTime(500 + ADVANCE_DELAY_MS);
    expect(idOf(tour)).toBe('devices-server-address');
    tour.back();
    vi.advanceTimersByTime(10000);
    expect(idOf(tour)).toBe('devices-pair-new');
    expect(tour.view.satisfied).toBe(true);
    expect(tour.waiting).toBe(false);
    tour.next();
    expect(idOf(tour)).toBe('devices-server-address');
  });

  it('"Back" past skipped steps goes back, not forward again', () => {
    const { tour, page } = run();
    nextUntil({ tour, page } as Run, 'devices-pair-new');
    tour.skipStep(); // no dialog: the address and name steps are skipped
    settle();
    expect(idOf(tour)).toBe('devices-complete-pairing');
    tour.back();
    settle();
    expect(idOf(tour)).toBe('devices-pair-new');
    expect(tour.waiting).toBe(true);
  });

  it('waits for a profile to be opened, then for a page, and goes back to where a step was shown', () => {
    const { tour, page } = run();
    nextUntil({ tour, page } as Run, 'profiles-select');
    expect(tour.waiting).toBe(true);
    page.navigate('/profiles/p1'); // the user opens a profile card
    vi.advanceTimersByTime(500 + ADVANCE_DELAY_MS);
    expect(idOf(tour)).toBe('profile-pages');
    settle();
    tour.next();
    expect(idOf(tour)).toBe('profile-create-page');
    expect(tour.waiting).toBe(true);
    page.navigate('/profiles/p1/pages/g1');
    vi.advanceTimersByTime(500 + ADVANCE_DELAY_MS);
    expect(idOf(tour)).toBe('editor-page-settings');
    settle();
    expect(tour.view.highlight).not.toBeNull();
    // Back from the editor: the page list again, where the step was shown; it waits again.
    tour.back();
    expect(page.pathname).toBe('/profiles/p1');
    settle();
    expect(idOf(tour)).toBe('profile-create-page');
    expect(tour.waiting).toBe(true);
    expect(tour.view.highlight).not.toBeNull();
  });

  it('waits for a button to be selected in the editor', () => {
    const { tour, page } = run();
    nextUntil({ tour, page } as Run, 'profiles-select');
    page.navigate('/profiles/p1');
    vi.advanceTimersByTime(500 + ADVANCE_DELAY_MS);
    settle();
    tour.next();
    page.navigate('/profiles/p1/pages/g1');
    vi.advanceTimersByTime(500 + ADVANCE_DELAY_MS);
    settle();
    tour.next();
    expect(idOf(tour)).toBe('editor-button-palette');
    expect(tour.waiting).toBe(true);
    page.extra.set('editor-button-panel', {});
    page.extra.set('editor-look-feel', {});
    vi.advanceTimersByTime(500 + ADVANCE_DELAY_MS);
    expect(idOf(tour)).toBe('editor-button-panel');
  });

  it('skips the extension step when the link is absent, and the seller step when signed out', () => {
    const { tour, page } = run();
    SCREENS['/window-presets'] = ['presets-create'];
    try {
      nextUntil({ tour, page } as Run, 'presets-intro');
      tour.next();
      settle();
      expect(idOf(tour)).toBe('presets-create');
    } finally {
      SCREENS['/window-presets'] = ['presets-extension', 'presets-create'];
    }
    nextUntil({ tour, page } as Run, 'settings-intro');
    tour.next();
    expect(page.tabs).toEqual(['account']);
    vi.advanceTimersByTime(ENTRY_PAUSE_MS);
    expect(idOf(tour)).toBe('settings-account');
    expect(page.centred).toEqual(['settings-account']);
    tour.next();
    settle();
    expect(idOf(tour)).toBe('settings-appearance');
    expect(page.tabs).toEqual(['account', 'appearance']);
  });

  it('frames the seller section when it is there', () => {
    const { tour, page } = run();
    page.extra.set('settings-seller', {});
    nextUntil({ tour, page } as Run, 'settings-account');
    tour.next();
    settle();
    expect(idOf(tour)).toBe('settings-seller');
    expect(page.centred).toEqual(['settings-account', 'settings-seller']);
  });

  it('follows its target when it moves, and drops the highlight when it goes', () => {
    const { tour, page } = run();
    nextUntil({ tour, page } as Run, 'dashboard-paired-devices');
    page.moved.set('dashboard-paired-devices', box(40, 500));
    tour.remeasure();
    expect(tour.view.highlight).toMatchObject({ left: 32, top: 492 });
    page.moved.set('dashboard-paired-devices', box(60, 520));
    vi.advanceTimersByTime(300);
    expect(tour.view.highlight).toMatchObject({ left: 52, top: 512 });
    page.broken.add('/');
    tour.remeasure();
    expect(tour.view).toMatchObject({ highlight: null, targetMissing: true, cardVisible: true });
  });

  it('walks all forty steps and finishes with "Get Started"', () => {
    const r = run();
    r.page.extra.set('devices-pairing-modal', { 'data-pairing-status': 'ready' });
    r.page.extra.set('devices-server-address', {});
    r.page.extra.set('devices-computer-name', {});
    const seen: string[] = [idOf(r.tour)];
    r.tour.addChangeListener(() => {
      // The steps whose card was shown.
      if (r.tour.view.cardVisible && seen.at(-1) !== idOf(r.tour)) seen.push(idOf(r.tour));
    });
    for (let guard = 0; guard < 80 && !r.dismissed.mock.calls.length; guard++) {
      if (idOf(r.tour) === 'profiles-select') r.page.navigate('/profiles/p1');
      if (idOf(r.tour) === 'profile-create-page') r.page.navigate('/profiles/p1/pages/g1');
      if (idOf(r.tour) === 'editor-button-palette') {
        r.page.extra.set('editor-button-panel', {});
        r.page.extra.set('editor-look-feel', {});
        r.page.extra.set('editor-actions', {});
      }
      if (r.tour.waiting) vi.advanceTimersByTime(500 + ADVANCE_DELAY_MS);
      else r.tour.next();
      settle();
    }
    expect(seen).toEqual(ONBOARDING_STEPS.filter((s) => s.id !== 'settings-seller').map((s) => s.id));
    expect(r.settings.updateSetting.mock.calls).toEqual([
      ['onboardingVersion', ONBOARDING_VERSION],
      ['onboardingCompleted', true],
    ]);
    expect(r.dismissed).toHaveBeenCalledTimes(1);
  });

  it('"Skip for Now" marks the tour done exactly as finishing does', () => {
    const r = run();
    r.tour.skipTour();
    expect(r.settings.updateSetting.mock.calls).toEqual([
      ['onboardingVersion', 2],
      ['onboardingCompleted', true],
    ]);
    expect(r.dismissed).toHaveBeenCalledTimes(1);
    r.tour.skipTour();
    r.tour.next();
    expect(r.dismissed).toHaveBeenCalledTimes(1);
  });

  it('"Skip tour" half-way ends it and leaves no timer running', () => {
    const r = run();
    nextUntil(r, 'devices-pair-new');
    r.tour.skipTour();
    r.page.extra.set('devices-pairing-modal', { 'data-pairing-status': 'ready' });
    const at = r.tour.view.index;
    vi.advanceTimersByTime(10000);
    expect(r.tour.view.index).toBe(at);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('"Back" stops at the first step', () => {
    const { tour } = run();
    tour.back();
    expect(tour.view.index).toBe(0);
  });

  it('stops and starts again on the step it was on (as a remount does)', () => {
    const r = run();
    nextUntil(r, 'dashboard-computer-info');
    r.tour.stop();
    expect(vi.getTimerCount()).toBe(0);
    r.tour.start();
    settle();
    expect(idOf(r.tour)).toBe('dashboard-computer-info');
    expect(r.tour.view.highlight).not.toBeNull();
  });
});
