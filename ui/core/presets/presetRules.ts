// What the window presets screen says about a preset and its windows. Snapshots come
// from the backend as they are: every reader here takes a malformed entry without
// failing and shows what it cannot read as missing.
import type { CapturedWindow, CommandAck, MonitorInfo, WindowPreset } from '../../../protocol';

export type ToastType = 'info' | 'warning' | 'error';

/** A toast to show: its text, its look, and how long it stays (the type's default when absent). */
export interface ToastContent {
  message: string;
  type: ToastType;
  durationMs?: number;
}

export const TOAST_MS = 5000;
export const APPLY_MISSED_TOAST_MS = 8000;

function record(value: unknown): Record<string, unknown> {
  return value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
}

function text(value: unknown): string | null {
  return typeof value === 'string' && value !== '' ? value : null;
}

function whole(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) ? value : null;
}

/** The captured windows, as entries of the snapshot in its own order; none when it is not a list. */
export function snapshotOf(preset: Pick<WindowPreset, 'snapshot'>): unknown[] {
  return Array.isArray(preset.snapshot) ? preset.snapshot : [];
}

export function hasSnapshot(preset: Pick<WindowPreset, 'snapshot'>): boolean {
  return snapshotOf(preset).length > 0;
}

/** "1 window", "3 windows". */
export function windowsText(count: number): string {
  return `${count} window${count === 1 ? '' : 's'}`;
}

export function processNameOf(window: unknown): string | null {
  return text(record(window).processName);
}

export function titleOf(window: unknown): string | null {
  return text(record(window).title);
}

export function isChromeWindow(window: unknown): boolean {
  return processNameOf(window)?.toLowerCase() === 'chrome.exe';
}

/** The saved tab addresses of a browser window; entries that are not text are left out. */
export function tabsOf(window: unknown): string[] {
  const tabs = record(record(window).chromeData).tabs;
  return Array.isArray(tabs) ? tabs.filter((t): t is string => typeof t === 'string') : [];
}

/** The window with its tab list replaced, every other field of it and of its `chromeData` kept. */
export function withTabs(window: unknown, tabs: string[]): CapturedWindow {
  const w = record(window);
  return { ...w, chromeData: { ...record(w.chromeData), tabs } };
}

export interface WindowRow {
  window: unknown;
  /** Where the window sits in the snapshot: what removing it names. */
  index: number;
}

const byName = new Intl.Collator();

/** The windows by program name, lower-cased, in the locale's order; equal names keep their snapshot order. */
export function windowRows(snapshot: readonly unknown[]): WindowRow[] {
  const key = (w: unknown) => (processNameOf(w) ?? '').toLowerCase();
  // Array.prototype.sort is stable.
  return snapshot.map((window, index) => ({ window, index })).sort((a, b) => byName.compare(key(a.window), key(b.window)));
}

/** "2", "2 (Primary)" when the monitor list names the window's monitor as primary; "—" when unknown. */
export function monitorText(window: unknown, monitors: readonly MonitorInfo[]): string {
  const w = record(window);
  const index = whole(w.monitorIndex);
  const number = whole(w.displayNumber) ?? (index === null ? null : index + 1);
  if (number === null) return '—';
  const monitor = index === null ? undefined : monitors[index];
  return record(monitor).isPrimary === true ? `${number} (Primary)` : String(number);
}

/** "1920×1080 @ (0, 0)"; "—" without a size. */
export function sizePositionText(window: unknown): string {
  const w = record(window);
  const width = whole(w.w);
  const height = whole(w.h);
  if (width === null || height === null) return '—';
  return `${width}×${height} @ (${whole(w.x) ?? 0}, ${whole(w.y) ?? 0})`;
}

const CAPTURED = new Intl.DateTimeFormat(undefined, { year: 'numeric', month: 'short', day: 'numeric', hour: '2-digit', minute: '2-digit' });

/** When the preset last changed (else when it was made), in the user's locale; null without a date. */
export function capturedText(preset: Pick<WindowPreset, 'updatedAt' | 'createdAt'>): string | null {
  const stamp = text(preset.updatedAt) ?? text(preset.createdAt);
  if (stamp === null) return null;
  const date = new Date(stamp);
  return Number.isNaN(date.getTime()) ? null : CAPTURED.format(date);
}

export function captureToast(count: number, name: string): ToastContent {
  return { type: 'info', message: `Captured ${windowsText(count)} into "${name}"` };
}

export function removedToast(window: unknown): ToastContent {
  return { type: 'info', message: `Removed ${processNameOf(window) ?? 'window'} from preset` };
}

/** What an apply answer tells: the windows placed and, as a longer warning, those that were not. */
export function applyToast(ack: CommandAck): ToastContent {
  const applied = whole(ack.applied) ?? 0;
  const message = `Applied ${windowsText(applied)}`;
  const missed = Array.isArray(ack.missed) ? ack.missed : [];
  if (missed.length === 0) return { type: 'info', message };
  const names = missed.map((m) => processNameOf(m) ?? titleOf(m) ?? '?');
  return { type: 'warning', message: `${message}. Couldn't move: ${names.join(', ')}`, durationMs: APPLY_MISSED_TOAST_MS };
}
