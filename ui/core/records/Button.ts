// A deck button of a profile's library: the record comes from the contract;
// here are the defaults its readers use and the values derived from it.
import type { Button, ButtonFace, ButtonShape, CropInset, SliderRange, TextAlign, ToggleButtonB } from '../../../protocol';
import { textField } from './readField';

export type {
  Button,
  ButtonBackground,
  ButtonFace,
  ButtonShape,
  CropInset,
  HexColor,
  SliderRange,
  TextAlign,
  TextAlignVertical,
  TextPosition,
  ToggleButtonB,
} from '../../../protocol';

/** What readers use for an absent field (renderer view where the two differ). */
export const BUTTON_DEFAULTS = {
  name: '',
  category: 'General',
  actionConfig: {} as Record<string, unknown>,
  toggleMode: false,
  stateBinding: null,
  labelTemplate: '',
  displayName: false,
  textColor: '#FFFFFF',
  fontFamily: 'inherit',
  textStroke: false,
  textStrokeWidth: 1,
  textStrokeColor: '#000000',
  textAlign: 'center' as TextAlign,
  color: '#3366CC',
  backgroundOpacity: 100,
  imageScale: 100,
  cropInset: { top: 0, bottom: 0, left: 0, right: 0 } as CropInset,
  padding: 0,
  cornerRadius: null,
  borderWidth: 0,
  borderColor: '#ffffff',
  glowBorder: false,
  glowColor: '#D4A017',
  glowMode: 'animated' as const,
  glowPulseCount: 2,
  glowPulseInterval: 2,
  showShadow: false,
  innerShadow: false,
  innerShadowColor: '#000000',
  innerShadowBlur: 6,
  innerShadowSpread: 2,
  imageBlur: 0,
  backgroundBlur: 0,
  hapticFeedback: true,
  sliderRange: { min: 0, max: 100 } as SliderRange,
  sliderUnitLabel: '%',
  sliderThumbSize: 12,
  sliderTrackColor: '#FFFFFF',
  controlType: 'button' as const,
  sliderOrientation: 'horizontal' as const,
  xyLocked: false,
  whLocked: false,
  positionLocked: false,
} as const;

/** Where the editors preselect something other than the renderers' default. */
export const EDITOR_BUTTON_DEFAULTS = {
  action: 'key_binding',
  displayName: true,
  fontSize: 12,
  shape: 'rounded' as ButtonShape,
} as const;

/** State B record created when toggle mode is turned on without one. */
export const NEW_TOGGLE_BUTTON_B: Readonly<ToggleButtonB> = { color: '#CC3333' };

/** Library group: "General" when absent or blank. */
export function buttonCategory(button: Pick<Button, 'category'>): string {
  const c = typeof button.category === 'string' ? button.category.trim() : '';
  return c === '' ? BUTTON_DEFAULTS.category : button.category!;
}

/** Shown text: the label, else the name. */
export function buttonLabel(button: Pick<ButtonFace, 'label' | 'name'>): string {
  return textField(button.label) ?? textField(button.name) ?? '';
}

/** Corner radius in px; null or absent gives the shape's own (rounded 8, others 4). */
export function buttonCornerRadius(button: Pick<ButtonFace, 'cornerRadius' | 'shape'>): number {
  if (typeof button.cornerRadius === 'number') return button.cornerRadius;
  return button.shape === 'rounded' ? 8 : 4;
}

const H_PERCENT: Record<string, number> = { left: 0, center: 50, right: 100 };
const V_PERCENT: Record<string, number> = { top: 0, middle: 50, center: 50, bottom: 100 };

/** Horizontal text anchor in percent, derived from `textAlign` when not set. */
export function buttonTextHPercent(button: ButtonFace): number {
  if (typeof button.textAlignHPercent === 'number') return button.textAlignHPercent;
  return H_PERCENT[button.textAlign ?? BUTTON_DEFAULTS.textAlign] ?? 50;
}

/** Vertical text anchor in percent; `textAlignVertical` wins over the older `textPosition`. */
export function buttonTextVPercent(button: ButtonFace): number {
  if (typeof button.textAlignVPercent === 'number') return button.textAlignVPercent;
  const anchor = button.textAlignVertical ?? button.textPosition ?? 'middle';
  return V_PERCENT[anchor] ?? 50;
}
