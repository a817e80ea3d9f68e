// What the Appearance tab shows of a theme: the swatches of its card, the value a
// colour picker starts at, the number a slider stands on, and the file a custom
// theme is exported to.
import { parseColor } from '../../../../schemas';
import type { ThemeTokens } from '../../../core/stores/SettingsStore';

export const THEME_FILE_SUFFIX = '.vantel-theme.json';

/** The file a custom theme is exported to: custom-night-owl.vantel-theme.json. */
export function themeFileName(id: string): string {
  return id + THEME_FILE_SUFFIX;
}

export interface CardSwatches {
  accent: string;
  base: string;
  raised: string;
}

/** The three swatches of a theme card; a translucent "rgba" surface shows as #333. */
export function cardSwatches(tokens: Readonly<ThemeTokens>): CardSwatches {
  const raised = tokens['--surface-raised'] ?? '#333';
  return {
    accent: tokens['--accent'] ?? '#888',
    base: tokens['--surface-base'] ?? '#000',
    raised: raised.startsWith('rgba') ? '#333' : raised,
  };
}

/** A swatch's fill: the value when it is a colour, else nothing is drawn. */
export function swatchFill(value: string): string | undefined {
  return parseColor(value) ?? undefined;
}

const RGB_FUNCTION = /^rgba?\(/i;

/** Whether a colour token's editor shows a swatch that opens the picker. */
export function hasPickerSwatch(value: string): boolean {
  return value.startsWith('#') || (RGB_FUNCTION.test(value) && value.trimEnd().endsWith(')'));
}

function hexByte(n: number): string {
  return Math.min(255, Math.max(0, Math.round(n))).toString(16).padStart(2, '0');
}

/**
 * The value the system colour picker starts at, as #rrggbb: #rgb doubles each digit,
 * any other "#" value passes unchanged, rgb()/rgba() takes its first three numbers
 * (alpha dropped), anything else is black.
 */
export function pickerHex(value: string): string {
  if (/^#[0-9a-f]{3}$/i.test(value)) {
    return '#' + [...value.slice(1)].map((d) => d + d).join('');
  }
  if (value.startsWith('#')) return value;
  if (RGB_FUNCTION.test(value)) {
    const numbers = value.match(/-?\d+(?:\.\d+)?|-?\.\d+/g);
    if (numbers && numbers.length >= 3) return '#' + numbers.slice(0, 3).map((n) => hexByte(Number(n))).join('');
  }
  return '#000000';
}

/** The number a slider token stands on: the value read as a decimal number, 0 when it does not start with one. */
export function sliderNumber(value: string): number {
  const n = Number.parseFloat(value);
  return Number.isFinite(n) ? n : 0;
}

/** What moving a slider writes: the number and its unit ("13px"), or the number alone ("0.15"). */
export function sliderValue(n: number, unit: string): string {
  return unit === '' ? String(n) : `${n}${unit}`;
}

/** The count under the override buttons: "1 override active", "3 overrides active". */
export function overrideCount(n: number): string {
  return `${n} ${n === 1 ? 'override' : 'overrides'} active`;
}
