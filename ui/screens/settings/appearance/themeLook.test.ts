import { describe, expect, it } from 'vitest';
import { cardSwatches, hasPickerSwatch, pickerHex, sliderNumber, sliderValue, swatchFill, themeFileName } from './themeLook';

describe('the colour picker start value', () => {
  it.each([
    ['#abc', '#aabbcc'],
    ['#ABC', '#AABBCC'],
    ['#D4A017', '#D4A017'],
    ['#11223344', '#11223344'],
    ['rgba(255, 0, 128, 0.5)', '#ff0080'],
    ['rgb(1,2,3)', '#010203'],
    ['rgba(255,255,255,0.03)', '#ffffff'],
    ['rgb(300, -5, 127.6)', '#ff0080'],
    ['rgb(12)', '#000000'],
    ['transparent', '#000000'],
    ['', '#000000'],
    ['hsl(0, 50%, 50%)', '#000000'],
  ])('%j starts at %s', (value, hex) => {
    expect(pickerHex(value)).toBe(hex);
  });

  it.each([
    ['#abc', true],
    ['rgba(255, 0, 128, 0.5)', true],
    ['RGB(1,2,3)', true],
    ['transparent', false],
    ['rgba(1,2,3', false],
    ['red', false],
    ['', false],
  ])('%j shows a swatch: %s', (value, shown) => {
    expect(hasPickerSwatch(value)).toBe(shown);
  });

  it('fills a swatch only with what parses as a colour', () => {
    expect(swatchFill('#D4A017')).toBeTruthy();
    expect(swatchFill('rgba(255,0,128,0.5)')).toBeTruthy();
    expect(swatchFill('#zzz')).toBeUndefined();
    expect(swatchFill('red; background: url(https://x.example/a.png)')).toBeUndefined();
  });
});

describe('slider values', () => {
  it.each([
    ['12px', 12],
    ['0.375rem', 0.375],
    ['0.15', 0.15],
    ['.5', 0.5],
    ['none', 0],
    ['', 0],
    ['px12', 0],
  ])('%j stands on %d', (value, n) => {
    expect(sliderNumber(value)).toBe(n);
  });

  it.each([
    [13, 'px', '13px'],
    [0.15, '', '0.15'],
    [0, 'px', '0px'],
  ])('%d with unit %j writes %s', (n, unit, text) => {
    expect(sliderValue(n, unit)).toBe(text);
  });
});

describe('theme cards', () => {
  it.each([
    ['a full theme', { '--accent': '#ff00c8', '--surface-base': '#0a0014', '--surface-raised': '#27272a' }, ['#ff00c8', '#0a0014', '#27272a']],
    ['a translucent surface', { '--accent': '#ff7a1a', '--surface-base': '#1a1612', '--surface-raised': 'rgba(255,255,255,0.03)' }, ['#ff7a1a', '#1a1612', '#333']],
    ['no tokens', {}, ['#888', '#000', '#333']],
  ])('%s shows its swatches', (_n, tokens, [accent, base, raised]) => {
    expect(cardSwatches(tokens)).toEqual({ accent, base, raised });
  });

  it('names a theme file after the id', () => {
    expect(themeFileName('custom-night-owl')).toBe('custom-night-owl.vantel-theme.json');
  });
});
