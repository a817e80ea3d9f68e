// Where the first-run tour draws: the highlight around a step's target and the
// card (with its arrow) beside it, as pure functions of the target's rectangle,
// the window's inner size and the card's height. The card is at most 400 px
// wide; it goes on the side its step asks for, on the opposite side when that
// one has no room, then on the two sides across, and where it covers the least
// of the target when no side has room. It always stays inside the window,
// 10 px from its edges; a window smaller than
// the card gets a narrower card that scrolls. A card kept at the bottom of the
// window goes to its top when it would cover the target there.
import type { TourPlacement } from './tourSteps';

export interface Rect {
  top: number;
  left: number;
  width: number;
  height: number;
}

export interface WindowSize {
  width: number;
  height: number;
}

/** A target's rectangle grown by HIGHLIGHT_PAD on every side, with its centre. */
export interface Highlight extends Rect {
  centerX: number;
  centerY: number;
}

export const HIGHLIGHT_PAD = 8;
export const CARD_WIDTH = 400;
/** The card's height until it has been measured. */
export const CARD_HEIGHT_GUESS = 200;
/** Distance of the card from the window's edges. */
export const EDGE = 10;
/** Distance of the card from its target. */
export const GAP = 16;
/** Distance of the card from the window's bottom edge for "bottom-screen". */
export const BOTTOM_SCREEN = 20;
/** The arrow's tip is this far from the target; its base sits on the card. */
export const ARROW_TIP = 4;
/** Half the arrow's base. */
export const ARROW_HALF = 8;

export function growRect(r: Rect): Highlight {
  const top = r.top - HIGHLIGHT_PAD;
  const left = r.left - HIGHLIGHT_PAD;
  const width = r.width + 2 * HIGHLIGHT_PAD;
  const height = r.height + 2 * HIGHLIGHT_PAD;
  return { top, left, width, height, centerX: left + width / 2, centerY: top + height / 2 };
}

/** The part of `r` inside the window, or null when none of it is. */
export function visiblePart(r: Rect, win: WindowSize): Rect | null {
  const left = Math.max(0, r.left);
  const top = Math.max(0, r.top);
  const right = Math.min(win.width, r.left + r.width);
  const bottom = Math.min(win.height, r.top + r.height);
  if (right <= left || bottom <= top) return null;
  return { left, top, width: right - left, height: bottom - top };
}

/** The highlight frame as drawn: the part of the highlight inside the window, so all four sides show. */
export function frameRect(h: Rect, win: WindowSize): Rect | null {
  return visiblePart(h, win);
}

export type CardSide = 'right' | 'left' | 'bottom' | 'top';

export interface Arrow {
  /** Where the card is, seen from the target; the arrow points back at the target. */
  side: CardSide;
  /** The arrow's box: top left corner and size. */
  top: number;
  left: number;
  width: number;
  height: number;
}

export interface CardLayout {
  top: number;
  left: number;
  width: number;
  /** The card scrolls beyond this. */
  maxHeight: number;
  arrow: Arrow | null;
}

export interface CardLayoutInput {
  placement: TourPlacement | string;
  highlight: Highlight | null;
  /** The step waits for the user (it has a wait, done or not). */
  waiting: boolean;
  window: WindowSize;
  /** The card's measured height; CARD_HEIGHT_GUESS until it is known. */
  cardHeight?: number;
}

function clamp(value: number, low: number, high: number): number {
  // A window smaller than the card: the card starts at the low edge.
  if (high < low) return low;
  return Math.min(high, Math.max(low, value));
}

const OPPOSITE: Record<CardSide, CardSide> = { right: 'left', left: 'right', bottom: 'top', top: 'bottom' };
const ACROSS: Record<CardSide, CardSide[]> = { right: ['bottom', 'top'], left: ['bottom', 'top'], bottom: ['right', 'left'], top: ['right', 'left'] };

export function cardLayout({ placement, highlight, waiting, window: win, cardHeight = CARD_HEIGHT_GUESS }: CardLayoutInput): CardLayout {
  const W = win.width;
  const H = win.height;
  const width = Math.max(0, Math.min(CARD_WIDTH, W - 2 * EDGE));
  const maxHeight = Math.max(0, H - 2 * EDGE);
  const h = Math.min(cardHeight, maxHeight);
  const centredLeft = clamp((W - width) / 2, EDGE, W - EDGE - width);
  const centred = (): CardLayout => ({ top: clamp((H - h) / 2, EDGE, H - EDGE - h), left: centredLeft, width, maxHeight, arrow: null });
  const atBottom = (): CardLayout => ({ top: clamp(H - BOTTOM_SCREEN - h, EDGE, H - EDGE - h), left: centredLeft, width, maxHeight, arrow: null });
  const atTop = (): CardLayout => ({ top: clamp(BOTTOM_SCREEN, EDGE, H - EDGE - h), left: centredLeft, width, maxHeight, arrow: null });
  const r = highlight ? visiblePart(highlight, win) : null;
  const covers = (l: CardLayout) => r !== null && l.left < r.left + r.width && r.left < l.left + width && l.top < r.top + r.height && r.top < l.top + h;

  if (placement === 'bottom-screen') {
    const bottomCard = atBottom();
    if (!covers(bottomCard)) return bottomCard;
    const topCard = atTop();
    return covers(topCard) ? bottomCard : topCard;
  }
  if (placement === 'center') return centred();
  if (!r) return centred();
  if (placement !== 'right' && placement !== 'left' && placement !== 'bottom' && placement !== 'top') return waiting ? atBottom() : centred();

  const right = r.left + r.width;
  const bottom = r.top + r.height;
  const cx = r.left + r.width / 2;
  const cy = r.top + r.height / 2;
  const fits: Record<CardSide, boolean> = {
    right: right + GAP + width <= W - EDGE,
    left: r.left - GAP - width >= EDGE,
    bottom: bottom + GAP + h <= H - EDGE,
    top: r.top - GAP - h >= EDGE,
  };
  const wanted: CardSide = placement;
  const side = [wanted, OPPOSITE[wanted], ...ACROSS[wanted]].find((s) => fits[s]);

  if (!side) {
    // No side has room: each side's place pushed into the window, and of those the one
    // that covers the least of the target (the first in the order above on a tie).
    const order: CardSide[] = [wanted, OPPOSITE[wanted], ...ACROSS[wanted]];
    const places = order.map((s) => {
      const top = clamp(s === 'bottom' ? bottom + GAP : s === 'top' ? r.top - GAP - h : cy - h / 2, EDGE, H - EDGE - h);
      const left = clamp(s === 'right' ? right + GAP : s === 'left' ? r.left - GAP - width : cx - width / 2, EDGE, W - EDGE - width);
      const overlap = Math.max(0, Math.min(left + width, right) - Math.max(left, r.left)) * Math.max(0, Math.min(top + h, bottom) - Math.max(top, r.top));
      return { top, left, overlap };
    });
    const best = places.reduce((a, b) => (b.overlap < a.overlap ? b : a));
    return { top: best.top, left: best.left, width, maxHeight, arrow: null };
  }
  const beside = side === 'right' || side === 'left';
  const top = beside ? clamp(cy - h / 2, EDGE, H - EDGE - h) : side === 'bottom' ? bottom + GAP : r.top - GAP - h;
  const left = beside ? (side === 'right' ? right + GAP : r.left - GAP - width) : clamp(cx - width / 2, EDGE, W - EDGE - width);

  // The arrow runs from the card's edge to 4 px off the target, at the target's
  // centre where the card reaches it, else as close to it as the card allows.
  const depth = GAP - ARROW_TIP;
  let arrow: Arrow;
  if (beside) {
    const y = clamp(cy, top + ARROW_HALF + 4, top + h - ARROW_HALF - 4);
    arrow = { side, top: y - ARROW_HALF, left: side === 'right' ? right + ARROW_TIP : r.left - GAP, width: depth, height: 2 * ARROW_HALF };
  } else {
    const x = clamp(cx, left + ARROW_HALF + 4, left + width - ARROW_HALF - 4);
    arrow = { side, top: side === 'bottom' ? bottom + ARROW_TIP : r.top - GAP, left: x - ARROW_HALF, width: 2 * ARROW_HALF, height: depth };
  }
  return { top, left, width, maxHeight, arrow };
}
