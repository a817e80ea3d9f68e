import { describe, expect, it } from 'vitest';
import { cardLayout, frameRect, growRect, visiblePart, type CardLayoutInput, type Rect } from './tourLayout';

const WIDE = { width: 1280, height: 800 };
const SMALL = { width: 800, height: 600 };
const at = (left: number, top: number, width: number, height: number): Rect => ({ left, top, width, height });
const lit = (r: Rect) => growRect(r);

/** The card's box as [left, top, width], and where its arrow points from. */
function place(input: Partial<CardLayoutInput> & Pick<CardLayoutInput, 'placement'>) {
  const l = cardLayout({ highlight: null, waiting: false, window: WIDE, cardHeight: 200, ...input });
  return { box: [l.left, l.top, l.width], arrow: l.arrow?.side ?? null, maxHeight: l.maxHeight, layout: l };
}

describe('the highlight', () => {
  it('grows the target by 8 px on every side and keeps its centre', () => {
    expect(growRect(at(100, 50, 200, 40))).toEqual({ left: 92, top: 42, width: 216, height: 56, centerX: 200, centerY: 70 });
  });

  it.each([
    ['inside', at(10, 10, 100, 100), at(10, 10, 100, 100)],
    ['past the bottom edge', at(100, 700, 200, 300), at(100, 700, 200, 100)],
    ['past the top and left edges', at(-20, -30, 100, 100), at(0, 0, 80, 70)],
    ['off the window', at(1300, 10, 50, 50), null],
  ])('is drawn where it is in the window: %s', (_, rect, drawn) => {
    expect(frameRect(rect, WIDE)).toEqual(drawn);
    expect(visiblePart(rect, WIDE)).toEqual(drawn);
  });
});

describe('the card', () => {
  // [case, input, [left, top, width], arrow side]
  it.each<[string, Partial<CardLayoutInput> & Pick<CardLayoutInput, 'placement'>, number[], string | null]>([
    ['centred without a highlight', { placement: 'bottom' }, [440, 300, 400], null],
    ['centred for "center" even with a highlight', { placement: 'center', highlight: lit(at(100, 100, 50, 50)) }, [440, 300, 400], null],
    ['20 px above the bottom for "bottom-screen"', { placement: 'bottom-screen', highlight: lit(at(100, 100, 50, 50)) }, [440, 580, 400], null],
    ['"bottom-screen" without a highlight too', { placement: 'bottom-screen' }, [440, 580, 400], null],
    // A field low in a tall dialog: the card would cover it at the bottom, so it goes to the top.
    ['20 px below the top for "bottom-screen" over its target', { placement: 'bottom-screen', highlight: lit(at(380, 590, 520, 60)) }, [440, 20, 400], null],
    ['at the bottom for "bottom-screen" when the top covers it too', { placement: 'bottom-screen', highlight: lit(at(380, 100, 520, 600)) }, [440, 580, 400], null],
    ['centred for "center" while the step waits', { placement: 'center', waiting: true }, [440, 300, 400], null],
    // Below a target in the middle: 16 px under the grown rectangle, centred on it.
    ['below its target for "bottom"', { placement: 'bottom', highlight: lit(at(500, 100, 200, 50)) }, [400, 174, 400], 'bottom'],
    ['below a target near the left edge, 10 px in', { placement: 'bottom', highlight: lit(at(20, 100, 60, 40)) }, [10, 164, 400], 'bottom'],
    ['below a target near the right edge, 10 px in', { placement: 'bottom', highlight: lit(at(1200, 100, 60, 40)) }, [870, 164, 400], 'bottom'],
    ['above a target near the bottom edge', { placement: 'bottom', highlight: lit(at(500, 700, 200, 60)) }, [400, 476, 400], 'top'],
    ['above its target for "top"', { placement: 'top', highlight: lit(at(500, 500, 200, 50)) }, [400, 276, 400], 'top'],
    ['below a target near the top edge for "top"', { placement: 'top', highlight: lit(at(500, 20, 200, 40)) }, [400, 84, 400], 'bottom'],
    // Beside: 16 px off the grown rectangle, centred on it vertically.
    ['right of its target for "right"', { placement: 'right', highlight: lit(at(100, 300, 150, 40)) }, [274, 220, 400], 'right'],
    ['right of a target near the top edge, 10 px down', { placement: 'right', highlight: lit(at(100, 5, 150, 30)) }, [274, 10, 400], 'right'],
    ['right of a target near the bottom edge, 10 px up', { placement: 'right', highlight: lit(at(100, 770, 150, 25)) }, [274, 590, 400], 'right'],
    ['left of a target near the right edge for "right"', { placement: 'right', highlight: lit(at(1100, 300, 150, 40)) }, [676, 220, 400], 'left'],
    ['left of its target for "left"', { placement: 'left', highlight: lit(at(900, 300, 300, 40)) }, [476, 220, 400], 'left'],
    ['right of a target near the left edge for "left"', { placement: 'left', highlight: lit(at(30, 300, 100, 40)) }, [154, 220, 400], 'right'],
    // A tall column on the right with no room above or below: beside it.
    ['left of a full-height column for "bottom"', { placement: 'bottom', highlight: lit(at(900, 80, 380, 720)) }, [476, 336, 400], 'left'],
    // No side has room: where it covers the least of the target, no arrow.
    ['over the edge of a target that fills the window right of the sidebar', { placement: 'bottom', highlight: lit(at(250, 70, 1030, 1400)) }, [10, 331, 400], null],
    ['over the strip of a tile with no room around it that it covers least', { placement: 'bottom', highlight: lit(at(280, 220, 237, 192)), window: SMALL, cardHeight: 205 }, [198.5, 10, 400], null],
    ['at the bottom while waiting for a placement it does not know', { placement: 'sideways', waiting: true, highlight: lit(at(100, 100, 50, 50)) }, [440, 580, 400], null],
    ['centred for a placement it does not know', { placement: 'sideways', waiting: false, highlight: lit(at(100, 100, 50, 50)) }, [440, 300, 400], null],
  ])('%s', (_, input, box, arrow) => {
    const got = place(input);
    expect(got.box).toEqual(box);
    expect(got.arrow).toBe(arrow);
  });

  it.each([
    ['bottom', at(500, 100, 200, 50)],
    ['top', at(500, 500, 200, 50)],
    ['right', at(100, 300, 150, 40)],
    ['left', at(900, 300, 300, 40)],
  ] as const)('points its arrow from the card to 4 px off the target (%s)', (placement, rect) => {
    const h = lit(rect);
    const { layout } = place({ placement, highlight: h });
    const a = layout.arrow!;
    const card = { left: layout.left, top: layout.top, right: layout.left + layout.width, bottom: layout.top + 200 };
    if (placement === 'bottom') expect([a.top, a.top + a.height, a.left + a.width / 2]).toEqual([h.top + h.height + 4, card.top, h.centerX]);
    if (placement === 'top') expect([a.top + a.height, a.top, a.left + a.width / 2]).toEqual([h.top - 4, card.bottom, h.centerX]);
    if (placement === 'right') expect([a.left, a.left + a.width, a.top + a.height / 2]).toEqual([h.left + h.width + 4, card.left, h.centerY]);
    if (placement === 'left') expect([a.left + a.width, a.left, a.top + a.height / 2]).toEqual([h.left - 4, card.right, h.centerY]);
  });

  it('keeps the arrow on the card when the target centre is past the card', () => {
    // A target high up on the right: the card is pushed down to 10 px, the arrow stays on its edge.
    const { layout } = place({ placement: 'right', highlight: lit(at(100, -40, 150, 50)) });
    expect(layout.top).toBe(10);
    expect(layout.arrow!.top).toBeGreaterThanOrEqual(layout.top);
  });

  it.each([
    ['800 x 600, centred', { placement: 'center' }, SMALL, 200, [200, 200, 400], 580],
    ['800 x 600, below a sidebar item', { placement: 'bottom', highlight: lit(at(16, 120, 200, 40)) }, SMALL, 200, [10, 184, 400], 580],
    ['narrower than the card: as wide as the window allows', { placement: 'center' }, { width: 300, height: 600 }, 200, [10, 200, 280], 580],
    ['lower than the card: 10 px from the top, and it scrolls', { placement: 'center' }, { width: 800, height: 150 }, 300, [200, 10, 400], 130],
    ['smaller than the card both ways, beside a target', { placement: 'right', highlight: lit(at(20, 20, 40, 40)) }, { width: 320, height: 160 }, 300, [10, 10, 300], 140],
    ['lower than the card, "bottom-screen"', { placement: 'bottom-screen' }, { width: 800, height: 150 }, 300, [200, 10, 400], 130],
  ] as const)('fits a small window: %s', (_, input, win, cardHeight, box, maxHeight) => {
    const got = place({ ...input, window: win, cardHeight });
    expect(got.box).toEqual(box);
    expect(got.maxHeight).toBe(maxHeight);
  });

  it('never leaves the window, for targets all over it and windows of every size', () => {
    const windows = [WIDE, SMALL, { width: 420, height: 300 }, { width: 300, height: 200 }];
    const placements = ['bottom', 'top', 'left', 'right', 'center', 'bottom-screen'] as const;
    for (const win of windows) {
      for (let x = -50; x <= win.width + 50; x += 70) {
        for (let y = -50; y <= win.height + 50; y += 70) {
          for (const placement of placements) {
            for (const cardHeight of [120, 200, 420]) {
              const l = cardLayout({ placement, highlight: lit(at(x, y, 120, 40)), waiting: false, window: win, cardHeight });
              const height = Math.min(cardHeight, l.maxHeight);
              const where = JSON.stringify({ win, x, y, placement, cardHeight });
              expect(l.left, where).toBeGreaterThanOrEqual(10);
              expect(l.top, where).toBeGreaterThanOrEqual(10);
              expect(l.left + l.width, where).toBeLessThanOrEqual(win.width - 10);
              expect(l.top + height, where).toBeLessThanOrEqual(win.height - 10);
            }
          }
        }
      }
    }
  });

  it('with an arrow, never covers its target', () => {
    for (let x = -50; x <= 1330; x += 90) {
      for (let y = -50; y <= 850; y += 90) {
        for (const placement of ['bottom', 'top', 'left', 'right'] as const) {
          const h = lit(at(x, y, 120, 40));
          const l = cardLayout({ placement, highlight: h, waiting: false, window: WIDE, cardHeight: 200 });
          if (!l.arrow) continue;
          const v = visiblePart(h, WIDE)!;
          const apart = l.left >= v.left + v.width || l.left + l.width <= v.left || l.top >= v.top + v.height || l.top + 200 <= v.top;
          expect(apart, JSON.stringify({ x, y, placement })).toBe(true);
        }
      }
    }
  });
});
