import { describe, expect, it, vi } from 'vitest';
import { StoreBase } from './StoreBase';

describe('StoreBase', () => {
  it('keeps calling listeners after one throws, and logs the failure', () => {
    const store = new StoreBase();
    const seen: string[] = [];
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    store.addChangeListener(() => {
      throw new Error('boom');
    });
    store.addChangeListener(() => seen.push('second'));
    store.emit('change');
    expect(seen).toEqual(['second']);
    expect(log).toHaveBeenCalledWith('Store listener error:', expect.any(Error));
    log.mockRestore();
  });

  it('unsubscribes through the returned function, also from inside a notification', () => {
    const store = new StoreBase();
    let calls = 0;
    const off = store.addChangeListener(() => {
      calls++;
      off();
    });
    const other = vi.fn();
    store.addChangeListener(other);
    store.emit('change');
    store.emit('change');
    expect(calls).toBe(1);
    expect(other).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['setLoading', (s: StoreBase) => s.setLoading(false), (s: StoreBase) => s.getLoading(), false],
    ['setError', (s: StoreBase) => s.setError('x'), (s: StoreBase) => s.getError(), 'x'],
    ['clearError', (s: StoreBase) => s.clearError(), (s: StoreBase) => s.getError(), null],
  ] as const)('%s emits "change" even when the value stays the same', (_name, act, read, expected) => {
    const store = new StoreBase();
    const listener = vi.fn();
    store.addChangeListener(listener);
    act(store);
    act(store);
    expect(read(store)).toBe(expected);
    expect(listener).toHaveBeenCalledTimes(2);
    expect(store.getVersion()).toBe(2);
  });
});
