// Runs work once the page has put its first frame on screen. A callback of the
// second animation frame runs after the first one was painted; a page that
// paints no frames (hidden, or frames throttled) gets the work after a short
// while all the same, so nothing waits for a paint that never comes.
export type WhenPainted = (run: () => void) => () => void;

const FALLBACK_MS = 1000;

export const afterFirstPaint: WhenPainted = (run) => {
  const win = globalThis as Partial<Window & typeof globalThis>;
  if (typeof win.requestAnimationFrame !== 'function' || win.document?.visibilityState === 'hidden') {
    run();
    return () => {};
  }
  let done = false;
  let frame = 0;
  const once = () => {
    if (done) return;
    done = true;
    win.cancelAnimationFrame?.(frame);
    clearTimeout(fallback);
    run();
  };
  const fallback = setTimeout(once, FALLBACK_MS);
  frame = win.requestAnimationFrame(() => {
    frame = win.requestAnimationFrame!(once);
  });
  return () => {
    done = true;
    win.cancelAnimationFrame?.(frame);
    clearTimeout(fallback);
  };
};

/** Runs the work at once: for callers with no frame to wait for. */
export const rightAway: WhenPainted = (run) => {
  run();
  return () => {};
};
