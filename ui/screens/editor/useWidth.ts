// The width an element is drawn at, followed while it changes: give the
// element the returned ref. Until it has been measured (and where nothing can
// measure it) the width `expected`, or null: a right guess spares the whole
// screen a second render before its first frame.
import { useCallback, useState } from 'react';
import { flushSync } from 'react-dom';

export function useWidth(expected: () => number | null = () => null): [(el: HTMLElement | null) => () => void, number | null] {
  const [width, setWidth] = useState<number | null>(() => (typeof ResizeObserver === 'undefined' ? null : expected()));
  // Measured once the browser has laid the element out, never by forcing a layout
  // from the render: the observer reports before that frame is painted, and a
  // wrong guess is put right before the paint too.
  const ref = useCallback((el: HTMLElement | null) => {
    if (!el || typeof ResizeObserver === 'undefined') return () => {};
    const observer = new ResizeObserver(() => {
      const measured = el.getBoundingClientRect().width || null;
      flushSync(() => setWidth(measured));
    });
    observer.observe(el);
    return () => observer.disconnect();
  }, []);
  return [ref, width];
}
