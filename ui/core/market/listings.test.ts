import { describe, expect, it } from 'vitest';
import {
  activityLine,
  groupListings,
  mergeListing,
  parseTags,
  pollInterval,
  previewsProblem,
  priceCentsOf,
  priceLabel,
  siteListingUrl,
  sortListings,
  statusAction,
  statusBadge,
  statusBanner,
  thumbnailProblem,
  thumbnailUrl,
  type SortKey,
} from './listings';

type L = { id: string; status?: unknown; name?: unknown; created_at?: unknown; download_count?: unknown; price_cents?: unknown; thumbnail_url?: string };

const ids = (list: readonly { id: string }[]) => list.map((l) => l.id).join(' ');

describe('the order of the cards', () => {
  const list: L[] = [
    { id: 'a', status: 'draft', name: 'delta', created_at: '2024-03-01T00:00:00Z', download_count: 5, price_cents: 500 },
    { id: 'b', status: 'published', name: 'Alpha', created_at: '2024-01-01T00:00:00Z', price_cents: 0 },
    { id: 'c', status: 'mystery', name: 'charlie', created_at: '2024-02-01T00:00:00Z', download_count: 9, price_cents: 100 },
    { id: 'd', status: 'published', created_at: 'not a date', download_count: 5 },
    { id: 'e', status: 'needs_human', name: 'bravo', created_at: '2024-04-01T00:00:00Z', download_count: 1, price_cents: 100 },
  ];

  it.each<[SortKey, string]>([
    // equal keys keep the list's order: b before d, a before d, c before e
    ['status', 'b d e a c'],
    ['newest', 'e a c b d'],
    ['oldest', 'd b c a e'],
    ['name', 'd b e c a'],
    ['downloads', 'c a d e b'],
    ['price', 'b d c e a'],
  ])('by %s: %s', (key, order) => {
    const before = ids(list);
    expect(ids(sortListings(list, key))).toBe(order);
    expect(ids(list)).toBe(before);
  });

  it.each<[string, boolean, string[]]>([
    ['grouped, fixed order, unknown status and empty groups left out', true, ['published:b d', 'needs_human:e', 'draft:a']],
    ['ungrouped, one group without a header holding everything', false, ['null:b d e a c']],
  ])('%s', (_name, grouped, groups) => {
    const shown = groupListings(sortListings(list, 'status'), grouped).map((g) => `${g.status}:${ids(g.listings)}`);
    expect(shown).toEqual(groups);
  });

  it('shows no group for an empty list', () => {
    expect(groupListings([], false)).toEqual([]);
    expect(groupListings([], true)).toEqual([]);
  });
});

describe('polling interval', () => {
  it.each<[string, L[], number | null]>([
    ['no listings', [], null],
    ['one in AI review', [{ id: 'a', status: 'ai_reviewing', thumbnail_url: 't' }], 15000],
    ['one pending beside one without thumbnail', [{ id: 'a', status: 'published' }, { id: 'b', status: 'pending_review', thumbnail_url: 't' }], 15000],
    ['one waiting for a human', [{ id: 'a', status: 'needs_human', thumbnail_url: 't' }], 15000],
    ['all published, one without thumbnail', [{ id: 'a', status: 'published', thumbnail_url: 't' }, { id: 'b', status: 'published' }], 30000],
    ['all done with thumbnails', [{ id: 'a', status: 'published', thumbnail_url: 't' }, { id: 'b', status: 'rejected', thumbnail_url: 't' }], null],
  ])('%s', (_name, listings, interval) => {
    expect(pollInterval(listings)).toBe(interval);
  });
});

describe('what a listing shows', () => {
  it.each<[unknown, string]>([
    [0, 'Free'],
    [undefined, 'Free'],
    ['12', 'Free'],
    [1250, '$12.50'],
    [99, '$0.99'],
  ])('price %s is %s', (cents, label) => {
    expect(priceLabel(cents)).toBe(label);
  });

  it.each<[object, string]>([
    [{}, 'No activity yet'],
    [{ download_count: 0, install_count: 0 }, 'No activity yet'],
    [{ download_count: 1 }, '1 download'],
    [{ download_count: 2, install_count: 1 }, '2 downloads · 1 install'],
    [{ install_count: 3 }, '3 installs'],
  ])('activity of %j', (listing, line) => {
    expect(activityLine(listing)).toBe(line);
  });

  it.each<[unknown, string, string]>([
    ['published', 'Published', 'green'],
    ['pending_review', 'Pending', 'amber'],
    ['ai_reviewing', 'Reviewing', 'blue'],
    ['needs_human', 'In Review', 'purple'],
    ['rejected', 'Rejected', 'red'],
    ['draft', 'Draft', 'grey'],
    ['archived', 'Draft', 'grey'],
    [42, 'Draft', 'grey'],
  ])('badge of %s', (status, label, tone) => {
    expect(statusBadge(status)).toMatchObject({ label, tone });
  });

  it('banners: a rejection shows its reason, or no note; an unknown status is a draft', () => {
    expect(statusBanner({ status: 'rejected', rejection_reason: 'Blurry thumbnail' })).toEqual({ label: 'Rejected', tone: 'red', note: 'Blurry thumbnail' });
    expect(statusBanner({ status: 'rejected' }).note).toBeNull();
    expect(statusBanner({ status: 'gone' })).toEqual({ label: 'Draft', tone: 'grey', note: 'Not yet submitted. Use "Submit for Review" to publish.' });
  });

  it.each<[string, string | null, string | null]>([
    ['published', 'Unpublish', 'draft'],
    ['draft', 'Submit for Review', 'pending_review'],
    ['rejected', 'Resubmit for Review', 'pending_review'],
    ['needs_human', 'Resubmit for Review', 'pending_review'],
    ['pending_review', null, null],
    ['ai_reviewing', null, null],
  ])('status button for %s', (status, label, next) => {
    const action = statusAction(status);
    expect(action?.label ?? null).toBe(label);
    expect(action?.next ?? null).toBe(next);
  });
});

describe('what the editor sends', () => {
  it.each<[string, number]>([
    ['', 0],
    ['0.994', 99],
    ['12.5', 1250],
    ['-3', 0],
    ['1e2', 10000],
    ['abc', 0],
  ])('price text %j is %i cents', (text, cents) => {
    expect(priceCentsOf(text)).toBe(cents);
  });

  it('tags are split at commas, trimmed, empty ones dropped', () => {
    expect(parseTags(' obs, streaming ,, ,live ')).toEqual(['obs', 'streaming', 'live']);
    expect(parseTags('')).toEqual([]);
  });

  it('a returned listing overwrites the fields of its entry only', () => {
    const list = [
      { id: 'a', name: 'A', status: 'draft', download_count: 3 },
      { id: 'b', name: 'B', status: 'draft', download_count: 1 },
    ];
    expect(mergeListing(list, { id: 'a', status: 'pending_review' } as (typeof list)[number])).toEqual([
      { id: 'a', name: 'A', status: 'pending_review', download_count: 3 },
      list[1],
    ]);
  });
});

describe('listing addresses', () => {
  it('percent-encodes the id and versions a changed image', () => {
    expect(siteListingUrl('https://m.example', 'a/../b?x')).toBe('https://m.example/listings/a%2F..%2Fb%3Fx');
    expect(thumbnailUrl('https://m.example', 'lst_1')).toBe('https://m.example/api/listings/lst_1/thumbnail');
    expect(thumbnailUrl('https://m.example', 'lst_1', 1700)).toBe('https://m.example/api/listings/lst_1/thumbnail?t=1700');
  });
});

describe('picked images', () => {
  const MiB = 1024 * 1024;
  it.each<[string, { type: string; size: number }, string | null]>([
    ['a PNG', { type: 'image/png', size: 10 * MiB }, null],
    ['an SVG', { type: 'image/svg+xml', size: 10 }, null],
    ['a BMP', { type: 'image/bmp', size: 10 }, 'Please select a JPEG, PNG, WebP, GIF, or SVG image'],
    ['a large JPEG', { type: 'image/jpeg', size: 10 * MiB + 1 }, 'Thumbnail must be 10 MB or smaller'],
  ])('thumbnail: %s', (_name, file, problem) => {
    expect(thumbnailProblem(file)).toBe(problem);
  });

  const png = { type: 'image/png', size: 1 };
  it.each<[string, { type: string; size: number }[], number, string | null]>([
    ['two beside three', [png, png], 3, null],
    ['three beside three', [png, png, png], 3, 'Max 5 preview images'],
    ['a wrong type', [png, { type: 'text/plain', size: 1 }], 0, 'Previews must be JPEG, PNG, WebP, GIF, or SVG'],
    ['a large one', [{ type: 'image/gif', size: 11 * MiB }], 0, 'Each preview must be 10 MB or smaller'],
  ])('previews: %s', (_name, files, held, problem) => {
    expect(previewsProblem(files, held)).toBe(problem);
  });
});
