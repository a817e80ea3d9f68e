// What the look editor shows for each field of a button or of its state B
// record (the record's own value, else the fallback's, else the editor's
// default), the values derived from them, and the changes its choices send. A
// value of the wrong kind counts as absent, so a malformed record still opens.
import type { ButtonFields } from '../../../protocol';
import { parseColor } from '../../../schemas';
import { NEW_TOGGLE_BUTTON_B, type Button, type ButtonBackground, type CropInset, type ToggleButtonB } from '../records/Button';

/** The record being edited: a button, its B record, or a batch's common values. */
export type LookData = Readonly<Record<string, unknown>>;

/** One field and its value, or several fields at once. */
export type LookUpdate = (fieldOrFields: string | Record<string, unknown>, value?: unknown) => void;

/** The change set of an update: `field` and `value`, or the record of fields itself. */
export function lookChangeSet(fieldOrFields: string | Record<string, unknown>, value?: unknown): Record<string, unknown> {
  return typeof fieldOrFields === 'string' ? { [fieldOrFields]: value } : fieldOrFields;
}

export const LOOK_EDITOR_DEFAULTS = {
  color: '#3366CC',
  textColor: '#FFFFFF',
  backgroundOpacity: 100,
  padding: 0,
  imageScale: 100,
  shape: 'rounded',
  fontFamily: 'inherit',
  fontSize: 12,
  textStroke: false,
  showShadow: false,
  textStrokeColor: '#000000',
  textStrokeWidth: 1,
  // What a border that is switched on shows.
  borderWidth: 2,
  borderColor: '#ffffff',
  glowColor: '#D4A017',
  glowMode: 'animated',
  glowPulseCount: 2,
  glowPulseInterval: 2,
  name: '',
  labelTemplate: '',
  displayName: true,
  hapticFeedback: true,
  imageBlur: 0,
  innerShadow: false,
  innerShadowColor: '#000000',
  innerShadowBlur: 6,
  innerShadowSpread: 2,
  backgroundBlur: 0,
  textAlign: 'center',
  textAlignVertical: 'center',
  sliderThumbSize: 12,
  sliderTrackColor: '#FFFFFF',
} as const;

type Defaults = typeof LOOK_EDITOR_DEFAULTS;
export type LookField = keyof Defaults;
type Widened<T> = T extends boolean ? boolean : T extends number ? number : string;

const COLOR_FIELDS: ReadonlySet<string> = new Set([
  'color',
  'textColor',
  'textStrokeColor',
  'borderColor',
  'glowColor',
  'innerShadowColor',
  'sliderTrackColor',
]);

function own(data: LookData, field: string): unknown {
  return Object.hasOwn(data, field) ? data[field] : undefined;
}

function usable(field: LookField, value: unknown): boolean {
  const kind = typeof LOOK_EDITOR_DEFAULTS[field];
  if (typeof value !== kind) return false;
  if (kind === 'number') return Number.isFinite(value);
  return !COLOR_FIELDS.has(field) || parseColor(value) !== null;
}

/** The record's own value, else the fallback's; undefined when neither has a usable one. */
export function storedValue<F extends LookField>(field: F, data: LookData, fallback: LookData = {}): Widened<Defaults[F]> | undefined {
  for (const source of [data, fallback]) {
    const value = own(source, field);
    if (usable(field, value)) return value as Widened<Defaults[F]>;
  }
  return undefined;
}

/** What the editor shows for a field. */
export function shownValue<F extends LookField>(field: F, data: LookData, fallback: LookData = {}): Widened<Defaults[F]> {
  return storedValue(field, data, fallback) ?? (LOOK_EDITOR_DEFAULTS[field] as unknown as Widened<Defaults[F]>);
}

function text(data: LookData, fallback: LookData, field: string): string | undefined {
  for (const source of [data, fallback]) {
    const value = own(source, field);
    if (typeof value === 'string') return value;
  }
  return undefined;
}

function finite(data: LookData, fallback: LookData, field: string): number | undefined {
  for (const source of [data, fallback]) {
    const value = own(source, field);
    if (typeof value === 'number' && Number.isFinite(value)) return value;
  }
  return undefined;
}

/** The label shown: the label, else the name, else empty. */
export function shownLabel(data: LookData, fallback: LookData = {}): string {
  return text(data, fallback, 'label') ?? text(data, fallback, 'name') ?? '';
}

const H_PERCENT: Readonly<Record<string, number>> = { left: 0, center: 50, right: 100 };
const V_PERCENT: Readonly<Record<string, number>> = { top: 0, center: 50, bottom: 100 };
// The older vertical anchor, as the names the editor offers.
const OLD_VERTICAL: Readonly<Record<string, string>> = { top: 'top', middle: 'center', bottom: 'bottom' };

/**
 * The vertical anchor name shown: `textAlignVertical`, else the older
 * `textPosition` (which the canvas still follows when the newer one is unset).
 */
export function shownVertical(data: LookData, fallback: LookData = {}): string {
  const vertical = text(data, fallback, 'textAlignVertical');
  if (vertical !== undefined) return vertical;
  const old = text(data, fallback, 'textPosition');
  return (old !== undefined && Object.hasOwn(OLD_VERTICAL, old) ? OLD_VERTICAL[old] : undefined) ?? LOOK_EDITOR_DEFAULTS.textAlignVertical;
}

/** Horizontal text position in percent: its own field, else from `textAlign` (else 50). */
export function shownHPercent(data: LookData, fallback: LookData = {}): number {
  const percent = finite(data, fallback, 'textAlignHPercent');
  if (percent !== undefined) return percent;
  const align = shownValue('textAlign', data, fallback);
  return Object.hasOwn(H_PERCENT, align) ? H_PERCENT[align] : 50;
}

/** Vertical text position in percent: its own field, else from the vertical anchor (else 50). */
export function shownVPercent(data: LookData, fallback: LookData = {}): number {
  const percent = finite(data, fallback, 'textAlignVPercent');
  if (percent !== undefined) return percent;
  const anchor = shownVertical(data, fallback);
  return Object.hasOwn(V_PERCENT, anchor) ? V_PERCENT[anchor] : 50;
}

export type HorizontalAlign = 'left' | 'center' | 'right';
export type VerticalAlign = 'top' | 'center' | 'bottom';

/** An alignment button's word and its percentage, as one change set. */
export function horizontalAlignChanges(align: HorizontalAlign): ButtonFields {
  return { textAlign: align, textAlignHPercent: H_PERCENT[align] };
}

export function verticalAlignChanges(align: VerticalAlign): ButtonFields {
  return { textAlignVertical: align, textAlignVPercent: V_PERCENT[align] };
}

/** Corner radius in px: the stored one (0 included), else the shape's own. */
export function effectiveCornerRadius(data: LookData, fallback: LookData = {}): number {
  const radius = finite(data, fallback, 'cornerRadius');
  if (radius !== undefined) return radius;
  const shape = shownValue('shape', data, fallback);
  return shape === 'rounded' ? 8 : shape === 'circle' ? 50 : 4;
}

/** Whether a corner radius of its own is stored (Reset has something to undo). */
export function hasCornerRadius(data: LookData, fallback: LookData = {}): boolean {
  return finite(data, fallback, 'cornerRadius') !== undefined;
}

export type BorderMode = 'none' | 'solid' | 'glow';

/** "glow" with `glowBorder` on, "solid" with a stored width above 0, else "none". */
export function borderMode(data: LookData, fallback: LookData = {}): BorderMode {
  const glow = own(data, 'glowBorder') ?? own(fallback, 'glowBorder');
  if (glow === true) return 'glow';
  return (finite(data, fallback, 'borderWidth') ?? 0) > 0 ? 'solid' : 'none';
}

/** What choosing a border mode sends; "solid" keeps a width already set. */
export function borderModeChanges(mode: BorderMode, data: LookData, fallback: LookData = {}): ButtonFields {
  if (mode === 'glow') return { glowBorder: true };
  if (mode === 'none') return { borderWidth: 0, glowBorder: false };
  const width = [own(data, 'borderWidth'), own(fallback, 'borderWidth')].find((w): w is number => typeof w === 'number' && Number.isFinite(w) && w > 0);
  return { borderWidth: width ?? LOOK_EDITOR_DEFAULTS.borderWidth, glowBorder: false };
}

/** The image reference of an image background, else null. */
export function backgroundImage(data: LookData): string | null {
  const bg = own(data, 'background') as ButtonBackground | null | undefined;
  return bg && typeof bg === 'object' && bg.type === 'image' && typeof bg.value === 'string' && bg.value !== '' ? bg.value : null;
}

/** Whether the background is a colour, so the button colour goes there as well. */
export function hasColorBackground(data: LookData): boolean {
  const bg = own(data, 'background') as ButtonBackground | null | undefined;
  return !!bg && typeof bg === 'object' && bg.type === 'color';
}

/**
 * The button colour's change set: the colour, and the same colour as the
 * background when the background is a colour, together so neither overtakes
 * the other.
 */
export function buttonColorChanges(color: string, data: LookData): ButtonFields {
  return hasColorBackground(data) ? { color, background: { type: 'color', value: color } } : { color };
}

export type CropSide = keyof CropInset;

/** The crop insets shown, each a number (0 when absent). */
export function shownCrop(data: LookData): CropInset {
  const crop = own(data, 'cropInset');
  const record = crop && typeof crop === 'object' ? (crop as Record<string, unknown>) : {};
  const side = (key: CropSide) => (typeof record[key] === 'number' && Number.isFinite(record[key]) ? (record[key] as number) : 0);
  return { top: side('top'), bottom: side('bottom'), left: side('left'), right: side('right') };
}

export function cropChanges(data: LookData, side: CropSide, value: number): ButtonFields {
  return { cropInset: { ...shownCrop(data), [side]: value } };
}

// Toggle mode and state B.

/** The B record as the editor reads it: an empty one when there is none (or it is not a record). */
export function stateBRecord(button: Pick<Button, 'toggleButtonB'>): ToggleButtonB {
  const b = button.toggleButtonB;
  return b && typeof b === 'object' && !Array.isArray(b) ? b : {};
}

/** Turning toggle mode on gives a button without a B look one; turning it off keeps it. */
export function toggleModeChanges(on: boolean, button: Pick<Button, 'toggleButtonB'>): ButtonFields {
  if (on && Object.keys(stateBRecord(button)).length === 0) return { toggleMode: true, toggleButtonB: { ...NEW_TOGGLE_BUTTON_B } };
  return { toggleMode: on };
}

/** Changes of state B go out as its whole record with them laid over. */
export function stateBChanges(button: Pick<Button, 'toggleButtonB'>, changes: Record<string, unknown>): ButtonFields {
  return { toggleButtonB: { ...stateBRecord(button), ...changes } };
}

// Choices.

export const FONT_CHOICES: readonly { caption: string; value: string }[] = [
  { caption: 'Default', value: 'inherit' },
  { caption: 'Rajdhani', value: "'Rajdhani', sans-serif" },
  { caption: 'Arial', value: 'Arial, sans-serif' },
  { caption: 'Verdana', value: 'Verdana, sans-serif' },
  { caption: 'Georgia', value: 'Georgia, serif' },
  { caption: 'Courier New', value: "'Courier New', monospace" },
  { caption: 'Impact', value: 'Impact, sans-serif' },
  { caption: 'Tahoma', value: 'Tahoma, sans-serif' },
  { caption: 'Trebuchet MS', value: "'Trebuchet MS', sans-serif" },
  { caption: 'Times New Roman', value: "'Times New Roman', serif" },
];

export const SHAPE_CHOICES: readonly { value: string; caption: string }[] = [
  { value: 'rounded', caption: 'Rounded' },
  { value: 'square', caption: 'Square' },
  { value: 'circle', caption: 'Circle' },
  { value: 'horizontal_slider', caption: 'Slider ↔' },
  { value: 'vertical_slider', caption: 'Slider ↕' },
  { value: 'triangle', caption: 'Triangle' },
  { value: 'hexagon', caption: 'Hexagon' },
  { value: 'diamond', caption: 'Diamond' },
  { value: 'star', caption: 'Star' },
];

export const CLIP_SHAPE_NAMES: ReadonlySet<string> = new Set(['triangle', 'hexagon', 'diamond', 'star']);
export const SLIDER_SHAPE_NAMES: ReadonlySet<string> = new Set(['horizontal_slider', 'vertical_slider']);

/** An older slider (control type "slider" on a plain shape) as a slider shape. */
export function migrateSliderChanges(data: LookData): ButtonFields {
  return { shape: own(data, 'sliderOrientation') === 'vertical' ? 'vertical_slider' : 'horizontal_slider', controlType: 'button' };
}

export function isLegacySlider(data: LookData): boolean {
  return own(data, 'controlType') === 'slider' && !SLIDER_SHAPE_NAMES.has(shownValue('shape', data));
}
