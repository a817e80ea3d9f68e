// How a button's face is drawn, as plain values: fill, corners, border,
// shadows, the image layer, the glow, the text anchor and the slider. The
// canvas button turns them into styles.
import { BUTTON_DEFAULTS, buttonCornerRadius, buttonTextHPercent, buttonTextVPercent, type Button, type ButtonFace } from '../records/Button';
import { parseColor } from '../../../schemas';
import { colorOr } from './styleColor';
import { withOpacity } from './withOpacity';

/** Outlines of the shapes that clip the face, as CSS clip paths. */
export const CLIP_SHAPES: Readonly<Record<string, string>> = Object.freeze({
  triangle: 'polygon(50% 0%, 0% 100%, 100% 100%)',
  hexagon: 'polygon(25% 0%, 75% 0%, 100% 50%, 75% 100%, 25% 100%, 0% 50%)',
  diamond: 'polygon(50% 0%, 100% 50%, 50% 100%, 0% 50%)',
  star: 'polygon(50% 0%, 61% 35%, 98% 35%, 68% 57%, 79% 91%, 50% 70%, 21% 91%, 32% 57%, 2% 35%, 39% 35%)',
});

function num(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

function text(value: unknown, fallback: string): string {
  return typeof value === 'string' && value !== '' ? value : fallback;
}

export function clipPathOf(shape: unknown): string | undefined {
  return typeof shape === 'string' && Object.hasOwn(CLIP_SHAPES, shape) ? CLIP_SHAPES[shape] : undefined;
}

/** Shapes whose face alone takes the pointer; the rest of the box lets it through. */
export function hasShapedHitArea(shape: unknown): boolean {
  return shape === 'circle' || clipPathOf(shape) !== undefined;
}

export function isSliderButton(button: Pick<ButtonFace, 'shape' | 'controlType'>): boolean {
  return button.shape === 'horizontal_slider' || button.shape === 'vertical_slider' || button.controlType === 'slider';
}

export function sliderOrientation(button: Pick<ButtonFace, 'shape' | 'sliderOrientation'>): 'horizontal' | 'vertical' {
  if (button.shape === 'horizontal_slider') return 'horizontal';
  if (button.shape === 'vertical_slider') return 'vertical';
  return button.sliderOrientation === 'vertical' ? 'vertical' : 'horizontal';
}

/** The fill colour: a colour background wins over `color`. */
export function faceFill(look: ButtonFace): string {
  const bg = look.background;
  const own = bg && bg.type === 'color' ? parseColor(bg.value) : null;
  return own ?? colorOr(look.color, BUTTON_DEFAULTS.color);
}

export function faceOpacity(look: ButtonFace): number {
  return num(look.backgroundOpacity, BUTTON_DEFAULTS.backgroundOpacity);
}

/** What paints the face behind its image: nothing while the image shows. */
export function faceBackground(look: ButtonFace, imageShown: boolean): string {
  if (imageShown) return 'transparent';
  const fill = faceFill(look);
  const opacity = faceOpacity(look);
  return opacity < 100 ? withOpacity(fill, opacity) : fill;
}

export function faceCornerRadius(look: ButtonFace): string {
  if (clipPathOf(look.shape)) return '0';
  if (look.shape === 'circle') return '50%';
  return `${buttonCornerRadius(look)}px`;
}

function solidBorder(look: ButtonFace): { widthPx: number; color: string } | null {
  const width = num(look.borderWidth, 0);
  if (width <= 0 || look.glowBorder) return null;
  return { widthPx: width, color: colorOr(look.borderColor, BUTTON_DEFAULTS.borderColor) };
}

/** The face's CSS border; a clipped shape draws its border as an outline instead. */
export function faceBorder(look: ButtonFace): string | undefined {
  const border = solidBorder(look);
  return border && !clipPathOf(look.shape) ? `${border.widthPx}px solid ${border.color}` : undefined;
}

/**
 * The border of a clipped shape: a box border cut by the outline would leave
 * only its corners, so the shape is drawn again behind the face, larger by the
 * border width, in the border colour.
 */
export function clipOutline(look: ButtonFace): { widthPx: number; color: string } | null {
  return clipPathOf(look.shape) ? solidBorder(look) : null;
}

function insetShadow(look: ButtonFace): string {
  const blur = num(look.innerShadowBlur, BUTTON_DEFAULTS.innerShadowBlur);
  const spread = num(look.innerShadowSpread, BUTTON_DEFAULTS.innerShadowSpread);
  return `inset 0 0 ${blur}px ${spread}px ${colorOr(look.innerShadowColor, BUTTON_DEFAULTS.innerShadowColor)}`;
}

export function faceShadows(look: ButtonFace): string | undefined {
  const shadows: string[] = [];
  if (look.showShadow) shadows.push('0 4px 16px rgba(0,0,0,0.7)', '0 0 0 1px rgba(255,255,255,0.08)');
  if (look.innerShadow) shadows.push(insetShadow(look));
  return shadows.length ? shadows.join(', ') : undefined;
}

/** The page's own inset shadow uses the same fields and defaults. */
export function pageInnerShadow(page: Pick<ButtonFace, 'innerShadowBlur' | 'innerShadowSpread' | 'innerShadowColor'>): string {
  return insetShadow(page);
}

export function faceBackdropBlur(look: ButtonFace): string | undefined {
  const blur = num(look.backgroundBlur, 0);
  return blur > 0 ? `blur(${blur}px)` : undefined;
}

export function faceImageBlur(look: ButtonFace): string | undefined {
  const blur = num(look.imageBlur, 0);
  return blur > 0 ? `blur(${blur}px)` : undefined;
}

export function facePadding(look: ButtonFace): number {
  return Math.max(0, num(look.padding, 0));
}

export interface ImageLayout {
  /** CSS background-size and background-position of the image layer. */
  size: string;
  position: string;
}

function round(n: number): number {
  return Math.round(n * 1e4) / 1e4;
}

/** Scale and crop come from the button itself, in either state. */
export function imageLayout(button: Pick<Button, 'imageScale' | 'cropInset'>): ImageLayout {
  const k = num(button.imageScale, BUTTON_DEFAULTS.imageScale) / 100;
  const crop = button.cropInset ?? BUTTON_DEFAULTS.cropInset;
  const [l, r, t, b] = [crop.left, crop.right, crop.top, crop.bottom].map((v) => num(v, 0));
  if (l + r + t + b === 0) return { size: `${round(k * 100)}% auto`, position: 'center' };
  const vw = 100 - l - r;
  const vh = 100 - t - b;
  const width = (vw > 0 ? 100 / vw : 1) * 100 * k;
  const height = (vh > 0 ? 100 / vh : 1) * 100 * k;
  const x = l + r > 0 ? `${round((l * 100) / (l + r))}%` : 'center';
  const y = t + b > 0 ? `${round((t * 100) / (t + b))}%` : 'center';
  return { size: `${round(width)}% ${round(height)}%`, position: `${x} ${y}` };
}

export interface GlowLook {
  color: string;
  widthPx: number;
  /** Seconds per pulse, or null for a steady glow. */
  pulseSeconds: number | null;
}

export function glowLook(look: ButtonFace): GlowLook | null {
  if (!look.glowBorder) return null;
  const width = num(look.borderWidth, 0);
  const count = num(look.glowPulseCount, BUTTON_DEFAULTS.glowPulseCount);
  const interval = num(look.glowPulseInterval, BUTTON_DEFAULTS.glowPulseInterval);
  return {
    color: colorOr(look.glowColor, BUTTON_DEFAULTS.glowColor),
    widthPx: width > 0 ? width : 2,
    pulseSeconds: look.glowMode === 'pulsing' ? (count === 0 ? 1 : interval / count) : null,
  };
}

export interface TextAnchor {
  h: number;
  v: number;
  /** Both anchors at 0, 50 or 100: laid out at the face's start, centre or end. */
  onEdges: boolean;
  align: 'left' | 'center' | 'right';
}

const EDGE_ANCHORS = new Set([0, 50, 100]);

export function textAnchor(look: ButtonFace): TextAnchor {
  const h = buttonTextHPercent(look);
  const v = buttonTextVPercent(look);
  return { h, v, onEdges: EDGE_ANCHORS.has(h) && EDGE_ANCHORS.has(v), align: h === 0 ? 'left' : h === 100 ? 'right' : 'center' };
}

export interface TextLook {
  color: string;
  /** px, or null for 0.75 of the root font size. */
  fontSizePx: number | null;
  fontFamily: string;
  stroke: { widthPx: number; color: string } | null;
}

export function textLook(look: ButtonFace): TextLook {
  const size = num(look.fontSize, NaN);
  return {
    color: colorOr(look.textColor, BUTTON_DEFAULTS.textColor),
    fontSizePx: size > 0 ? size : null,
    fontFamily: text(look.fontFamily, BUTTON_DEFAULTS.fontFamily),
    stroke: look.textStroke
      ? { widthPx: num(look.textStrokeWidth, BUTTON_DEFAULTS.textStrokeWidth), color: colorOr(look.textStrokeColor, BUTTON_DEFAULTS.textStrokeColor) }
      : null,
  };
}

/** Where a slider's thumb sits, in percent along its track; the middle without a value. */
export function sliderThumbPercent(value: number | null, actionConfig: Record<string, unknown> | undefined): number {
  const min = num(actionConfig?.sliderMin, 0);
  const max = num(actionConfig?.sliderMax, 100);
  if (value === null || !(max > min)) return 50;
  return Math.min(100, Math.max(0, ((value - min) / (max - min)) * 100));
}

export interface SliderLook {
  trackColor: string;
  thumbColor: string;
  thumbPx: number;
}

export function sliderLook(button: Pick<Button, 'sliderThumbSize'>, look: ButtonFace): SliderLook {
  const opacity = faceOpacity(look);
  return {
    trackColor: withOpacity(colorOr(look.sliderTrackColor, BUTTON_DEFAULTS.sliderTrackColor), Math.round(opacity * 0.3)),
    thumbColor: withOpacity(faceFill(look), opacity),
    thumbPx: Math.max(0, num(button.sliderThumbSize, BUTTON_DEFAULTS.sliderThumbSize)),
  };
}
