// The first-run tour's run: which step is up, what it frames, whether it waits,
// and the timers that move it. React-free: the page is reached through a small
// port (routes, targets, tabs), so the whole timeline is tested with fake timers.
//
// Every timer belongs to the step that started it (the pause after opening a
// route, the pause after entering, the target lookups, the wait poll and the
// delayed advance) and is dropped when the step changes, so a late timer never
// moves the tour. A step reached by "Back" whose wait already holds is shown
// with "Next" enabled instead of moving on again by itself. A target that does
// not turn up leaves the highlight as it was: the card says so and offers the
// same ways on as always. While a step waits and the user works in a dialog of
// the screen, the tour draws beneath that dialog, so nothing of it covers what
// the step asks for.
import { StoreBase } from '../../core/stores/StoreBase';
import { growRect, type Highlight, type Rect } from './tourLayout';
import { ONBOARDING_STEPS, ONBOARDING_VERSION, type OnboardingStep, type TourProbe } from './tourSteps';

export const NAVIGATION_PAUSE_MS = 350;
export const ENTRY_PAUSE_MS = 200;
export const LOOKUP_RETRY_MS = 250;
export const LOOKUP_RETRIES = 6;
export const WAIT_POLL_MS = 500;
export const ADVANCE_DELAY_MS = 600;
/** While a step is shown its target is measured again this often (it may move, scroll or go). */
export const TRACK_MS = 300;
/** How long a target that is still loading (`loadingWhile`) is waited for before it counts as missing. */
export const LOADING_LIMIT_MS = 15000;

/** What the tour needs of the page it runs over. */
export interface TourPage extends TourProbe {
  /** The viewport rectangle of the first shown element with `data-tour` = target, or null. */
  measure(target: string): Rect | null;
  /** Clicks the settings tab button with `data-settings-tab` = key; false when there is none. */
  clickSettingsTab(key: string): boolean;
  /** Scrolls the target smoothly into the vertical centre. */
  centre(target: string): void;
  /** Scrolls the target into view when it is not wholly in the window. */
  reveal(target: string): void;
  /** A modal dialog of the screens is open (the tour's own layer is none). */
  modalOpen?(): boolean;
}

export interface TourSettings {
  updateSetting(key: 'onboardingVersion', value: number): void;
  updateSetting(key: 'onboardingCompleted', value: boolean): void;
}

export interface TourSessionDeps {
  page: TourPage;
  settings: TourSettings;
  /** Opens a route through the router (setNavigate replaces it). */
  navigate?: (path: string) => void;
  /** Closes the tour once it is finished or skipped (setOnDismiss replaces it). */
  onDismiss?: () => void;
  steps?: readonly OnboardingStep[];
}

export interface TourView {
  index: number;
  highlight: Highlight | null;
  cardVisible: boolean;
  /** The step's wait holds (or it has none): "Next" goes on. */
  satisfied: boolean;
  navigating: boolean;
  /** The step's target did not turn up (its screen did not load, or the user left it). */
  targetMissing: boolean;
  /** The step waits while the user works in a dialog: the tour goes beneath it. */
  underDialog: boolean;
}

type Timer = ReturnType<typeof setTimeout>;

export class TourSession extends StoreBase {
  readonly steps: readonly OnboardingStep[];
  private v: TourView = { index: 0, highlight: null, cardVisible: false, satisfied: true, navigating: false, targetMissing: false, underDialog: false };
  private timers = new Set<Timer>();
  private running = false;
  private ended = false;
  /** The step was entered from the one after it. */
  private backward = false;
  /** The step's target lookup has ended (found or not): from then on it is tracked. */
  private located = false;
  /** Where each step was last shown, for "Back" onto a step that opens no route of its own. */
  private shownAt = new Map<number, string>();

  private navigate: (path: string) => void;
  private onDismiss: () => void;

  constructor(private readonly deps: TourSessionDeps) {
    super();
    this.steps = deps.steps ?? ONBOARDING_STEPS;
    this.navigate = deps.navigate ?? (() => {});
    this.onDismiss = deps.onDismiss ?? (() => {});
  }

  setNavigate(navigate: (path: string) => void): void {
    this.navigate = navigate;
  }

  setOnDismiss(onDismiss: () => void): void {
    this.onDismiss = onDismiss;
  }

  get view(): TourView {
    return this.v;
  }

  get step(): OnboardingStep {
    return this.steps[this.v.index];
  }

  get count(): number {
    return this.steps.length;
  }

  /** The step waits for the user and has not seen it yet ("Next" is off; a missing target does not hold the user). */
  get waiting(): boolean {
    return this.step.waitFor !== undefined && !this.v.satisfied && !this.v.targetMissing;
  }

  get isLast(): boolean {
    return this.v.index === this.steps.length - 1;
  }

  /** Shows the current step (the first one at the start); again after stop(). */
  start(): void {
    if (this.running || this.ended) return;
    this.running = true;
    this.enter();
  }

  /** Drops every timer; start() shows the current step again. */
  stop(): void {
    this.running = false;
    this.clearTimers();
  }

  next(): void {
    if (!this.running || this.waiting) return;
    this.advance();
  }

  back(): void {
    if (!this.running || this.v.index === 0) return;
    this.goTo(this.v.index - 1, true);
  }

  /** "Skip this step": the wait counts as done and the tour goes on. */
  skipStep(): void {
    if (!this.running) return;
    this.advance();
  }

  /** "Get Started" on the last step. */
  finish(): void {
    this.end();
  }

  /** "Skip tour" and "Skip for Now": the same as finishing. */
  skipTour(): void {
    this.end();
  }

  /** The window changed size or scrolled: the highlight follows its target. */
  remeasure(): void {
    if (!this.running || !this.located) return;
    const { target } = this.step;
    if (!target || this.step.placement === 'center') return;
    const rect = this.deps.page.measure(target);
    if (rect) {
      const highlight = growRect(rect);
      if (!sameRect(highlight, this.v.highlight) || this.v.targetMissing) this.set({ highlight, targetMissing: false });
    } else if (!this.v.targetMissing) {
      // A target that was there and went: nothing to frame any more.
      this.set({ highlight: null, targetMissing: true });
    }
  }

  /** Whether the tour should draw beneath a dialog of the screens now. */
  private checkDialog(): void {
    const under = this.waiting && this.deps.page.modalOpen?.() === true;
    if (under !== this.v.underDialog) this.set({ underDialog: under });
  }

  // ---- entering a step ----

  private advance(): void {
    if (this.isLast) this.finish();
    else this.goTo(this.v.index + 1, false);
  }

  private goTo(index: number, backward: boolean): void {
    this.backward = backward;
    this.enter(index);
  }

  private enter(index = this.v.index): void {
    this.clearTimers();
    this.located = false;
    const step = this.steps[index];
    const page = this.deps.page;
    const framed = step.placement !== 'center' && step.target !== null;
    this.set({
      index,
      satisfied: step.waitFor === undefined,
      targetMissing: false,
      navigating: false,
      underDialog: false,
      ...(framed ? { cardVisible: false } : { highlight: null, cardVisible: true }),
    });
    // A step that opens no route of its own goes back to where it was shown.
    const route = step.page ?? (this.backward ? (this.shownAt.get(this.v.index) ?? null) : null);
    const navigates = route !== null && page.path() !== route;
    if (navigates) {
      this.set({ navigating: true });
      this.navigate(route);
    }
    this.shownAt.set(this.v.index, route ?? page.path());
    this.startWait(step);
    if (navigates) {
      this.later(NAVIGATION_PAUSE_MS, () => {
        this.set({ navigating: false });
        this.afterNavigation(step, Date.now());
      });
    } else {
      this.afterNavigation(step, Date.now());
    }
  }

  private afterNavigation(step: OnboardingStep, since: number): void {
    const page = this.deps.page;
    if (step.skipIfMissing && step.target !== null && !page.has(step.target)) {
      if (step.loadingWhile?.(page) && Date.now() - since < LOADING_LIMIT_MS) {
        // The dialog that holds the target is still loading: the card meanwhile, framing nothing.
        this.set({ cardVisible: true, highlight: null });
        this.later(LOOKUP_RETRY_MS, () => this.afterNavigation(step, since));
        return;
      }
      this.skipPast();
      return;
    }
    if (step.onEnter) {
      if (step.onEnter.settingsTab) page.clickSettingsTab(step.onEnter.settingsTab);
      this.later(ENTRY_PAUSE_MS, () => this.lookUp(step, 0, since));
    } else {
      this.lookUp(step, 0, since);
    }
  }

  private skipPast(): void {
    const index = this.v.index + (this.backward ? -1 : 1);
    if (index < 0) this.goTo(0, false);
    else if (index >= this.steps.length) this.finish();
    else this.goTo(index, this.backward);
  }

  private lookUp(step: OnboardingStep, attempt: number, since: number): void {
    const target = step.target;
    if (target === null) return;
    const page = this.deps.page;
    const rect = page.measure(target);
    if (rect) {
      if (step.onEnter?.centreTarget) page.centre(target);
      else page.reveal(target);
      this.located = true;
      this.set({ highlight: growRect(page.measure(target) ?? rect), cardVisible: true, targetMissing: false });
      this.track();
      return;
    }
    const loading = step.loadingWhile?.(page) === true && Date.now() - since < LOADING_LIMIT_MS;
    if (attempt < LOOKUP_RETRIES || loading) {
      this.later(LOOKUP_RETRY_MS, () => this.lookUp(step, attempt + 1, since));
      return;
    }
    // Not there: the card says so; the highlight stays as it was.
    this.located = true;
    this.set({ cardVisible: true, targetMissing: true });
    this.track();
  }

  /** Keeps the highlight on its target while the step is up. */
  private track(): void {
    this.later(TRACK_MS, () => {
      this.remeasure();
      this.checkDialog();
      this.track();
    });
  }

  // ---- waiting ----

  private startWait(step: OnboardingStep): void {
    const condition = step.waitFor;
    if (!condition) return;
    const holds = () => {
      try {
        return condition(this.deps.page);
      } catch {
        return false;
      }
    };
    if (this.backward && holds()) {
      // Back onto a step the user has done: shown as done, without moving on again.
      this.set({ satisfied: true });
      return;
    }
    const check = () => {
      if (holds()) {
        this.set({ satisfied: true, underDialog: false });
        this.later(ADVANCE_DELAY_MS, () => this.advance());
      } else {
        this.later(WAIT_POLL_MS, check);
      }
    };
    check();
  }

  // ---- plumbing ----

  private end(): void {
    if (this.ended) return;
    this.ended = true;
    this.stop();
    this.deps.settings.updateSetting('onboardingVersion', ONBOARDING_VERSION);
    this.deps.settings.updateSetting('onboardingCompleted', true);
    this.onDismiss();
  }

  private later(ms: number, run: () => void): void {
    const timer = setTimeout(() => {
      this.timers.delete(timer);
      if (this.running) run();
    }, ms);
    this.timers.add(timer);
  }

  private clearTimers(): void {
    for (const timer of this.timers) clearTimeout(timer);
    this.timers.clear();
  }

  private set(patch: Partial<TourView>): void {
    this.v = { ...this.v, ...patch };
    this.emit('change');
  }
}

function sameRect(a: Rect | null, b: Rect | null): boolean {
  if (a === null || b === null) return a === b;
  return a.top === b.top && a.left === b.left && a.width === b.width && a.height === b.height;
}
