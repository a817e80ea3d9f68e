// The macro editor's list operations. Steps have no id, so the open step is an
// index, and each operation says where it is afterwards (null: none is open).
import { newStep, type MacroStep, type MacroStepType } from './macroSteps';

export interface MacroEdit {
  steps: unknown[];
  open: number | null;
}

type Steps = readonly unknown[];

function inRange(steps: Steps, i: number): boolean {
  return Number.isInteger(i) && i >= 0 && i < steps.length;
}

/** Appends a new step of the type and opens it. */
export function addStep(steps: Steps, type: MacroStepType): MacroEdit {
  return { steps: [...steps, newStep(type)], open: steps.length };
}

/** A copy of the step right after it, opened. */
export function duplicateStep(steps: Steps, open: number | null, i: number): MacroEdit {
  if (!inRange(steps, i)) return { steps: [...steps], open };
  const next = [...steps];
  next.splice(i + 1, 0, structuredClone(steps[i]));
  return { steps: next, open: i + 1 };
}

/** Swaps the step with its neighbour above (-1) or below (1); the open state moves with each. */
export function moveStep(steps: Steps, open: number | null, i: number, by: -1 | 1): MacroEdit {
  const j = i + by;
  if (!inRange(steps, i) || !inRange(steps, j)) return { steps: [...steps], open };
  const next = [...steps];
  [next[i], next[j]] = [next[j], next[i]];
  return { steps: next, open: open === i ? j : open === j ? i : open };
}

export function deleteStep(steps: Steps, open: number | null, i: number): MacroEdit {
  if (!inRange(steps, i)) return { steps: [...steps], open };
  const next = steps.filter((_, k) => k !== i);
  if (open === null || open === i) return { steps: next, open: null };
  return { steps: next, open: open > i ? open - 1 : open };
}

/**
 * A dragged step dropped on another row takes that row's index: after the
 * target when moved down, before it when moved up. Nothing is open afterwards;
 * a drop on itself changes nothing.
 */
export function dropStep(steps: Steps, open: number | null, from: number, onto: number): MacroEdit {
  if (from === onto || !inRange(steps, from) || !inRange(steps, onto)) return { steps: [...steps], open };
  const next = [...steps];
  const [moved] = next.splice(from, 1);
  next.splice(onto, 0, moved);
  return { steps: next, open: null };
}

export function replaceStep(steps: Steps, i: number, step: MacroStep): unknown[] {
  return steps.map((s, k) => (k === i ? step : s));
}

// The bulk delay tools.

export type DelayUnit = 'ms' | 's' | 'min';
export const DELAY_UNITS: readonly DelayUnit[] = ['ms', 's', 'min'];

export function isDelay(step: unknown): boolean {
  return !!step && typeof step === 'object' && (step as MacroStep).type === 'delay';
}

/** Every delay waits `duration`; a random range is dropped. */
export function setAllDelays(steps: Steps, duration: number, unit: DelayUnit): unknown[] {
  return steps.map((s) => (isDelay(s) ? { type: 'delay', duration, unit } : s));
}

/** Every delay waits a random time between the two, each stored as entered (a maximum below the minimum too). */
export function randomizeAllDelays(steps: Steps, min: number, max: number, unit: DelayUnit): unknown[] {
  return steps.map((s) => (isDelay(s) ? { type: 'delay', duration: min, durationMax: max, unit } : s));
}

export function removeAllDelays(steps: Steps): unknown[] {
  return steps.filter((s) => !isDelay(s));
}

/** A typed duration: not a number counts as 0, and nothing waits less than 0. */
export function durationEntry(text: string): number {
  const n = Number(text);
  return Number.isFinite(n) && n > 0 ? n : 0;
}
