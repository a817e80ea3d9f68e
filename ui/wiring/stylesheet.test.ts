// @vitest-environment node
// The stylesheet's own defaults are the classic theme, so the UI looks right
// before the settings are read; a token changed in one place only fails here.
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { THEME_PRESETS, THEME_TOKENS } from '../core/stores/theme';

const css = readFileSync(new URL('./index.css', import.meta.url), 'utf8');

describe('the stylesheet', () => {
  it('starts with every token of the classic theme', () => {
    const block = /:root\s*\{([^}]*)\}/.exec(css)![1];
    const defaults = Object.fromEntries(
      [...block.matchAll(/(--[\w-]+):\s*([^;]+);/g)].map(([, name, value]) => [name, value.trim()]),
    );
    expect(Object.keys(defaults)).toEqual(THEME_TOKENS);
    expect(defaults).toEqual(THEME_PRESETS.classic);
  });
});
