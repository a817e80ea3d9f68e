import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { MarketplaceListing } from '../services/MarketplaceClient';
import { ListingPoller } from './ListingPoller';

const listing = (status: string, thumbnail = true) =>
  ({ id: 'lst_1', status, ...(thumbnail ? { thumbnail_url: '/api/listings/lst_1/thumbnail' } : {}) }) as MarketplaceListing;

// A poller whose answers are played in turn; each new list is handed back to it as the page does.
function harness(answers: (() => Promise<{ listings?: unknown }>)[], hidden = { value: false }) {
  const fetch = vi.fn(() => (answers.shift() ?? (() => Promise.resolve({ listings: [] })))());
  const seen: MarketplaceListing[][] = [];
  const poller: ListingPoller = new ListingPoller({
    fetch,
    onListings: (list) => {
      seen.push(list);
      poller.update(list);
    },
    isHidden: () => hidden.value,
  });
  return { poller, fetch, seen };
}

const answer = (...listings: MarketplaceListing[]) => () => Promise.resolve({ listings });

describe('ListingPoller', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('polls every 15 s while in review and stops once published with a thumbnail', async () => {
    const { poller, fetch, seen } = harness([answer(listing('ai_reviewing')), answer(listing('published'))]);
    poller.update([listing('ai_reviewing')]);
    expect(poller.pollingEvery).toBe(15000);

    await vi.advanceTimersByTimeAsync(14999);
    expect(fetch).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(fetch).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(15000);
    expect(fetch).toHaveBeenCalledTimes(2);
    expect(seen.at(-1)?.[0].status).toBe('published');
    expect(poller.pollingEvery).toBeNull();

    await vi.advanceTimersByTimeAsync(120000);
    expect(fetch).toHaveBeenCalledTimes(2);
  });

  it('polls every 30 s while a listing lacks its thumbnail, then at 15 s once one goes to review', async () => {
    const { poller, fetch } = harness([answer(listing('published', false), listing('pending_review'))]);
    poller.update([listing('published'), listing('published', false)]);
    expect(poller.pollingEvery).toBe(30000);
    await vi.advanceTimersByTimeAsync(29999);
    expect(fetch).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(fetch).toHaveBeenCalledTimes(1);
    expect(poller.pollingEvery).toBe(15000);
    await vi.advanceTimersByTimeAsync(15000);
    expect(fetch).toHaveBeenCalledTimes(2);
  });

  it.each<[string, MarketplaceListing[]]>([
    ['no listings', []],
    ['all published with thumbnails', [listing('published'), listing('rejected')]],
  ])('does not poll with %s', async (_name, list) => {
    const { poller, fetch } = harness([]);
    poller.update(list);
    await vi.advanceTimersByTimeAsync(300000);
    expect(fetch).not.toHaveBeenCalled();
  });

  it('skips ticks while hidden and ignores failed ones', async () => {
    const hidden = { value: true };
    const { poller, fetch, seen } = harness([() => Promise.reject(new Error('Listings fetch failed: HTTP 500')), answer(listing('published'))], hidden);
    poller.update([listing('pending_review')]);
    await vi.advanceTimersByTimeAsync(45000);
    expect(fetch).not.toHaveBeenCalled();

    hidden.value = false;
    await vi.advanceTimersByTimeAsync(15000);
    expect(fetch).toHaveBeenCalledTimes(1);
    expect(seen).toEqual([]);
    expect(poller.pollingEvery).toBe(15000);
    await vi.advanceTimersByTimeAsync(15000);
    expect(seen).toHaveLength(1);
  });

  it('drops an answer that arrives after it was stopped, and starts no timer after', async () => {
    let release: (v: { listings: MarketplaceListing[] }) => void = () => {};
    const { poller, fetch, seen } = harness([() => new Promise((resolve) => (release = resolve))]);
    poller.update([listing('pending_review')]);
    await vi.advanceTimersByTimeAsync(15000);
    expect(fetch).toHaveBeenCalledTimes(1);
    poller.stop();
    release({ listings: [listing('pending_review')] });
    await vi.advanceTimersByTimeAsync(60000);
    expect(seen).toEqual([]);
    poller.update([listing('pending_review')]);
    await vi.advanceTimersByTimeAsync(60000);
    expect(fetch).toHaveBeenCalledTimes(1);
  });

  it('takes an answer without a list as no listings', async () => {
    const { poller, seen } = harness([() => Promise.resolve({ listings: 'oops' })]);
    poller.update([listing('pending_review')]);
    await vi.advanceTimersByTimeAsync(15000);
    expect(seen).toEqual([[]]);
    expect(poller.pollingEvery).toBeNull();
  });
});
