// The window presets screen for one opening: the list, the monitors and whether every
// browser tab is captured, the actions on each preset with their busy marks, the
// question before a capture or delete, and the toasts. Answers that arrive after the
// screen closed change nothing.
//
// Snapshot writes of one preset go out one after another, so the backend stores them in
// the order they were made. A capture (saved here, or pushed after a button's first
// press) starts a new generation of the snapshot: edits made on the old one that have not
// gone out yet are dropped, and a failed edit rolls back to what the backend holds, not
// to what the view showed before it, which a later change may have replaced.
import type { CapturedWindow, CommandAck, MonitorInfo, PushEvents, WindowPreset } from '../../../protocol';
import { createdPreset, isPreset, presetFailure, presetsOf } from '../actions/windowPresets';
import { requestTimeout } from '../link/BackendLink';
import { errorText, type BackendChannel } from '../services/backendChannel';
import { StoreBase } from '../stores/StoreBase';
import { applyToast, captureToast, hasSnapshot, removedToast, snapshotOf, TOAST_MS, withTabs, type ToastContent, type ToastType } from './presetRules';

export type PresetAction = 'capture' | 'apply' | 'rename' | 'delete';

export interface Toast {
  id: number;
  message: string;
  type: ToastType;
}

export interface PresetQuestion {
  title: string;
  message: string;
  confirmLabel: string;
  variant: 'danger' | 'warning';
}

export interface WindowPresetsDeps {
  channel: BackendChannel;
  now?: () => Date;
}

const LIST_FAILED = 'Failed to load presets';

// Toast ids count on for as long as the UI runs, across openings of the screen.
let nextToastId = 0;

type Snapshot = WindowPreset['snapshot'];
type CapturedPush = PushEvents['window:preset-captured'];

export class WindowPresetsModel extends StoreBase {
  private presets: WindowPreset[] = [];
  private monitors: MonitorInfo[] = [];
  private fullTabCapture = false;
  private formShown = false;
  private creating = false;
  private busy: Readonly<Record<string, PresetAction>> = {};
  private question: PresetQuestion | null = null;
  private answerYes: (() => void) | null = null;
  private toasts: Toast[] = [];
  private session = 0;
  private opened = false;
  private readonly timers = new Set<ReturnType<typeof setTimeout>>();
  // Per preset: the snapshot the backend holds as last heard, the generation of the
  // snapshot, and the tail of its queue of snapshot writes.
  private readonly held = new Map<string, Snapshot>();
  private readonly generations = new Map<string, number>();
  private readonly writes = new Map<string, Promise<void>>();

  constructor(private readonly deps: WindowPresetsDeps) {
    super();
    this.isLoading = true;
  }

  open(): void {
    if (this.opened) return;
    this.opened = true;
    this.session += 1;
    this.deps.channel.on('window:preset-captured', this.onCaptured);
    this.loadPresets();
    const session = this.session;
    this.deps.channel.sendCommand('window:get-monitors', {}).then(
      (ack) => {
        if (!this.live(session) || ack?.success === false) return;
        this.monitors = Array.isArray(ack?.monitors) ? ack.monitors : [];
        this.emit('change');
      },
      () => {},
    );
    this.deps.channel.sendCommand('window:chrome-cdp-status', {}).then(
      (ack) => {
        if (!this.live(session) || ack?.success === false) return;
        this.fullTabCapture = ack?.enabled === true;
        this.emit('change');
      },
      () => {},
    );
  }

  close(): void {
    if (!this.opened) return;
    this.opened = false;
    this.session += 1;
    this.deps.channel.off('window:preset-captured', this.onCaptured);
    for (const timer of this.timers) clearTimeout(timer);
    this.timers.clear();
  }

  /** "Retry" after a failed list. */
  reload(): void {
    this.loadPresets();
  }

  getPresets(): readonly WindowPreset[] {
    return this.presets;
  }
  getMonitors(): readonly MonitorInfo[] {
    return this.monitors;
  }
  hasFullTabCapture(): boolean {
    return this.fullTabCapture;
  }
  isFormShown(): boolean {
    return this.formShown;
  }
  isCreating(): boolean {
    return this.creating;
  }
  getBusy(): Readonly<Record<string, PresetAction>> {
    return this.busy;
  }
  getQuestion(): PresetQuestion | null {
    return this.question;
  }
  getToasts(): readonly Toast[] {
    return this.toasts;
  }

  showForm(): void {
    this.formShown = true;
    this.emit('change');
  }

  /** Closes the form; a creation under way still adds its preset. */
  hideForm(): void {
    this.formShown = false;
    this.emit('change');
  }

  async create(name: string): Promise<void> {
    const trimmed = name.trim();
    if (trimmed === '' || this.creating) return;
    const session = this.session;
    this.creating = true;
    this.emit('change');
    try {
      const preset = createdPreset(await this.deps.channel.sendCommand('window:create-preset', { name: trimmed }));
      if (!this.live(session)) return;
      if (preset) {
        this.held.set(preset.id, preset.snapshot);
        this.presets = [...this.presets, preset];
      }
      this.formShown = false;
    } catch (err) {
      this.toast(session, { type: 'error', message: errorText(err, 'Failed to create preset') });
    } finally {
      if (this.live(session)) {
        this.creating = false;
        this.emit('change');
      }
    }
  }

  /** Captures the desktop into the preset, asking first when that replaces a snapshot. */
  requestCapture(id: string): void {
    const preset = this.find(id);
    if (!preset || this.busy[id]) return;
    if (!hasSnapshot(preset)) {
      void this.capture(id);
      return;
    }
    this.ask(
      {
        title: 'Replace snapshot?',
        message: `Replace the captured snapshot for "${preset.name}"? The existing window list will be overwritten.`,
        confirmLabel: 'Replace',
        variant: 'warning',
      },
      () => void this.capture(id),
    );
  }

  requestDelete(id: string): void {
    const preset = this.find(id);
    if (!preset || this.busy[id]) return;
    this.ask(
      {
        title: 'Delete preset?',
        message: `"${preset.name}" will be permanently removed. This cannot be undone.`,
        confirmLabel: 'Delete',
        variant: 'danger',
      },
      () => void this.deletePreset(id),
    );
  }

  confirmQuestion(): void {
    const run = this.answerYes;
    this.question = null;
    this.answerYes = null;
    this.emit('change');
    run?.();
  }

  cancelQuestion(): void {
    this.question = null;
    this.answerYes = null;
    this.emit('change');
  }

  async capture(id: string): Promise<void> {
    if (this.busy[id]) return;
    const session = this.session;
    this.setBusy(id, 'capture');
    try {
      let snapshot: CapturedWindow[];
      try {
        const ack = await this.deps.channel.sendCommand('window:capture-now', {});
        const failure = presetFailure(ack, 'Capture failed');
        if (failure) throw failure;
        snapshot = Array.isArray(ack?.snapshot) ? ack.snapshot : [];
      } catch (err) {
        this.toast(session, { type: 'error', message: errorText(err, 'Capture failed') });
        return;
      }
      if (!this.live(session)) return;
      await this.queueWrite(id, async () => {
        try {
          const ack = await this.deps.channel.sendCommand('window:save-preset', { id, snapshot });
          const failure = presetFailure(ack, 'Failed to save snapshot');
          if (failure) throw failure;
          if (!this.live(session)) return;
          const stored = isPreset(ack?.preset) ? ack.preset : null;
          const taken = Array.isArray(stored?.snapshot) ? stored.snapshot : snapshot;
          this.newGeneration(id, taken);
          this.replace(id, (p) => ({ ...p, ...stored, id: p.id, snapshot: taken }));
          this.toast(session, captureToast(snapshot.length, this.find(id)?.name ?? ''));
        } catch (err) {
          this.toast(session, { type: 'error', message: errorText(err, 'Failed to save snapshot') });
        }
      });
    } finally {
      this.clearBusy(session, id);
    }
  }

  async apply(id: string): Promise<void> {
    if (this.busy[id]) return;
    const session = this.session;
    this.setBusy(id, 'apply');
    try {
      const ack = await this.deps.channel.sendCommand('window:apply-preset', { id }, requestTimeout('window:apply-preset'));
      const failure = presetFailure(ack, 'Apply failed');
      if (failure) throw failure;
      this.toast(session, applyToast(ack ?? {}));
    } catch (err) {
      this.toast(session, { type: 'error', message: errorText(err, 'Apply failed') });
    } finally {
      this.clearBusy(session, id);
    }
  }

  async rename(id: string, name: string): Promise<void> {
    const trimmed = name.trim();
    if (trimmed === '' || this.busy[id]) return;
    const session = this.session;
    this.setBusy(id, 'rename');
    try {
      const ack = await this.deps.channel.sendCommand('window:save-preset', { id, name: trimmed });
      const failure = presetFailure(ack, 'Rename failed');
      if (failure) throw failure;
      if (this.live(session)) this.mergeKeepingSnapshot(id, ack);
    } catch (err) {
      this.toast(session, { type: 'error', message: errorText(err, 'Rename failed') });
    } finally {
      this.clearBusy(session, id);
    }
  }

  async deletePreset(id: string): Promise<void> {
    if (this.busy[id]) return;
    const session = this.session;
    this.setBusy(id, 'delete');
    try {
      const ack = await this.deps.channel.sendCommand('window:delete-preset', { id });
      const failure = presetFailure(ack, 'Delete failed');
      if (failure) throw failure;
      if (!this.live(session)) return;
      this.presets = this.presets.filter((p) => p.id !== id);
      this.held.delete(id);
      this.generations.delete(id);
    } catch (err) {
      this.toast(session, { type: 'error', message: errorText(err, 'Delete failed') });
    } finally {
      this.clearBusy(session, id);
    }
  }

  /** Drops the window at `index` of the snapshot; shown at once, undone when the save fails. */
  removeWindow(id: string, index: number): void {
    const snapshot = this.snapshotOf(id);
    if (!snapshot || index < 0 || index >= snapshot.length) return;
    const removed = snapshot[index];
    this.edit(
      id,
      snapshot.filter((_, i) => i !== index),
      'Failed to remove window',
      (session) => this.toast(session, removedToast(removed)),
    );
  }

  /** Replaces the saved tab addresses of the browser window at `index`. */
  saveTabs(id: string, index: number, tabs: string[]): void {
    const snapshot = this.snapshotOf(id);
    if (!snapshot || index < 0 || index >= snapshot.length) return;
    this.edit(
      id,
      snapshot.map((w, i) => (i === index ? withTabs(w, tabs) : w)),
      'Failed to save Chrome tabs',
    );
  }

  private edit(id: string, next: unknown[], fallback: string, saved?: (session: number) => void): void {
    const session = this.session;
    this.replace(id, (p) => ({ ...p, snapshot: next as CapturedWindow[] }));
    const generation = this.generationOf(id);
    void this.queueWrite(id, async () => {
      if (!this.live(session) || this.generationOf(id) !== generation) return;
      try {
        const ack = await this.deps.channel.sendCommand('window:save-preset', { id, snapshot: next as CapturedWindow[] });
        const failure = presetFailure(ack, fallback);
        if (failure) throw failure;
        if (!this.live(session)) return;
        if (this.generationOf(id) !== generation) {
          // A capture was pushed while this save was out: the backend may have stored this
          // edit over it, so the capture goes back.
          this.resave(id);
          return;
        }
        this.held.set(id, next as CapturedWindow[]);
        this.mergeKeepingSnapshot(id, ack);
        saved?.(session);
      } catch (err) {
        if (!this.live(session)) return;
        if (this.generationOf(id) === generation) {
          // Edits queued behind this one were made on it: they go too.
          this.bumpGeneration(id);
          this.replace(id, (p) => ({ ...p, snapshot: this.held.get(id) }));
        }
        this.toast(session, { type: 'error', message: errorText(err, fallback) });
      }
    });
  }

  private resave(id: string): void {
    const session = this.session;
    void this.queueWrite(id, async () => {
      const snapshot = this.snapshotOf(id);
      if (!this.live(session) || !snapshot) return;
      try {
        const ack = await this.deps.channel.sendCommand('window:save-preset', { id, snapshot: snapshot as CapturedWindow[] });
        const failure = presetFailure(ack, 'Failed to save snapshot');
        if (failure) throw failure;
        if (this.live(session)) this.held.set(id, snapshot as CapturedWindow[]);
      } catch (err) {
        this.toast(session, { type: 'error', message: errorText(err, 'Failed to save snapshot') });
      }
    });
  }

  private onCaptured = (payload: CapturedPush): void => {
    if (!payload || typeof payload.presetId !== 'string' || !this.find(payload.presetId)) return;
    const snapshot = Array.isArray(payload.snapshot) ? payload.snapshot : [];
    const updatedAt = (this.deps.now?.() ?? new Date()).toISOString();
    this.newGeneration(payload.presetId, snapshot);
    this.replace(payload.presetId, (p) => ({ ...p, snapshot, updatedAt }));
  };

  private loadPresets(): void {
    const session = this.session;
    this.isLoading = true;
    this.emit('change');
    this.deps.channel.sendCommand('window:list-presets', {}).then(
      (ack) => {
        if (!this.live(session)) return;
        try {
          this.presets = presetsOf(ack);
          this.error = null;
          this.held.clear();
          this.generations.clear();
          for (const p of this.presets) this.held.set(p.id, p.snapshot);
        } catch (err) {
          this.error = errorText(err, LIST_FAILED);
        }
        this.isLoading = false;
        this.emit('change');
      },
      (err) => {
        if (!this.live(session)) return;
        this.error = errorText(err, LIST_FAILED);
        this.isLoading = false;
        this.emit('change');
      },
    );
  }

  // Runs `job` after every earlier snapshot write of the preset has settled.
  // With none waiting, it starts at once: the request goes out before anything else can happen.
  private queueWrite(id: string, job: () => Promise<void>): Promise<void> {
    const before = this.writes.get(id);
    const tail = (before ? before.then(job) : job()).catch((err) => console.error('Error saving a window preset:', err));
    this.writes.set(id, tail);
    void tail.then(() => {
      if (this.writes.get(id) === tail) this.writes.delete(id);
    });
    return tail;
  }

  private generationOf(id: string): number {
    return this.generations.get(id) ?? 0;
  }

  private bumpGeneration(id: string): void {
    this.generations.set(id, this.generationOf(id) + 1);
  }

  private newGeneration(id: string, snapshot: Snapshot): void {
    this.bumpGeneration(id);
    this.held.set(id, snapshot);
  }

  private mergeKeepingSnapshot(id: string, ack: CommandAck | undefined): void {
    const stored = isPreset(ack?.preset) ? ack.preset : null;
    if (stored) this.replace(id, (p) => ({ ...p, ...stored, id: p.id, snapshot: p.snapshot }));
  }

  private ask(question: PresetQuestion, run: () => void): void {
    this.question = question;
    this.answerYes = run;
    this.emit('change');
  }

  private toast(session: number, content: ToastContent): void {
    if (!this.live(session)) return;
    const id = nextToastId++;
    this.toasts = [...this.toasts, { id, message: content.message, type: content.type }];
    this.emit('change');
    const timer = setTimeout(() => {
      this.timers.delete(timer);
      this.toasts = this.toasts.filter((t) => t.id !== id);
      this.emit('change');
    }, content.durationMs ?? TOAST_MS);
    this.timers.add(timer);
  }

  private setBusy(id: string, action: PresetAction): void {
    this.busy = { ...this.busy, [id]: action };
    this.emit('change');
  }

  private clearBusy(session: number, id: string): void {
    if (!this.live(session)) return;
    const rest = { ...this.busy };
    delete rest[id];
    this.busy = rest;
    this.emit('change');
  }

  private find(id: string): WindowPreset | undefined {
    return this.presets.find((p) => p.id === id);
  }

  private snapshotOf(id: string): unknown[] | null {
    const preset = this.find(id);
    return preset ? snapshotOf(preset) : null;
  }

  private replace(id: string, change: (preset: WindowPreset) => WindowPreset): void {
    let changed = false;
    this.presets = this.presets.map((p) => {
      if (p.id !== id) return p;
      changed = true;
      return change(p);
    });
    if (changed) this.emit('change');
  }

  private live(session: number): boolean {
    return this.opened && this.session === session;
  }
}
