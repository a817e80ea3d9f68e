// Follows the seller's listings through review: fetches the list again while one is
// in review or lacks its thumbnail, never while the UI is hidden. Each new list
// decides the interval again; once stopped, late answers are dropped.
import type { MarketplaceListing } from '../services/MarketplaceClient';
import { pollInterval } from './listings';

export interface ListingPollerDeps {
  fetch: () => Promise<{ listings?: unknown }>;
  onListings: (listings: MarketplaceListing[]) => void;
  /** Whether the window is hidden or minimised, as the web view reports it. */
  isHidden?: () => boolean;
}

const documentHidden = () => globalThis.document?.visibilityState === 'hidden';

/** The `listings` of an answer; anything but a list is none. */
export function listingsOf(answer: { listings?: unknown } | null | undefined): MarketplaceListing[] {
  return Array.isArray(answer?.listings) ? (answer.listings as MarketplaceListing[]) : [];
}

export class ListingPoller {
  private timer: ReturnType<typeof setInterval> | null = null;
  private interval: number | null = null;
  private stopped = false;
  private readonly isHidden: () => boolean;

  constructor(private readonly deps: ListingPollerDeps) {
    this.isHidden = deps.isHidden ?? documentHidden;
  }

  /** The interval in force, in ms, or null. */
  get pollingEvery(): number | null {
    return this.interval;
  }

  /** The list changed: start, change or stop the timer for it. */
  update(listings: Parameters<typeof pollInterval>[0]): void {
    if (this.stopped) return;
    this.clearTimer();
    this.interval = pollInterval(listings);
    if (this.interval !== null) this.timer = setInterval(() => void this.tick(), this.interval);
  }

  stop(): void {
    this.stopped = true;
    this.clearTimer();
    this.interval = null;
  }

  private clearTimer(): void {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
  }

  private async tick(): Promise<void> {
    if (this.isHidden()) return;
    let answer: { listings?: unknown };
    try {
      answer = await this.deps.fetch();
    } catch {
      return; // the next tick tries again
    }
    if (this.stopped) return;
    this.deps.onListings(listingsOf(answer));
  }
}
