// A single click opens its button only once the double-click time is over. The
// canvas holds one such open at a time, and any later press (on another button,
// with Ctrl or not, or on the canvas) cancels it: an open fired after that press
// would undo what the press selected.
import { CLICK_DELAY_MS } from './geometry';

export class PendingOpen {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private owner: string | null = null;

  /** Opens after the double-click time, in place of any open still waiting. */
  schedule(owner: string, open: () => void): void {
    this.cancel();
    this.owner = owner;
    this.timer = setTimeout(() => {
      this.timer = null;
      this.owner = null;
      open();
    }, CLICK_DELAY_MS);
  }

  /** Cancels the waiting open; with `owner`, only when it is that one's. */
  cancel(owner?: string): void {
    if (owner !== undefined && owner !== this.owner) return;
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
    this.owner = null;
  }
}
