import { describe, expect, it } from 'vitest';
import { isCompleteHex, isHexDraft, joinColor, splitColor } from './colorAlpha';
import { imageTypeOf } from './imageFiles';
import { numberEntry, numberOnLeave, readNumber, heldAtMaximum, sameNumberText } from './numberEntry';

describe('the colour input', () => {
  it.each([
    ['#FF0000', '#FF0000', 100],
    ['#FF000080', '#FF0000', 50],
    ['#ff000000', '#ff0000', 0],
    ['#FF0000FF', '#FF0000', 100],
    ['#3366CC1A', '#3366CC', 10],
    ['', '#3366CC', 100],
    [null, '#3366CC', 100],
    ['#12', '#3366CC', 100],
    ['url(https://x.example/y)', '#3366CC', 100],
    ['red', '#FF0000', 100],
    ['#f008', '#FF0000', 53],
    ['rgba(255, 0, 0, 0.5)', '#FF0000', 50],
    ['hsl(120 100% 25% / 10%)', '#008000', 10],
    ['transparent', '#000000', 0],
  ])('reads %j as %s at %d %%', (value, color, alpha) => {
    expect(splitColor(value)).toEqual({ color, alpha });
  });

  it.each([
    ['#FF0000', 50, '#FF000080'],
    ['#FF0000', 100, '#FF0000'],
    ['#FF0000', 120, '#FF0000'],
    ['#ff0000', 0, '#ff000000'],
    ['#ff0000', 1, '#ff000003'],
    ['#FF0000', 99, '#FF0000FC'],
    ['#FF0000', -5, '#FF000000'],
    ['#FF0000AA', 100, '#FF0000'],
  ])('writes %s at %d %% as %s', (color, alpha, expected) => {
    expect(joinColor(color, alpha)).toBe(expected);
  });

  it('comes back to the same alpha it wrote, for every percentage', () => {
    for (let alpha = 0; alpha <= 100; alpha++) expect(splitColor(joinColor('#123456', alpha)).alpha).toBe(alpha);
  });

  it.each([
    ['', true, false],
    ['#', true, false],
    ['#12', true, false],
    ['#a1B2c3', true, true],
    ['#a1B2c3d', false, false],
    ['12', false, false],
    ['#12g', false, false],
    [' #123456', false, false],
  ])('takes %j while typing: %s, a whole colour: %s', (text, draft, complete) => {
    expect(isHexDraft(text)).toBe(draft);
    expect(isCompleteHex(text)).toBe(complete);
  });
});

describe('the number input', () => {
  const size = { step: 1, min: 8, max: 48 };
  const interval = { step: 0.5, min: 0.5, max: 10 };

  it.each([
    ['12', size, { kind: 'emit', value: 12 }],
    ['12.7', size, { kind: 'emit', value: 12 }],
    ['60', size, { kind: 'emit', value: 48 }],
    ['5', size, { kind: 'emit', value: 8 }],
    ['-3', size, { kind: 'emit', value: 8 }],
    ['', size, { kind: 'wait' }],
    ['  ', size, { kind: 'wait' }],
    ['abc', size, { kind: 'wait' }],
    ['2.5', interval, { kind: 'emit', value: 2.5 }],
    ['.5', interval, { kind: 'emit', value: 0.5 }],
    ['11', interval, { kind: 'emit', value: 10 }],
    ['0.2', interval, { kind: 'emit', value: 0.5 }],
    ['7', {}, { kind: 'emit', value: 7 }],
  ])('typing %j in %j', (text, options, expected) => {
    expect(numberEntry(text, options)).toEqual(expected);
  });

  it.each([
    ['', { ...size, fallback: 12 }, 12],
    ['1', { ...size, fallback: 12 }, 8],
    ['99', { ...size, fallback: 12 }, 48],
    ['20', { ...size, fallback: 12 }, 20],
    ['x', { ...size, fallback: 12 }, null],
    ['', { ...interval, fallback: 1 }, 1],
  ])('leaving the field with %j', (text, options, expected) => {
    expect(numberOnLeave(text, options)).toBe(expected);
  });

  it.each([
    ['12', '12.0', true],
    ['', '  ', true],
    ['', '0', false],
    ['12.', '12', true],
    ['-', '0', false],
    ['1', '12', false],
  ])('takes %j and %j for the same number: %s', (a, b, same) => {
    expect(sameNumberText(a, b)).toBe(same);
  });

  it.each([
    ['5000', '100.0', 100, true],
    ['5000', '100.0', '100', true],
    ['150', '50.0', 100, false],
    ['12.5', '12.0', 100, false],
    ['0.5', '1.0', 100, false],
    ['5000', '100.0', undefined, false],
    ['', '100.0', 100, false],
  ])('takes %j stored as %j under the maximum %j for the entry held at it: %s', (text, value, max, held) => {
    expect(heldAtMaximum(text, value, max)).toBe(held);
  });

  it('reads decimals only where the step has a decimal point', () => {
    expect(readNumber('2.5', 1)).toBe(2);
    expect(readNumber('2.5', 0.5)).toBe(2.5);
    expect(readNumber('2.5', '0.1')).toBe(2.5);
    expect(readNumber('e', 1)).toBeNull();
  });
});

describe('picked image files', () => {
  it.each([
    [{ name: 'a.png', type: 'image/png' }, 'image/png'],
    [{ name: 'a.PNG', type: '' }, 'image/png'],
    [{ name: 'photo.jpeg', type: '' }, 'image/jpeg'],
    [{ name: 'icon.svg', type: '' }, 'image/svg+xml'],
    [{ name: 'old.bmp', type: '' }, 'image/bmp'],
    [{ name: 'notes.txt', type: '' }, ''],
    [{ name: 'no-extension', type: '' }, ''],
    [{ name: 'a.png', type: 'image/webp' }, 'image/webp'],
  ])('%j is of type %j', (file, expected) => {
    expect(imageTypeOf(file)).toBe(expected);
  });
});
