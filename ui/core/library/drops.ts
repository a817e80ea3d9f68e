// What dropping a library button does: on another button of "General" the two
// make a new group, on a button of its own other group it moves to that place
// in the manual order, anywhere in another group it joins that group.
import { GENERAL, newGroupName } from './groups';
import { reordered } from './ordering';

export type DropZone = 'top' | 'centre' | 'bottom';
/** How a row under the pointer shows the drop: a ring (grouping) or a line along one edge. */
export type RowMark = 'ring' | 'lineTop' | 'lineBottom';

/** The upper 35 % of a row is its top zone, the lower 35 % its bottom zone, the rest its centre. */
export function dropZone(offsetY: number, height: number): DropZone {
  if (!(height > 0)) return 'centre';
  const share = offsetY / height;
  if (share < 0.35) return 'top';
  if (share > 0.65) return 'bottom';
  return 'centre';
}

export function rowMark(group: string, zone: DropZone): RowMark {
  if (group === GENERAL) return 'ring';
  return zone === 'top' ? 'lineTop' : 'lineBottom';
}

export type DropOutcome =
  | { kind: 'none' }
  | { kind: 'newGroup'; name: string; buttonIds: [string, string] }
  | { kind: 'reorder'; order: string[] }
  | { kind: 'assign'; group: string };

export interface RowDrop {
  draggedId: string;
  targetId: string;
  /** The groups of the two buttons. */
  draggedGroup: string;
  targetGroup: string;
  /** Every group name there is now. */
  groupNames: readonly string[];
  /** The library's ids as sorted now, and the stored manual order. */
  sortedIds: readonly string[];
  order: readonly string[];
}

/** A drop on a row; the zone only shows where, it changes nothing of what happens. */
export function rowDrop(drop: RowDrop): DropOutcome {
  const { draggedId, targetId, draggedGroup, targetGroup } = drop;
  if (draggedId === targetId) return { kind: 'none' };
  if (draggedGroup !== targetGroup) return { kind: 'assign', group: targetGroup };
  if (targetGroup === GENERAL) return { kind: 'newGroup', name: newGroupName(drop.groupNames), buttonIds: [draggedId, targetId] };
  return { kind: 'reorder', order: reordered(drop.sortedIds, draggedId, targetId, drop.order) };
}

/** A drop on a group outside its rows. */
export function groupDrop(draggedGroup: string, targetGroup: string): DropOutcome {
  return draggedGroup === targetGroup ? { kind: 'none' } : { kind: 'assign', group: targetGroup };
}
