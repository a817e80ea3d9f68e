import { describe, expect, it } from 'vitest';
import { PALETTE_START, newPaletteButton, paletteSample, type PaletteLook } from './paletteLook';

const look = (changes: Partial<PaletteLook> = {}): PaletteLook => ({ ...PALETTE_START, ...changes });

describe('the shape palette', () => {
  it('makes new buttons in its look', () => {
    expect(newPaletteButton(look(), 0)).toEqual({
      name: 'Button 1',
      category: 'General',
      displayName: true,
      color: '#3366CC',
      textColor: '#FFFFFF',
      action: 'key_binding',
      actionCategory: 'General',
      actionConfig: { keyCombo: '' },
      textPosition: 'middle',
      background: { type: 'color', value: '#3366CC' },
      shape: 'rounded',
      cornerRadius: null,
      glowBorder: false,
      borderWidth: 0,
      borderColor: '#ffffff',
      glowColor: '#D4A017',
      showShadow: false,
      imageBlur: 0,
      innerShadow: false,
      innerShadowColor: '#000000',
      innerShadowBlur: 6,
      innerShadowSpread: 2,
      backgroundBlur: 0,
    });
    expect(newPaletteButton(look({ border: 'glow', cornerRadius: 12, shape: 'square' }), 4)).toMatchObject({ name: 'Button 5', glowBorder: true, borderWidth: 0, cornerRadius: 12 });
    expect(newPaletteButton(look({ border: 'solid' }), 0)).toMatchObject({ glowBorder: false, borderWidth: 2 });
  });

  it.each([
    ['a rounded tile', 'rounded', look(), { width: 32, height: 28, borderRadius: '8px' }, {}],
    ['a square tile with its chosen radius', 'square', look({ cornerRadius: 0 }), { borderRadius: '0px' }, {}],
    ['a square tile without one', 'square', look(), { borderRadius: '4px' }, {}],
    ['a circle', 'circle', look({ cornerRadius: 20 }), { borderRadius: '50%' }, {}],
    ['a horizontal slider', 'horizontal_slider', look(), { width: 44, height: 16 }, {}],
    ['a vertical slider', 'vertical_slider', look(), { width: 20, height: 36 }, {}],
    ['a solid border inside a plain shape', 'rounded', look({ border: 'solid' }), { outline: '2px solid #ffffff', outlineOffset: -2 }, {}],
    ['a solid border around a clip shape', 'star', look({ border: 'solid' }), { borderRadius: 0 }, { filter: 'drop-shadow(0 0 1px #ffffff) drop-shadow(0 0 1.5px #ffffff)' }],
    ['a glow and an inner shadow', 'rounded', look({ border: 'glow', innerShadow: true }), { boxShadow: '0 0 6px 2px #D4A017, inset 0 1px 3px 1px #000000' }, {}],
    ['a glow and a drop shadow on a clip shape', 'hexagon', look({ border: 'glow', showShadow: true }), {}, { filter: 'drop-shadow(0 0 4px #D4A017) drop-shadow(0 3px 6px rgba(0,0,0,0.9))' }],
    ['a drop shadow on a plain shape', 'square', look({ showShadow: true }), { boxShadow: '0 4px 8px rgba(0,0,0,0.7)' }, {}],
    ['blur at most 3 px', 'rounded', look({ imageBlur: 2, backgroundBlur: 12 }), {}, { filter: 'blur(3px)' }],
  ] as const)('draws %s', (_case, shape, palette, face, outer) => {
    const sample = paletteSample(shape, palette, true);
    expect(sample.face).toMatchObject(face);
    expect(sample.outer).toMatchObject(outer);
  });

  it('dims the tiles not chosen and clips the clip shapes', () => {
    expect(paletteSample('rounded', look(), false).outer.opacity).toBe(0.6);
    expect(paletteSample('rounded', look(), true).outer.opacity).toBe(1);
    expect(paletteSample('triangle', look(), true).face.clipPath).toBe('polygon(50% 0%, 0% 100%, 100% 100%)');
    expect(paletteSample('rounded', look(), true).face.clipPath).toBeUndefined();
  });
});
