import { describe, expect, it } from 'vitest';
import { isSafeTokenValue, isTokenName, safeTokens } from './themeRules';
import { THEME_PRESETS, THEME_TOKEN_GROUPS } from './theme';

describe('what a theme token may hold', () => {
  it('takes every value of the presets and of the editor\'s choices', () => {
    for (const preset of Object.values(THEME_PRESETS)) expect(safeTokens(preset).dropped).toEqual([]);
    for (const group of THEME_TOKEN_GROUPS)
      for (const { control } of group.tokens) if (control.type === 'select') for (const o of control.options) expect(isSafeTokenValue(o.value)).toBe(true);
  });

  it.each([
    ['#12ab34', true],
    ['rgba(255, 0, 128, 0.5)', true],
    ['linear-gradient(to right, #000 0%, rgb(1 2 3 / 50%) 100%)', true],
    ['calc(var(--radius-md) * 2)', true],
    ["'Inter', ui-sans-serif, system-ui, sans-serif", true],
    ['"url(" in a font name', true],
    ['', true],
    ['url(https://example.com/a.png)', false],
    ['URL(a.png)', false],
    ['url ("a.png")', false],
    ['image-set("a.png" 1x)', false],
    ['-webkit-image-set("a.png" 1x)', false],
    ['cross-fade(url(a.png), red)', false],
    ['src("a.png")', false],
    ['u\\72l(a.png)', false],
    ['red; background-image: url(a.png)', false],
    ['red } body { color: red', false],
    ['red !important', false],
    ['rgba(255, 0, 128', false],
    ['red)', false],
    ["'Rajdhani", false],
    ['red /* comment */', false],
    ['red\nblue', false],
    ['x'.repeat(513), false],
  ])('%j: %s', (value, safe) => {
    expect(isSafeTokenValue(value)).toBe(safe);
  });

  it.each([
    ['--accent', true],
    ['--my_token-2', true],
    ['color', false],
    ['background-image', false],
    ['-accent', false],
    ['--', false],
    ['--a:b', false],
    ['--a b', false],
  ])('name %j: %s', (name, ok) => {
    expect(isTokenName(name)).toBe(ok);
  });
});
