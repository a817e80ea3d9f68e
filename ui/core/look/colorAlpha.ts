// The colour input's arithmetic: a stored colour (any that parses as one) as a
// "#RRGGBB" colour and an alpha percentage, and back as "#RRGGBB" or "#RRGGBBAA",
// with the alpha pair only below 100 %.
import { toHexColor } from '../../../schemas';

export const EMPTY_COLOR = '#3366CC';

export interface ColorParts {
  /** "#RRGGBB". */
  color: string;
  /** 0..100. */
  alpha: number;
}

const LONG_HEX = /^#(?:[0-9a-f]{6}|[0-9a-f]{8})$/i;

/** Anything that is not a colour reads as "#3366CC". */
export function splitColor(value: string | null | undefined): ColorParts {
  // Hex as written stays as written; other colours (red, rgb(), hsl()...) as hex.
  const v = typeof value === 'string' && LONG_HEX.test(value) ? value : (toHexColor(value) ?? EMPTY_COLOR);
  const alpha = v.length === 9 ? Math.round((parseInt(v.slice(7, 9), 16) / 255) * 100) : 100;
  return { color: v.slice(0, 7), alpha };
}

/** At 100 % or more the colour alone; below, the colour and the alpha as two upper-case hex digits. */
export function joinColor(color: string, alpha: number): string {
  const base = color.slice(0, 7);
  if (!(alpha < 100)) return base;
  const byte = Math.round((Math.max(0, alpha) / 100) * 255);
  return base + byte.toString(16).toUpperCase().padStart(2, '0');
}

/** What the hex field takes while typing: nothing, "#", or "#" and up to six hex digits. */
export function isHexDraft(text: string): boolean {
  return /^(#[0-9a-f]{0,6})?$/i.test(text);
}

/** A draft that is a whole colour. */
export function isCompleteHex(text: string): boolean {
  return /^#[0-9a-f]{6}$/i.test(text);
}
