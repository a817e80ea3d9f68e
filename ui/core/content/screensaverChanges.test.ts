import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ScreensaverConfig } from '../../../protocol';
import { ScreensaverChanges, type ScreensaverShown } from './screensaverChanges';

const cfg = (idle: ScreensaverConfig['idleTimeoutMinutes'], id: string | null): ScreensaverConfig => ({ idleTimeoutMinutes: idle, screensaverAssetId: id });

// A backend that answers each update after its own delay, failing those it is told to.
function setup(answers: { ms: number; fail?: string }[]) {
  const sent: ScreensaverConfig[] = [];
  const seen: ScreensaverShown[] = [];
  let n = 0;
  const send = (config: ScreensaverConfig) => {
    sent.push(config);
    const { ms, fail } = answers[n++];
    return new Promise((resolve, reject) => setTimeout(() => (fail !== undefined ? reject(new Error(fail)) : resolve(config)), ms));
  };
  const changes = new ScreensaverChanges(cfg(5, 'a'), send, (s) => seen.push(s));
  return { changes, sent, seen };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('screensaver changes', () => {
  it('show at once, and a failure puts both values back with its message', async () => {
    const { changes, sent } = setup([{ ms: 100, fail: 'Disk full' }]);
    const done = changes.change(cfg(null, 'b'));
    expect(changes.state()).toEqual({ config: cfg(null, 'b'), saving: true, error: null });
    await vi.advanceTimersByTimeAsync(100);
    await done;
    expect(sent).toEqual([cfg(null, 'b')]);
    expect(changes.state()).toEqual({ config: cfg(5, 'a'), saving: false, error: 'Disk full' });
  });

  it('fall back to the standard text for a failure without one', async () => {
    const { changes } = setup([{ ms: 1, fail: '' }]);
    const done = changes.change(cfg(1, 'a'));
    await vi.advanceTimersByTimeAsync(1);
    await done;
    expect(changes.state().error).toBe('Failed to update screensaver config');
  });

  it.each([
    // older fails late, newer succeeded first: the newer stays
    ['older fails after newer succeeds', [{ ms: 300, fail: 'old' }, { ms: 100 }], cfg(2, 'c')],
    // older fails first while newer runs, newer succeeds: the newer stays
    ['older fails while newer runs', [{ ms: 100, fail: 'old' }, { ms: 300 }], cfg(2, 'c')],
    // older succeeds, newer fails: back to the older one, which the backend holds
    ['newer fails after older succeeds', [{ ms: 100 }, { ms: 300, fail: 'new' }], cfg(1, 'b')],
    // newer fails first, older succeeds later: the screen follows the backend
    ['newer fails before older succeeds', [{ ms: 300 }, { ms: 100, fail: 'new' }], cfg(1, 'b')],
    ['both fail', [{ ms: 100, fail: 'old' }, { ms: 300, fail: 'new' }], cfg(5, 'a')],
  ])('overlapping: %s', async (_what, answers, shown) => {
    const { changes } = setup(answers);
    const first = changes.change(cfg(1, 'b'));
    const second = changes.change(cfg(2, 'c'));
    await vi.advanceTimersByTimeAsync(300);
    await Promise.all([first, second]);
    expect(changes.state().config).toEqual(shown);
    expect(changes.state().saving).toBe(false);
  });
});
