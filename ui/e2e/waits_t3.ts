import type { Page } from 'playwright-core';
import { animationsDone, framesPassed } from './harness';

/**
 * Until what `read` measures (boxes, as a string) is the same across two
 * animation frames with no animation or transition running: a glide has ended
 * and nothing has started another.
 */
export async function settledOn(page: Page, read: () => Promise<string>, timeout = 15000): Promise<void> {
  const until = Date.now() + timeout;
  for (;;) {
    await animationsDone(page, Math.max(1, until - Date.now()));
    const before = await read();
    await framesPassed(page);
    if ((await read()) === before) return;
    if (Date.now() > until) throw new Error('the measured boxes kept moving');
  }
}
