// Recording a macro live: the backend captures keys system-wide and pushes each
// one with its time; every key becomes a keystroke step, and a gap of 50 ms or
// more before it a delay step.
//
// Pushes can come faster than the view redraws, so the recorded list lives
// here, not in the view: each key appends to the latest list and the whole list
// is reported. A recording being stopped still takes the keys that arrive
// before the backend acknowledges the stop (the backend pushes every key it
// captured before that), and each key goes to one recording only: the oldest
// one not yet acknowledged as stopped.
import type { MacroRecordedKey } from '../../../protocol';
import type { CommandChannel, PushChannel } from '../services/backendChannel';
import type { MacroStep } from './macroSteps';

/** Keys this far apart or more get a delay step between them. */
export const DELAY_THRESHOLD_MS = 50;

function keystrokesIn(steps: readonly unknown[]): number {
  return steps.filter((s) => !!s && typeof s === 'object' && (s as MacroStep).type === 'keystroke').length;
}

/** The list a recording appends to, and the time of its last key. */
export class RecordedSteps {
  private steps: unknown[];
  private lastKeyAt: number | null = null;

  constructor(steps: readonly unknown[]) {
    this.steps = [...steps];
  }

  get list(): readonly unknown[] {
    return this.steps;
  }

  /** The keystroke steps in the list, those there before the recording included. */
  get keystrokes(): number {
    return keystrokesIn(this.steps);
  }

  /** The editor changed the list while recording: keys append to that list from now on. */
  replace(steps: readonly unknown[]): void {
    this.steps = [...steps];
  }

  /**
   * A pushed key. "Escape" adds nothing and asks to end; a push without a key
   * is ignored. A missing or 0 timestamp is the time `now` gives.
   */
  take(push: unknown, now: () => number): 'escape' | 'ignored' | 'added' {
    if (!push || typeof push !== 'object') return 'ignored';
    const { key, modifiers, timestamp } = push as Partial<Record<keyof MacroRecordedKey, unknown>>;
    if (key === 'Escape') return 'escape';
    if (typeof key !== 'string' || key === '') return 'ignored';
    const at = typeof timestamp === 'number' && Number.isFinite(timestamp) && timestamp !== 0 ? timestamp : now();
    const next = [...this.steps];
    if (this.lastKeyAt !== null && at - this.lastKeyAt >= DELAY_THRESHOLD_MS) {
      next.push({ type: 'delay', duration: at - this.lastKeyAt, unit: 'ms' });
    }
    this.lastKeyAt = at;
    const held = Array.isArray(modifiers) ? modifiers.filter((m): m is string => typeof m === 'string') : [];
    next.push({ type: 'keystroke', action: 'tap', key, modifiers: held });
    this.steps = next;
    return 'added';
  }
}

/** What a recording tells its editor. */
export interface RecordingListener {
  /** The whole recorded list after a key, with the number of keystroke steps in it. */
  recorded(steps: readonly unknown[], keystrokes: number): void;
  /** The recording ended (by Stop, Escape, another start or the page going away). */
  ended(): void;
}

type SessionState = 'running' | 'stopping' | 'done';

export class MacroRecordingSession {
  private state: SessionState = 'running';
  private listener: RecordingListener | null;

  constructor(
    private readonly recorder: MacroRecorder,
    readonly steps: RecordedSteps,
    listener: RecordingListener,
  ) {
    this.listener = listener;
  }

  get running(): boolean {
    return this.state === 'running';
  }

  get done(): boolean {
    return this.state === 'done';
  }

  /** Ends the recording; keys pushed before the backend acknowledges the stop are still taken. */
  stop(): void {
    if (this.state !== 'running') return;
    this.state = 'stopping';
    this.listener?.ended();
    this.recorder.sendStop(this);
  }

  /**
   * The editor went away: the recording ends, and keys still arriving are
   * dropped, since what the editor wrote to may be another button by now.
   */
  detach(): void {
    this.listener = null;
    this.stop();
  }

  /** @internal */
  key(push: unknown): void {
    if (this.state === 'done') return;
    const taken = this.steps.take(push, this.recorder.now);
    if (taken === 'escape') this.stop();
    else if (taken === 'added') this.listener?.recorded(this.steps.list, this.steps.keystrokes);
  }

  /** @internal */
  settle(): void {
    this.state = 'done';
  }
}

/** Where the recorder learns that the page goes away. */
export type PageEvents = Pick<EventTarget, 'addEventListener' | 'removeEventListener'>;

export interface MacroRecorderOptions {
  now?: () => number;
  /** The window, whose "pagehide" ends every recording; none outside a browser. */
  page?: PageEvents | null;
}

/** The recordings of one link: at most one runs, others may still be stopping. */
export class MacroRecorder {
  readonly now: () => number;
  private readonly page: PageEvents | null;
  /** Oldest first; a session leaves once its stop is acknowledged. */
  private readonly sessions: MacroRecordingSession[] = [];
  private readonly onKey = (push: MacroRecordedKey) => this.sessions.find((s) => !s.done)?.key(push);
  private readonly onPageHide = () => {
    for (const s of this.sessions) s.stop();
  };

  constructor(
    private readonly commands: CommandChannel,
    private readonly pushes: PushChannel,
    options: MacroRecorderOptions = {},
  ) {
    this.now = options.now ?? (() => Date.now());
    this.page = options.page !== undefined ? options.page : typeof window !== 'undefined' ? window : null;
  }

  /** Starts recording after `steps`; a recording already running ends first. */
  start(steps: readonly unknown[], listener: RecordingListener): MacroRecordingSession {
    for (const s of this.sessions) s.stop();
    const session = new MacroRecordingSession(this, new RecordedSteps(steps), listener);
    if (this.sessions.length === 0) {
      this.pushes.on('macro:record:key', this.onKey);
      this.page?.addEventListener('pagehide', this.onPageHide);
    }
    this.sessions.push(session);
    // Failures are ignored: the editor records whatever keys arrive.
    this.commands.sendCommand('macro:record:start', {}).catch(() => undefined);
    return session;
  }

  get recording(): boolean {
    return this.sessions.some((s) => s.running);
  }

  /** @internal */
  sendStop(session: MacroRecordingSession): void {
    const settled = () => {
      session.settle();
      this.sessions.splice(this.sessions.indexOf(session), 1);
      if (this.sessions.length > 0) return;
      this.pushes.off('macro:record:key', this.onKey);
      this.page?.removeEventListener('pagehide', this.onPageHide);
    };
    this.commands.sendCommand('macro:record:stop', {}).then(settled, settled);
  }
}

const recorders = new WeakMap<CommandChannel, WeakMap<PushChannel, MacroRecorder>>();

/** The one recorder of a link (its requests and its pushes). */
export function macroRecorderFor(commands: CommandChannel, pushes: PushChannel): MacroRecorder {
  let byPushes = recorders.get(commands);
  if (!byPushes) recorders.set(commands, (byPushes = new WeakMap()));
  let recorder = byPushes.get(pushes);
  if (!recorder) byPushes.set(pushes, (recorder = new MacroRecorder(commands, pushes)));
  return recorder;
}
