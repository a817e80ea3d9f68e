// The width an element is drawn at, followed while it changes: give the
// element the returned ref. Until it has been measured (and where nothing can
// measure it) the width `expected`, or null: a right guess spares the whole
// screen a second render before its first frame.
import { useLayoutEffect, useState } from 'react';

export function useWidth(expected: () => number | null = () => null): [(el: HTMLElement | null) => void, number | null] {
  const [el, setEl] = useState<HTMLElement | null>(null);
  const [width, setWidth] = useState<number | null>(() => (typeof ResizeObserver === 'undefined' ? null : expected()));
  useLayoutEffect(() => {
    if (!el || typeof ResizeObserver === 'undefined') return;
    const measure = () => setWidth(el.getBoundingClientRect().width || null);
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, [el]);
  return [setEl, width];
}
