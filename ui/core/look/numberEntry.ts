// How the editors' number fields read what is typed: as a decimal number when
// their step has a decimal point, else as a whole number, within their range.

/** The number typed, or null when the text does not read as one. */
export function readNumber(text: string, step: number | string = 1): number | null {
  const decimal = String(step).includes('.');
  const value = decimal ? Number.parseFloat(text) : Number.parseInt(text, 10);
  return Number.isFinite(value) ? value : null;
}

export function clampNumber(value: number, min?: number, max?: number): number {
  let v = value;
  if (max !== undefined && v > max) v = max;
  if (min !== undefined && v < min) v = min;
  return v;
}

export type NumberEntry =
  /** Send this value now. */
  | { kind: 'emit'; value: number }
  /** Nothing to send: empty or unreadable. */
  | { kind: 'wait' };

/**
 * A keystroke's text: a readable number goes out at once, held within the
 * range ("5" in a field of 8..48 sends 8; the field keeps showing "5" while it
 * is typed in, so "50" can follow).
 */
export function numberEntry(text: string, options: { step?: number; min?: number; max?: number }): NumberEntry {
  if (text.trim() === '') return { kind: 'wait' };
  const value = readNumber(text, options.step);
  if (value === null) return { kind: 'wait' };
  return { kind: 'emit', value: clampNumber(value, options.min, options.max) };
}

/**
 * Leaving the field: empty gives the fallback; a readable number its value
 * within the range; unreadable text null (the last value shows again).
 */
export function numberOnLeave(text: string, options: { step?: number; min?: number; max?: number; fallback: number }): number | null {
  if (text.trim() === '') return clampNumber(options.fallback, options.min, options.max);
  const value = readNumber(text, options.step);
  return value === null ? null : clampNumber(value, options.min, options.max);
}

/** Whether two field texts hold the same number ("12" and "12.0"), or are both empty. */
export function sameNumberText(a: string, b: string): boolean {
  const emptyA = a.trim() === '';
  const emptyB = b.trim() === '';
  if (emptyA || emptyB) return emptyA === emptyB;
  return Number(a) === Number(b);
}

/** Whether `value` is the maximum that the entry `text`, above it, was stored as. */
export function heldAtMaximum(text: string, value: string, max: number | string | undefined): boolean {
  const limit = Number(max);
  if (max === undefined || max === '' || !Number.isFinite(limit) || text.trim() === '') return false;
  return Number(text) > limit && Number(value) === limit;
}
