import { describe, expect, it } from 'vitest';
import {
  buttonCategory,
  buttonCornerRadius,
  buttonLabel,
  buttonTextHPercent,
  buttonTextVPercent,
  type ButtonFace,
} from './Button';

describe('button reader defaults', () => {
  it.each([
    [undefined, 'General'],
    ['', 'General'],
    ['  ', 'General'],
    ['Scenes', 'Scenes'],
  ])('category %j lists under %s', (category, expected) => {
    expect(buttonCategory({ category })).toBe(expected);
  });

  it.each([
    [{}, 4],
    [{ shape: 'rounded' }, 8],
    [{ shape: 'rounded', cornerRadius: 0 }, 0],
    [{ shape: 'rounded', cornerRadius: null }, 8],
    [{ shape: 'hexagon', cornerRadius: null }, 4],
    [{ shape: 'square', cornerRadius: 12 }, 12],
  ] as [ButtonFace, number][])('corner radius of %j is %i px', (face, px) => {
    expect(buttonCornerRadius(face)).toBe(px);
  });

  it.each([
    [{}, 50, 50],
    [{ textAlign: 'left', textPosition: 'top' }, 0, 0],
    [{ textAlign: 'right', textPosition: 'bottom' }, 100, 100],
    [{ textPosition: 'top', textAlignVertical: 'bottom' }, 50, 100],
    [{ textAlignVertical: 'center' }, 50, 50],
    [{ textAlign: 'left', textAlignHPercent: 30, textAlignVPercent: 70 }, 30, 70],
  ] as [ButtonFace, number, number][])('text anchor of %j is %i / %i', (face, h, v) => {
    expect(buttonTextHPercent(face)).toBe(h);
    expect(buttonTextVPercent(face)).toBe(v);
  });

  it('shows the name when there is no label, keeping an empty label', () => {
    expect(buttonLabel({ name: 'Mute' })).toBe('Mute');
    expect(buttonLabel({ name: 'Mute', label: 'Mic\nOff' })).toBe('Mic\nOff');
    expect(buttonLabel({ name: 'Mute', label: '' })).toBe('');
  });
});
