import { describe, expect, it } from 'vitest';
import { SIDEBAR_ITEMS, isItemActive } from './sidebarItems';

describe('sidebar highlighting', () => {
  it.each([
    ['/', '/', true],
    ['/', '/profiles', false],
    ['/profiles', '/profiles', true],
    ['/profiles/abc', '/profiles', true],
    ['/profiles/abc', '/', false],
    ['/profiles/abc/pages/p1', '/profiles', true],
    ['/profilesx', '/profiles', false],
    ['/PROFILES/abc', '/profiles', true],
    ['/Settings', '/settings', true],
    ['/window-presets', '/window', false],
    ['/nowhere', '/', false],
  ])('at %s the item for %s is highlighted: %s', (path, target, expected) => {
    expect(isItemActive(path, target)).toBe(expected);
  });

  it('on "/profiles/abc" highlights exactly "Profiles"', () => {
    const active = SIDEBAR_ITEMS.filter((i) => i.kind === 'route' && isItemActive('/profiles/abc', i.to)).map((i) => i.label);
    expect(active).toEqual(['Profiles']);
  });
});
