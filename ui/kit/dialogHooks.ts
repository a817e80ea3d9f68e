import { useEffect, useRef } from 'react';

/** Calls `handler` on Escape while `active`; the latest handler is used without re-subscribing. */
export function useEscape(active: boolean, handler: () => void): void {
  const latest = useRef(handler);
  useEffect(() => {
    latest.current = handler;
  });
  useEffect(() => {
    if (!active) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') latest.current();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [active]);
}

/** Focuses `target` `delayMs` after `active` turns true (a dialog's first button). */
export function useDelayedFocus(active: boolean, target: { current: HTMLElement | null }, delayMs: number): void {
  useEffect(() => {
    if (!active) return;
    const timer = setTimeout(() => target.current?.focus(), delayMs);
    return () => clearTimeout(timer);
  }, [active, target, delayMs]);
}
