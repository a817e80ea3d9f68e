// What the batch editor shows for a selection: each field's common value, or
// "mixed" when the selected buttons differ; edits made in the panel show their
// value until every button holds it.
import { GEOMETRY_RANGES, type GeometryField } from '../../core/canvas/geometry';
import type { Button } from '../../core/records/Button';
import type { Placement } from '../../core/records/Page';

export interface CommonValues {
  values: Record<string, unknown>;
  mixed: Set<string>;
}

function same(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (a === null || b === null || typeof a !== 'object' || typeof b !== 'object') return false;
  return JSON.stringify(a) === JSON.stringify(b);
}

function allHold(buttons: readonly Button[], field: string, value: unknown): boolean {
  return buttons.every((b) => same(b[field], value));
}

/** Every field any of the buttons has: its common value, or mixed. A missing field counts as absent. */
export function commonValues(buttons: readonly Button[]): CommonValues {
  const values: Record<string, unknown> = {};
  const mixed = new Set<string>();
  const fields = new Set(buttons.flatMap((b) => Object.keys(b)));
  for (const field of fields) {
    const first = buttons[0]?.[field];
    if (allHold(buttons, field, first)) {
      if (first !== undefined) values[field] = first;
    } else mixed.add(field);
  }
  return { values, mixed };
}

export type PendingEdits = Readonly<Record<string, unknown>>;

/** The pending edits that some selected button does not hold yet. */
export function openEdits(buttons: readonly Button[], pending: PendingEdits): PendingEdits {
  const open: Record<string, unknown> = {};
  for (const [field, value] of Object.entries(pending)) if (!allHold(buttons, field, value)) open[field] = value;
  return open;
}

/** Common values with the pending edits laid over (those are never mixed). */
export function batchValues(buttons: readonly Button[], pending: PendingEdits): CommonValues {
  const common = commonValues(buttons);
  for (const [field, value] of Object.entries(pending)) {
    common.values[field] = value;
    common.mixed.delete(field);
  }
  return common;
}

/** The selection's identity: its ids sorted and joined. */
export function selectionKey(placements: readonly Placement[]): string {
  return placements
    .map((p) => p.id)
    .sort()
    .join('\u0000');
}

export { GEOMETRY_RANGES, type GeometryField };

function geometryOf(p: Placement, field: GeometryField): number | undefined {
  const v = field === 'x' || field === 'y' ? p.position?.[field] : p.size?.[field];
  return typeof v === 'number' && Number.isFinite(v) ? v : undefined;
}

/** A field's common value with one decimal, or null when the selection differs. */
export function commonGeometry(placements: readonly Placement[], field: GeometryField): string | null {
  const first = placements.length > 0 ? geometryOf(placements[0], field) : undefined;
  if (first === undefined || !placements.every((p) => geometryOf(p, field) === first)) return null;
  return first.toFixed(1);
}

/** A typed geometry entry limited to its field's range, or null when it is not a finite number. */
export function geometryEntry(field: GeometryField, text: string): number | null {
  if (text.trim() === '') return null;
  const value = Number(text);
  if (!Number.isFinite(value)) return null;
  const { min, max } = GEOMETRY_RANGES[field];
  return Math.min(max, Math.max(min, value));
}

/** What the one-button panel sends for an entry: held to the field's range, its lowest value when unreadable. */
export function panelGeometryEntry(field: GeometryField, text: string): number {
  return geometryEntry(field, text) ?? GEOMETRY_RANGES[field].min;
}
