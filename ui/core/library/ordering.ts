// The library's order: the manual order the user drags into place (kept for
// every profile in one list), A to Z and Z to A, and the search.
import type { Button } from '../records/Button';

export type SortMode = 'manual' | 'az' | 'za';

const NEXT: Readonly<Record<SortMode, SortMode>> = { manual: 'az', az: 'za', za: 'manual' };
const TOOLTIPS: Readonly<Record<SortMode, string>> = {
  manual: 'Sort: Manual — click to cycle',
  az: 'Sort: A→Z — click to cycle',
  za: 'Sort: Z→A — click to cycle',
};

export const nextSortMode = (mode: SortMode): SortMode => NEXT[mode];
export const sortTooltip = (mode: SortMode): string => TOOLTIPS[mode];

const nameOf = (b: Button) => (typeof b.name === 'string' ? b.name : '');

/** The buttons in the mode's order; the sort is stable, so equal names keep their places. */
export function sortButtons(buttons: readonly Button[], mode: SortMode, order: readonly string[]): Button[] {
  if (mode === 'az') return [...buttons].sort((a, b) => nameOf(a).localeCompare(nameOf(b)));
  if (mode === 'za') return [...buttons].sort((a, b) => nameOf(b).localeCompare(nameOf(a)));
  const place = new Map(order.map((id, i) => [id, i] as const));
  const at = (b: Button) => place.get(b.id) ?? Infinity;
  return [...buttons].sort((a, b) => {
    const [pa, pb] = [at(a), at(b)];
    return pa === pb ? 0 : pa < pb ? -1 : 1;
  });
}

/** The buttons whose name or category holds the text, case ignored; all of them for no text. */
export function searchButtons(buttons: readonly Button[], text: string): Button[] {
  const wanted = text.toLowerCase();
  if (!wanted) return [...buttons];
  const holds = (value: unknown) => typeof value === 'string' && value.toLowerCase().includes(wanted);
  return buttons.filter((b) => holds(b.name) || holds(b.category));
}

/** The order list with the ids it does not hold yet appended in their order; the same list when it holds them all. */
export function withNewIds(order: readonly string[], ids: readonly string[]): readonly string[] {
  const known = new Set(order);
  const added = ids.filter((id) => !known.has(id) && (known.add(id), true));
  return added.length ? [...order, ...added] : order;
}

/**
 * The manual order after dropping one button on another: the list as sorted now,
 * the dragged id taken out and put at the index the target had. Ids of other
 * profiles' libraries stay in the list after them, in their order.
 */
export function reordered(sortedIds: readonly string[], draggedId: string, targetId: string, order: readonly string[]): string[] {
  const target = sortedIds.indexOf(targetId);
  if (target < 0 || !sortedIds.includes(draggedId)) return [...order];
  const moved = sortedIds.filter((id) => id !== draggedId);
  moved.splice(target, 0, draggedId);
  const here = new Set(sortedIds);
  return [...moved, ...order.filter((id) => !here.has(id))];
}

/** The order list without a deleted button. */
export function withoutId(order: readonly string[], id: string): string[] {
  return order.filter((o) => o !== id);
}
