// Geometry of the page canvas. Every position and size is in percent of the
// canvas (x and width of its width, y and height of its height), origin at the
// top left, so a page looks the same at any size and on the paired device.
import type { PageLayout, Position, Size } from '../records/Page';

/** The smallest size a resize leaves, in both dimensions. */
export const MIN_BUTTON_SIZE = 5;
/** How close (percent points) a dragged edge or centre must come to another's to align with it. */
export const ALIGN_THRESHOLD = 0.6;
/** How far (client px, in x or y) the pointer must travel before a press becomes a drag. */
export const DRAG_THRESHOLD_PX = 5;
/** How long a click waits for a second click before it opens the placement. */
export const CLICK_DELAY_MS = 300;

export const DEFAULT_LAYOUT: Readonly<PageLayout> = Object.freeze({ rows: 10, columns: 10 });

export interface Rect {
  position: Position;
  size: Size;
}

export interface CanvasBox {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface Guide {
  axis: 'v' | 'h';
  at: number;
}

export type ResizeHandle = 'nw' | 'n' | 'ne' | 'e' | 'se' | 's' | 'sw' | 'w';
export const RESIZE_HANDLES: readonly ResizeHandle[] = ['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w'];

/** The page's grid, 10 x 10 when it has none (or an unusable one). */
export function pageLayout(layout: Partial<PageLayout> | null | undefined): PageLayout {
  const ok = (n: unknown): n is number => typeof n === 'number' && Number.isFinite(n) && n > 0;
  return {
    rows: ok(layout?.rows) ? layout!.rows! : DEFAULT_LAYOUT.rows,
    columns: ok(layout?.columns) ? layout!.columns! : DEFAULT_LAYOUT.columns,
  };
}

export function toCanvasPercent(clientX: number, clientY: number, box: CanvasBox): Position {
  return { x: ((clientX - box.left) / box.width) * 100, y: ((clientY - box.top) / box.height) * 100 };
}

function roundHalfUp(n: number): number {
  return Math.floor(n + 0.5);
}

function snapValue(value: number, cell: number): number {
  return roundHalfUp(value / cell) * cell;
}

export function snapToCell(x: number, y: number, rows: number, columns: number): Position {
  return { x: snapValue(x, 100 / columns), y: snapValue(y, 100 / rows) };
}

export function clampToCanvas(x: number, y: number, width: number, height: number): Position {
  return { x: Math.max(0, Math.min(x, 100 - width)), y: Math.max(0, Math.min(y, 100 - height)) };
}

export function defaultButtonSize(rows: number, columns: number): Size {
  return { width: 100 / columns, height: 100 / rows };
}

export type GeometryField = 'x' | 'y' | 'width' | 'height';

/** What a typed position or size may be: a button always keeps a corner and a sliver on the canvas. */
export const GEOMETRY_RANGES: Readonly<Record<GeometryField, { min: number; max: number }>> = {
  x: { min: 0, max: 99 },
  y: { min: 0, max: 99 },
  width: { min: 1, max: 100 },
  height: { min: 1, max: 100 },
};

/** The size and position a placement without them is drawn with. */
const FALLBACK_SIZE = 10;

function inRange(value: unknown, field: GeometryField, fallback: number): number {
  const { min, max } = GEOMETRY_RANGES[field];
  return typeof value === 'number' && Number.isFinite(value) ? Math.min(max, Math.max(min, value)) : fallback;
}

/**
 * A placement's rectangle held where it can be seen and selected: each size
 * within its range, then the position moved inside the canvas as a drag's
 * clamp does. Unreadable numbers count as the top left corner and 10 x 10.
 */
export function fitToCanvas(position: Partial<Position> | null | undefined, size: Partial<Size> | null | undefined): Rect {
  const width = inRange(size?.width, 'width', FALLBACK_SIZE);
  const height = inRange(size?.height, 'height', FALLBACK_SIZE);
  const x = inRange(position?.x, 'x', 0);
  const y = inRange(position?.y, 'y', 0);
  return { position: clampToCanvas(x, y, width, height), size: { width, height } };
}

function clamp(n: number, lo: number, hi: number): number {
  return Math.min(hi, Math.max(lo, n));
}

// One axis of a resize. The pointer is held inside the canvas, and the edge the
// handle does not move stays where it was: a size never drops below the
// minimum, goes negative, or reaches past the canvas edge.
function resizeAxis(start: number, length: number, pointer: number, movesStart: boolean, movesEnd: boolean, cell: number | null): [number, number] {
  const p = clamp(pointer, 0, 100);
  const toCells = (n: number) => (cell ? Math.max(cell, roundHalfUp(n / cell) * cell) : n);
  if (movesStart) {
    const end = start + length;
    const from = cell ? snapValue(p, cell) : p;
    const size = Math.max(MIN_BUTTON_SIZE, toCells(end - from));
    const at = Math.max(0, end - size);
    return [at, Math.min(size, 100 - at)];
  }
  const at = clamp(cell ? snapValue(start, cell) : start, 0, 100 - MIN_BUTTON_SIZE);
  const size = Math.max(MIN_BUTTON_SIZE, toCells(movesEnd ? p - at : length));
  return [at, Math.min(size, 100 - at)];
}

export interface ResizeInput {
  handle: ResizeHandle;
  /** The placement's rectangle when the resize began. */
  start: Rect;
  /** The pointer, in percent of the canvas. */
  pointer: Position;
  snap: boolean;
  layout: PageLayout;
}

export function resizeFromHandle({ handle, start, pointer, snap, layout }: ResizeInput): Rect {
  const [x, width] = resizeAxis(
    start.position.x,
    start.size.width,
    pointer.x,
    handle.includes('w'),
    handle.includes('e'),
    snap ? 100 / layout.columns : null,
  );
  const [y, height] = resizeAxis(
    start.position.y,
    start.size.height,
    pointer.y,
    handle.includes('n'),
    handle.includes('s'),
    snap ? 100 / layout.rows : null,
  );
  return { position: { x, y }, size: { width, height } };
}

interface Neighbour {
  id: string;
  position?: Position | null;
  size?: Size | null;
}

// Start, end and centre lines of a span, in the order pairs are tried.
function lines(start: number, length: number): [number, number, number] {
  return [start, start + length, start + length / 2];
}

function alignAxis(moving: [number, number, number], others: [number, number, number][]): { shift: number; at: number } | null {
  let best: { shift: number; at: number; distance: number } | null = null;
  for (const other of others) {
    for (const m of moving) {
      for (const o of other) {
        const distance = Math.abs(o - m);
        if (distance < ALIGN_THRESHOLD && (best === null || distance < best.distance)) best = { shift: o - m, at: o, distance };
      }
    }
  }
  return best && { shift: best.shift, at: best.at };
}

/**
 * Shifts a dragged rectangle so that one of its edges or its centre meets the
 * nearest edge or centre of another placement, on each axis independently;
 * returns the shifted position and the guides to draw.
 */
export function alignToNeighbours(
  movingId: string,
  position: Position,
  size: Size,
  placements: readonly Neighbour[],
): { position: Position; guides: Guide[] } {
  const others = placements.filter((p) => p.id !== movingId && p.position && p.size) as { position: Position; size: Size }[];
  const x = alignAxis(
    lines(position.x, size.width),
    others.map((p) => lines(p.position.x, p.size.width)),
  );
  const y = alignAxis(
    lines(position.y, size.height),
    others.map((p) => lines(p.position.y, p.size.height)),
  );
  const guides: Guide[] = [];
  if (x) guides.push({ axis: 'v', at: x.at });
  if (y) guides.push({ axis: 'h', at: y.at });
  return { position: { x: position.x + (x?.shift ?? 0), y: position.y + (y?.shift ?? 0) }, guides };
}
