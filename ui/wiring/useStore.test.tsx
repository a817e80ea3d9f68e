import { act, render, screen } from '@testing-library/react';
import { StrictMode, useEffect } from 'react';
import { describe, expect, it } from 'vitest';
import { StoreBase } from '../core/stores/StoreBase';
import { useStore } from './useStore';

class CounterStore extends StoreBase {
  private items: Record<string, number> = { a: 0, b: 0 };
  bump(key: string) {
    this.items = { ...this.items, [key]: this.items[key] + 1 };
    this.emit('change');
  }
  getCopy() {
    return { ...this.items };
  }
  get(key: string) {
    return this.items[key];
  }
  listenerCount() {
    return this._listeners.get('change')?.length ?? 0;
  }
}

describe('useStore', () => {
  it('follows changes, keeps its value stable between them, and unsubscribes on unmount', () => {
    const store = new CounterStore();
    const snapshots: Array<Record<string, number>> = [];
    function View({ tick }: { tick: number }) {
      const copy = useStore(store, (s) => s.getCopy());
      useEffect(() => void snapshots.push(copy), [copy]);
      return (
        <span data-testid="v">
          {copy.a}/{tick}
        </span>
      );
    }
    const { rerender, unmount } = render(
      <StrictMode>
        <View tick={0} />
      </StrictMode>,
    );
    rerender(
      <StrictMode>
        <View tick={1} />
      </StrictMode>,
    );
    const before = snapshots.length;
    act(() => store.bump('a'));
    expect(screen.getByTestId('v').textContent).toBe('1/1');
    // A fresh copy only after the change, not on the re-render by the parent.
    expect(new Set(snapshots).size).toBe(2);
    expect(snapshots.length).toBe(before + 1);
    unmount();
    expect(store.listenerCount()).toBe(0);
  });

  it('selects again when its deps change', () => {
    const store = new CounterStore();
    function View({ k }: { k: string }) {
      const value = useStore(store, (s) => s.get(k), [k]);
      return <span data-testid="v">{`${k}=${value}`}</span>;
    }
    store.bump('b');
    const { rerender } = render(<View k="a" />);
    expect(screen.getByTestId('v').textContent).toBe('a=0');
    rerender(<View k="b" />);
    expect(screen.getByTestId('v').textContent).toBe('b=1');
  });
});
