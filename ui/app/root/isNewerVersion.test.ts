import { describe, expect, it } from 'vitest';
import { isNewerVersion } from './isNewerVersion';

describe('isNewerVersion', () => {
  it.each([
    ['2.9.0', '2.8.3', true],
    ['2.8.3', '2.9.0', false],
    ['2.8.3', '2.8.3', false],
    ['2.10.0', '2.9.0', true],
    ['3', '2.99.99', true],
    ['2.9', '2.9.0', false],
    ['2.9.1', '2.9', true],
    ['2.8.3.7', '2.8.3', false],
    ['x.9.0', '1.8.0', true],
    ['2.x.1', '2.5.0', true],
    ['2.x.0', '2.5.1', false],
    ['2.9.0-beta', '2.9.0', false],
    ['', '0.0.1', false],
  ])('%s newer than %s: %s', (a, b, expected) => {
    expect(isNewerVersion(a, b)).toBe(expected);
  });
});
