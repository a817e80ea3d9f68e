// The pages of a profile in their sections (ungrouped, then each group), and
// what a drag-and-drop move or a move button makes of the profile's `pages`
// and `pageGroups`. After a drop, `pages` holds the ungrouped ids first and
// then each group's ids, group by group.
import type { Page, PageGroup } from '../../core/records';
export { DEFAULT_GROUP_COLOR } from '../../core/records';

export const UNGROUPED_KEY = '__ungrouped__';
export const COLLAPSED_KEY_PREFIX = 'vantel_pageGroups_collapsed_';

export interface PageSections {
  ungrouped: Page[];
  groups: { group: PageGroup; pages: Page[] }[];
}

/** The loaded pages by section; ids without a loaded page are skipped. */
export function splitPagesByGroup(pages: readonly Page[], order: readonly string[] = [], groups: readonly PageGroup[] = []): PageSections {
  const byId = new Map(pages.map((p) => [p.id, p]));
  const grouped = new Set(groups.flatMap((g) => g.pageIds));
  const loaded = (ids: readonly string[]) => ids.map((id) => byId.get(id)).filter((p): p is Page => p !== undefined);
  return {
    ungrouped: loaded(order.filter((id) => !grouped.has(id))),
    groups: groups.map((group) => ({ group, pages: loaded(group.pageIds) })),
  };
}

export type DropSide = 'left' | 'right';

/** Where a dragged page would land: a section (null = ungrouped) and an index among its cards as shown. */
export interface DropTarget {
  groupId: string | null;
  index: number;
  side: DropSide | null;
}

/** Over the card at `index`: its left half targets that index, its right half the next one. */
export function targetOverCard(groupId: string | null, index: number, pointerX: number, card: { left: number; width: number }): DropTarget {
  const left = pointerX < card.left + card.width / 2;
  return { groupId, index: left ? index : index + 1, side: left ? 'left' : 'right' };
}

/** Which edges of the card at `index` carry the drop marker. */
export function markerEdges(
  target: DropTarget | null,
  section: string | null,
  index: number,
  isDragged: boolean,
): { left: boolean; right: boolean } {
  if (!target || target.groupId !== section || isDragged) return { left: false, right: false };
  return { left: target.index === index, right: target.index === index + 1 };
}

export interface DropInput {
  draggedId: string | null;
  /** The profile's `pages`; null when there is no profile. */
  pages: readonly string[] | null;
  groups: readonly PageGroup[];
  /** The section dropped on: a group id, or null for the ungrouped section. */
  section: string | null;
  target: DropTarget | null;
  /** The ids of the ungrouped section's cards as shown. */
  shownUngrouped: readonly string[];
}

export interface DropOutcome {
  /** Saved on every drop that goes through. */
  groups: PageGroup[];
  /** The new `pages`, or null when it stays as it is. */
  pages: string[] | null;
}

function insertAt<T>(list: T[], index: number, item: T): void {
  list.splice(Math.max(0, Math.min(index, list.length)), 0, item);
}

/** What a drop does; null when it does nothing. */
export function computePageDrop(input: DropInput): DropOutcome | null {
  const { draggedId, pages, section, target } = input;
  if (!draggedId || !pages) return null;
  const source = input.groups.find((g) => g.pageIds.includes(draggedId)) ?? null;
  if ((source?.id ?? null) === section && !target) return null;

  const groups = input.groups.map((g) => ({ ...g, pageIds: [...g.pageIds] }));
  const before = source ? [...source.pageIds] : [];
  const from = groups.find((g) => g.id === source?.id);
  if (from) from.pageIds = from.pageIds.filter((id) => id !== draggedId);

  const into = section === null ? undefined : groups.find((g) => g.id === section);
  if (into) {
    const original = input.groups.find((g) => g.id === section)!.pageIds;
    let index = target && target.groupId === section ? target.index : original.length;
    if (source?.id === section && before.indexOf(draggedId) < index) index -= 1;
    insertAt(into.pageIds, index, draggedId);
  }

  const grouped = groups.flatMap((g) => g.pageIds);
  const inGroups = new Set(grouped);
  const ungrouped = pages.filter((id) => !inGroups.has(id));
  if (section === null) {
    let index = target && target.groupId === null ? target.index : ungrouped.length;
    const at = ungrouped.indexOf(draggedId);
    if (at >= 0) {
      ungrouped.splice(at, 1);
      const shownAt = input.shownUngrouped.indexOf(draggedId);
      if (shownAt >= 0 && shownAt < index) index -= 1;
    }
    insertAt(ungrouped, index, draggedId);
  }

  const next = [...ungrouped, ...grouped];
  const same = next.length === pages.length && next.every((id, i) => id === pages[i]);
  return { groups, pages: same ? null : next };
}

/** A move button: swaps the page with its neighbour in `pages`; null when it cannot move. */
export function movePageInOrder(pages: readonly string[], pageId: string, delta: -1 | 1): string[] | null {
  const at = pages.indexOf(pageId);
  const to = at + delta;
  if (at < 0 || to < 0 || to >= pages.length) return null;
  const next = [...pages];
  [next[at], next[to]] = [next[to], next[at]];
  return next;
}

/** The groups without the page; `changed` when any group held it. */
export function withoutPage(groups: readonly PageGroup[], pageId: string): { groups: PageGroup[]; changed: boolean } {
  let changed = false;
  const next = groups.map((g) => {
    if (!g.pageIds.includes(pageId)) return g;
    changed = true;
    return { ...g, pageIds: g.pageIds.filter((id) => id !== pageId) };
  });
  return { groups: next, changed };
}

export type CollapsedMap = Record<string, boolean>;

/** The collapse map kept for a profile; missing or unreadable gives an empty map. */
export function readCollapsed(storage: Pick<Storage, 'getItem'> | null, profileId: string): CollapsedMap {
  try {
    const parsed: unknown = JSON.parse(storage?.getItem(COLLAPSED_KEY_PREFIX + profileId) ?? '{}');
    if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) return {};
    return Object.fromEntries(Object.entries(parsed).filter(([, v]) => typeof v === 'boolean')) as CollapsedMap;
  } catch {
    return {};
  }
}

export function writeCollapsed(storage: Pick<Storage, 'setItem'> | null, profileId: string, map: CollapsedMap): void {
  try {
    storage?.setItem(COLLAPSED_KEY_PREFIX + profileId, JSON.stringify(map));
  } catch {
    // A full or refused storage only loses the collapse state.
  }
}
