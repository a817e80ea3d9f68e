import { describe, expect, it } from 'vitest';
import { splashProgress } from './splashTiming';

describe('splash timing', () => {
  it.each([
    [0, 0, 'Initializing connection...'],
    [749, 24.9667, 'Initializing connection...'],
    [750, 25, 'Loading components...'],
    [1500, 50, 'Preparing interface...'],
    [2249, 74.9667, 'Preparing interface...'],
    [2250, 75, 'Almost there...'],
    [3000, 100, 'Almost there...'],
    [9000, 100, 'Almost there...'],
  ])('%i ms: %f %% and "%s"', (elapsed, progress, message) => {
    const shown = splashProgress(elapsed);
    expect(shown.progress).toBeCloseTo(progress, 3);
    expect(shown.message).toBe(message);
  });
});
