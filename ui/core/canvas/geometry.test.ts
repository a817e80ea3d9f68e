import { describe, expect, it } from 'vitest';
import {
  alignToNeighbours,
  clampToCanvas,
  defaultButtonSize,
  fitToCanvas,
  pageLayout,
  resizeFromHandle,
  snapToCell,
  toCanvasPercent,
  type Rect,
  type ResizeHandle,
} from './geometry';

const rect = (x: number, y: number, width: number, height: number): Rect => ({ position: { x, y }, size: { width, height } });
const closeTo = (r: Rect) => ({
  position: { x: expect.closeTo(r.position.x, 9), y: expect.closeTo(r.position.y, 9) },
  size: { width: expect.closeTo(r.size.width, 9), height: expect.closeTo(r.size.height, 9) },
});

describe('canvas percent, snapping, clamping and the default size', () => {
  it('measures the pointer against the canvas box at that moment', () => {
    expect(toCanvasPercent(300, 150, { left: 100, top: 50, width: 400, height: 200 })).toEqual({ x: 50, y: 50 });
    expect(toCanvasPercent(80, 260, { left: 100, top: 50, width: 400, height: 200 })).toEqual({ x: -5, y: 105 });
  });

  it.each([
    ['13.2 on 10 columns lands on 10', 13.2, 47, 10, 10, 10, 50],
    ['half a cell rounds up', 15, 5, 10, 10, 20, 10],
    ['just under half rounds down', 14.99, 4.99, 10, 10, 10, 0],
    ['4 columns, 5 rows', 60, 70, 5, 4, 50, 80],
    ['3 columns: thirds', 40, 0, 10, 3, 100 / 3, 0],
  ])('%s', (_, x, y, rows, columns, ex, ey) => {
    const snapped = snapToCell(x, y, rows, columns);
    expect(snapped.x).toBeCloseTo(ex, 9);
    expect(snapped.y).toBeCloseTo(ey, 9);
  });

  it.each([
    [-3, -1, 10, 10, 0, 0],
    [95, 98, 10, 10, 90, 90],
    [40, 40, 10, 10, 40, 40],
    // A rectangle wider than the canvas is pinned to the left edge.
    [20, 0, 120, 10, 0, 0],
  ])('clamps (%d, %d) of a %d x %d rectangle to (%d, %d)', (x, y, w, h, ex, ey) => {
    expect(clampToCanvas(x, y, w, h)).toEqual({ x: ex, y: ey });
  });

  it('gives one cell as the default size and 10 x 10 without a usable layout', () => {
    expect(defaultButtonSize(5, 4)).toEqual({ width: 25, height: 20 });
    expect(pageLayout(undefined)).toEqual({ rows: 10, columns: 10 });
    expect(pageLayout({ rows: 0, columns: 6 })).toEqual({ rows: 10, columns: 6 });
  });
});

describe('a placement held inside the canvas', () => {
  it.each<[string, Partial<Rect['position']> | null, Partial<Rect['size']> | null, Rect]>([
    ['inside stays as it is', { x: 30, y: 40 }, { width: 20, height: 15 }, rect(30, 40, 20, 15)],
    ['at the top left corner', { x: 0, y: 0 }, { width: 1, height: 1 }, rect(0, 0, 1, 1)],
    ['against the bottom right edge', { x: 80, y: 85 }, { width: 20, height: 15 }, rect(80, 85, 20, 15)],
    ['the whole canvas', { x: 0, y: 0 }, { width: 100, height: 100 }, rect(0, 0, 100, 100)],
    ['W 5000 is the canvas width, from the left edge', { x: 30, y: 10 }, { width: 5000, height: 10 }, rect(0, 10, 100, 10)],
    ['W 0 and H -3 keep a sliver', { x: 30, y: 10 }, { width: 0, height: -3 }, rect(30, 10, 1, 1)],
    ['X 150 comes back to the right edge', { x: 150, y: 10 }, { width: 20, height: 10 }, rect(80, 10, 20, 10)],
    ['X 99.5 of a 1-wide button stops at 99', { x: 99.5, y: 10 }, { width: 1, height: 10 }, rect(99, 10, 1, 10)],
    ['negative coordinates come to the top left', { x: -12, y: -0.5 }, { width: 10, height: 10 }, rect(0, 0, 10, 10)],
    ['a button reaching past the right edge moves in', { x: 95, y: 50 }, { width: 10, height: 10 }, rect(90, 50, 10, 10)],
    ['no geometry at all is the top left 10 x 10', null, null, rect(0, 0, 10, 10)],
    ['unreadable numbers count as missing', { x: Number.NaN, y: Infinity }, { width: '20' as unknown as number, height: Number.NaN }, rect(0, 0, 10, 10)],
  ])('%s', (_, position, size, expected) => {
    expect(fitToCanvas(position, size)).toEqual(expected);
  });
});

describe('resizing from a handle', () => {
  const free = { snap: false, layout: { rows: 10, columns: 10 } };
  const start = rect(20, 30, 20, 20);

  it.each<[string, ResizeHandle, number, number, Rect]>([
    ['e follows the pointer', 'e', 55, 0, rect(20, 30, 35, 20)],
    ['s follows the pointer', 's', 0, 62, rect(20, 30, 20, 32)],
    ['w moves the left edge, the right one stays', 'w', 12, 0, rect(12, 30, 28, 20)],
    ['n moves the top edge, the bottom one stays', 'n', 0, 35, rect(20, 35, 20, 15)],
    ['se moves both far edges', 'se', 50, 70, rect(20, 30, 30, 40)],
    ['nw moves both near edges', 'nw', 10, 10, rect(10, 10, 30, 40)],
    ['e below the minimum keeps 5', 'e', 21, 0, rect(20, 30, 5, 20)],
    ['e behind the left edge keeps 5, never negative', 'e', 2, 0, rect(20, 30, 5, 20)],
    ['e past the canvas edge stops at it', 'e', 130, 0, rect(20, 30, 80, 20)],
    ['s past the canvas edge stops at it', 's', 0, 140, rect(20, 30, 20, 70)],
    ['w past the canvas edge: x 0, the right edge stays', 'w', -25, 0, rect(0, 30, 40, 20)],
    ['n past the canvas edge: y 0, the bottom edge stays', 'n', 0, -8, rect(20, 0, 20, 50)],
    ['w past its own right edge keeps 5 against that edge', 'w', 60, 0, rect(35, 30, 5, 20)],
    ['w past the canvas right edge keeps 5 against its right edge', 'w', 140, 0, rect(35, 30, 5, 20)],
    ['n past the canvas bottom keeps 5 against its bottom edge', 'n', 0, 180, rect(20, 45, 20, 5)],
    ['ne past two canvas edges', 'ne', 120, -20, rect(20, 0, 80, 50)],
  ])('%s', (_, handle, px, py, expected) => {
    const result = resizeFromHandle({ handle, start, pointer: { x: px, y: py }, ...free });
    expect(result).toEqual(closeTo(expected));
  });

  const grid10 = { rows: 10, columns: 10 };
  it.each<[string, ResizeHandle, Rect, number, number, { rows: number; columns: number }, Rect]>([
    ['e rounds the width to whole cells', 'e', rect(20, 30, 20, 20), 54, 0, grid10, rect(20, 30, 30, 20)],
    ['e keeps at least one cell', 'e', rect(20, 30, 20, 20), 21, 0, grid10, rect(20, 30, 10, 20)],
    ['w snaps the moving edge; the right one stays', 'w', rect(20, 30, 20, 20), 7, 0, grid10, rect(10, 30, 30, 20)],
    ['w past its right edge keeps one cell against it', 'w', rect(20, 30, 20, 20), 95, 0, grid10, rect(30, 30, 10, 20)],
    ['s past the canvas edge on a 4 x 5 grid', 's', rect(25, 20, 25, 20), 0, 130, { rows: 5, columns: 4 }, rect(25, 20, 25, 80)],
    ['an unsnapped start is snapped first', 'e', rect(22, 31, 20, 20), 61, 0, grid10, rect(20, 30, 40, 20)],
  ])('with snap on: %s', (_, handle, from, px, py, layout, expected) => {
    const result = resizeFromHandle({ handle, start: from, pointer: { x: px, y: py }, snap: true, layout });
    expect(result).toEqual(closeTo(expected));
  });

  it('never leaves a size below the minimum or past the canvas, wherever the pointer goes', () => {
    const handles: ResizeHandle[] = ['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w'];
    for (const handle of handles) {
      for (const snap of [false, true]) {
        for (let px = -50; px <= 150; px += 7.3) {
          for (let py = -50; py <= 150; py += 11.1) {
            const r = resizeFromHandle({ handle, start: rect(93, 2, 6, 6), pointer: { x: px, y: py }, snap, layout: { rows: 20, columns: 20 } });
            expect(r.size.width).toBeGreaterThanOrEqual(5);
            expect(r.size.height).toBeGreaterThanOrEqual(5);
            expect(r.position.x).toBeGreaterThanOrEqual(0);
            expect(r.position.y).toBeGreaterThanOrEqual(0);
            expect(r.position.x + r.size.width).toBeLessThanOrEqual(100 + 1e-9);
            expect(r.position.y + r.size.height).toBeLessThanOrEqual(100 + 1e-9);
          }
        }
      }
    }
  });
});

describe('aligning a dragged placement with its neighbours', () => {
  const size = { width: 10, height: 10 };
  const other = { id: 'b', position: { x: 40, y: 40 }, size: { width: 20, height: 20 } };

  it.each([
    // Left edge 0.5 short of the other's right edge (60): jumps to it.
    ['left edge to a right edge', { x: 59.5, y: 10 }, { x: 60, y: 10 }, [{ axis: 'v', at: 60 }]],
    ['left edge 0.7 away: nothing', { x: 60.7, y: 10 }, { x: 60.7, y: 10 }, []],
    ['left edge 0.59 away', { x: 60.59, y: 10 }, { x: 60, y: 10 }, [{ axis: 'v', at: 60 }]],
    ['left edge 0.61 away: nothing', { x: 60.61, y: 10 }, { x: 60.61, y: 10 }, []],
    ['centre to centre on both axes', { x: 44.7, y: 45.2 }, { x: 45, y: 45 }, [{ axis: 'v', at: 50 }, { axis: 'h', at: 50 }]],
    ['bottom edge to a top edge', { x: 10, y: 29.6 }, { x: 10, y: 30 }, [{ axis: 'h', at: 40 }]],
  ] as const)('%s', (_, moved, expected, guides) => {
    const result = alignToNeighbours('a', moved, size, [{ id: 'a', position: moved, size }, other]);
    expect(result.position.x).toBeCloseTo(expected.x, 9);
    expect(result.position.y).toBeCloseTo(expected.y, 9);
    expect(result.guides).toEqual(guides);
  });

  it('takes the nearest pair, and on a tie the one found first', () => {
    // The right edge (30.2) is 0.4 from c's left; the left edge (20.2) 0.2 from d's right: d wins.
    const c = { id: 'c', position: { x: 30.6, y: 80 }, size: { width: 5, height: 5 } };
    const d = { id: 'd', position: { x: 10, y: 80 }, size: { width: 10, height: 5 } };
    expect(alignToNeighbours('a', { x: 20.2, y: 0 }, size, [c, d]).position.x).toBeCloseTo(20, 9);
    // Both exactly 0.25 away (binary fractions, so no rounding decides): e comes first and wins.
    const e = { id: 'e', position: { x: 30.25, y: 80 }, size: { width: 5, height: 5 } };
    const f = { id: 'f', position: { x: 9.75, y: 80 }, size: { width: 10, height: 5 } };
    const tie = alignToNeighbours('a', { x: 20, y: 0 }, size, [e, f]);
    expect(tie.position.x).toBe(20.25);
    expect(tie.guides).toEqual([{ axis: 'v', at: 30.25 }]);
  });

  it('ignores itself and placements without geometry', () => {
    const self = { id: 'a', position: { x: 20, y: 20 }, size };
    const broken = { id: 'x', position: null, size };
    expect(alignToNeighbours('a', { x: 20.3, y: 20.3 }, size, [self, broken])).toEqual({ position: { x: 20.3, y: 20.3 }, guides: [] });
  });
});
