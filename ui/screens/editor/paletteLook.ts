// The shape palette's look: what a new button made from the palette is, and
// how each shape's sample tile is drawn in that look.
import type { CSSProperties } from 'react';
import type { ButtonFields } from '../../../protocol';
import { clipPathOf } from '../../core/buttons/faceStyle';
import type { ButtonShape } from '../../core/records/Button';

export type PaletteBorder = 'none' | 'solid' | 'glow';

export interface PaletteLook {
  shape: ButtonShape;
  /** null: the shape's own radius. */
  cornerRadius: number | null;
  border: PaletteBorder;
  borderWidth: number;
  borderColor: string;
  glowColor: string;
  showShadow: boolean;
  color: string;
  imageBlur: number;
  innerShadow: boolean;
  innerShadowColor: string;
  backgroundBlur: number;
}

export const PALETTE_START: Readonly<PaletteLook> = Object.freeze({
  shape: 'rounded',
  cornerRadius: null,
  border: 'none',
  borderWidth: 2,
  borderColor: '#ffffff',
  glowColor: '#D4A017',
  showShadow: false,
  color: '#3366CC',
  imageBlur: 0,
  innerShadow: false,
  innerShadowColor: '#000000',
  backgroundBlur: 0,
});

export const PALETTE_SHAPES: readonly { shape: ButtonShape; caption: string }[] = [
  { shape: 'rounded', caption: 'Rounded' },
  { shape: 'square', caption: 'Square' },
  { shape: 'circle', caption: 'Circle' },
  { shape: 'horizontal_slider', caption: 'Slider ↔' },
  { shape: 'vertical_slider', caption: 'Slider ↕' },
  { shape: 'triangle', caption: 'Triangle' },
  { shape: 'hexagon', caption: 'Hexagon' },
  { shape: 'diamond', caption: 'Diamond' },
  { shape: 'star', caption: 'Star' },
];

/** The radius a shape has when none is set, in px. */
export function shapeDefaultRadius(shape: ButtonShape): number {
  return shape === 'rounded' ? 8 : 4;
}

/** Circles and the clipped shapes have no corner radius to choose. */
export function hasRadiusControl(shape: ButtonShape): boolean {
  return shape !== 'circle' && clipPathOf(shape) === undefined;
}

/** A new button in the palette's look; `ownCount` is how many placements the page has of its own. */
export function newPaletteButton(look: PaletteLook, ownCount: number): ButtonFields {
  return {
    name: `Button ${ownCount + 1}`,
    category: 'General',
    displayName: true,
    color: look.color,
    textColor: '#FFFFFF',
    action: 'key_binding',
    actionCategory: 'General',
    actionConfig: { keyCombo: '' },
    textPosition: 'middle',
    background: { type: 'color', value: look.color },
    shape: look.shape,
    cornerRadius: look.cornerRadius,
    glowBorder: look.border === 'glow',
    borderWidth: look.border === 'solid' ? 2 : 0,
    borderColor: look.borderColor,
    glowColor: look.glowColor,
    showShadow: look.showShadow,
    imageBlur: look.imageBlur,
    innerShadow: look.innerShadow,
    innerShadowColor: look.innerShadowColor,
    innerShadowBlur: 6,
    innerShadowSpread: 2,
    backgroundBlur: look.backgroundBlur,
  };
}

const SAMPLE_SIZES: Partial<Record<ButtonShape, { width: number; height: number }>> = {
  horizontal_slider: { width: 44, height: 16 },
  vertical_slider: { width: 20, height: 36 },
};

export interface PaletteSample {
  /** Drop shadows and blur: outside the clip, so a clipped shape keeps them. */
  outer: CSSProperties;
  face: CSSProperties;
}

/** How the tile of `shape` draws its sample in the palette's look. */
export function paletteSample(shape: ButtonShape, look: PaletteLook, selected: boolean): PaletteSample {
  const size = SAMPLE_SIZES[shape] ?? { width: 32, height: 28 };
  const clip = clipPathOf(shape);
  const filters: string[] = [];
  const shadows: string[] = [];
  if (look.border === 'solid') {
    if (clip) filters.push(`drop-shadow(0 0 1px ${look.borderColor})`, `drop-shadow(0 0 1.5px ${look.borderColor})`);
  } else if (look.border === 'glow') {
    if (clip) filters.push(`drop-shadow(0 0 4px ${look.glowColor})`);
    else shadows.push(`0 0 6px 2px ${look.glowColor}`);
  }
  if (look.showShadow) {
    if (clip) filters.push('drop-shadow(0 3px 6px rgba(0,0,0,0.9))');
    else shadows.push('0 4px 8px rgba(0,0,0,0.7)');
  }
  if (look.innerShadow) shadows.push(`inset 0 1px 3px 1px ${look.innerShadowColor}`);
  const blur = Math.max(look.imageBlur, look.backgroundBlur);
  if (blur > 0) filters.push(`blur(${Math.min(blur, 3)}px)`);

  const radius = shape === 'circle' ? '50%' : clip ? 0 : `${look.cornerRadius ?? shapeDefaultRadius(shape)}px`;
  return {
    outer: { display: 'inline-flex', opacity: selected ? 1 : 0.6, ...(filters.length ? { filter: filters.join(' ') } : {}) },
    face: {
      width: size.width,
      height: size.height,
      backgroundColor: look.color,
      borderRadius: radius,
      ...(clip ? { clipPath: clip } : {}),
      ...(shadows.length ? { boxShadow: shadows.join(', ') } : {}),
      ...(look.border === 'solid' && !clip ? { outline: `2px solid ${look.borderColor}`, outlineOffset: -2 } : {}),
    },
  };
}
