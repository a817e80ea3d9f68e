// The seller's desk rules: status badges and banners, the card order and groups,
// the polling interval, and the texts and numbers a listing is shown and saved with.
// Listings come from an outside service, so every field is read as unknown.
import type { MarketplaceListing } from '../services/MarketplaceClient';

export type Tone = 'green' | 'amber' | 'blue' | 'purple' | 'red' | 'grey';

export const STATUS_GROUP_ORDER = ['published', 'pending_review', 'ai_reviewing', 'needs_human', 'rejected', 'draft'] as const;
export type KnownStatus = (typeof STATUS_GROUP_ORDER)[number];

interface Badge {
  label: string;
  tone: Tone;
  order: number;
}

const BADGES: Record<KnownStatus, Badge> = {
  published: { label: 'Published', tone: 'green', order: 1 },
  pending_review: { label: 'Pending', tone: 'amber', order: 2 },
  ai_reviewing: { label: 'Reviewing', tone: 'blue', order: 3 },
  needs_human: { label: 'In Review', tone: 'purple', order: 4 },
  rejected: { label: 'Rejected', tone: 'red', order: 5 },
  draft: { label: 'Draft', tone: 'grey', order: 6 },
};

const UNKNOWN_ORDER = 99;

export function isKnownStatus(status: unknown): status is KnownStatus {
  return typeof status === 'string' && Object.hasOwn(BADGES, status);
}

/** The card badge of a status; an unknown one looks like a draft. */
export function statusBadge(status: unknown): Badge {
  return isKnownStatus(status) ? BADGES[status] : { ...BADGES.draft };
}

function statusOrder(status: unknown): number {
  return isKnownStatus(status) ? BADGES[status].order : UNKNOWN_ORDER;
}

export interface StatusBanner {
  label: string;
  tone: Tone;
  note: string | null;
}

/** The editor's banner for a listing's status; an unknown one shows as a draft. */
export function statusBanner(listing: { status?: unknown; rejection_reason?: unknown }): StatusBanner {
  switch (listing.status) {
    case 'pending_review':
      return { label: 'Pending Review', tone: 'amber', note: 'Queued for AI review. This usually completes in under a minute.' };
    case 'ai_reviewing':
      return { label: 'AI Reviewing', tone: 'blue', note: 'Haiku model is reviewing your listing.' };
    case 'needs_human':
      return {
        label: 'Human Review Required',
        tone: 'purple',
        note: 'The AI flagged this for manual review. A moderator will take a look — typically within 24h.',
      };
    case 'published':
      return { label: 'Published', tone: 'green', note: 'Live on the marketplace.' };
    case 'rejected': {
      const reason = listing.rejection_reason;
      return { label: 'Rejected', tone: 'red', note: typeof reason === 'string' && reason !== '' ? reason : null };
    }
    default:
      return { label: 'Draft', tone: 'grey', note: 'Not yet submitted. Use "Submit for Review" to publish.' };
  }
}

/** The status button the editor offers for a status: its label and the status it sets. */
export function statusAction(status: unknown): { label: string; next: KnownStatus } | null {
  switch (status) {
    case 'published':
      return { label: 'Unpublish', next: 'draft' };
    case 'draft':
      return { label: 'Submit for Review', next: 'pending_review' };
    case 'rejected':
    case 'needs_human':
      return { label: 'Resubmit for Review', next: 'pending_review' };
    default:
      return null;
  }
}

export const SORT_KEYS = [
  { key: 'status', label: 'Status' },
  { key: 'newest', label: 'Newest' },
  { key: 'oldest', label: 'Oldest' },
  { key: 'name', label: 'Name A→Z' },
  { key: 'downloads', label: 'Most Downloaded' },
  { key: 'price', label: 'Price' },
] as const;

export type SortKey = (typeof SORT_KEYS)[number]['key'];

function count(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

// An unreadable date sorts as the earliest.
function time(value: unknown): number {
  const t = typeof value === 'string' ? Date.parse(value) : NaN;
  return Number.isNaN(t) ? -Infinity : t;
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

// Fields as they may arrive: any of them may be missing or of another type.
type Listing = { readonly [K in keyof MarketplaceListing]?: unknown };

const COMPARE: Record<SortKey, (a: Listing, b: Listing) => number> = {
  status: (a, b) => statusOrder(a.status) - statusOrder(b.status),
  newest: (a, b) => compareNumbers(time(b.created_at), time(a.created_at)),
  oldest: (a, b) => compareNumbers(time(a.created_at), time(b.created_at)),
  name: (a, b) => text(a.name).localeCompare(text(b.name)),
  downloads: (a, b) => count(b.download_count) - count(a.download_count),
  price: (a, b) => count(a.price_cents) - count(b.price_cents),
};

// Infinities compare without turning into NaN.
function compareNumbers(a: number, b: number): number {
  return a === b ? 0 : a < b ? -1 : 1;
}

/** A sorted copy; equal keys keep the list's order. */
export function sortListings<L extends Listing>(listings: readonly L[], key: SortKey): L[] {
  const compare = COMPARE[key] ?? COMPARE.status;
  return listings
    .map((listing, index) => ({ listing, index }))
    .sort((a, b) => compare(a.listing, b.listing) || a.index - b.index)
    .map((entry) => entry.listing);
}

export interface ListingGroup<L> {
  /** The status of the group, or null for the one group without a header. */
  status: KnownStatus | null;
  listings: L[];
}

/** Sorted cards split by status in the fixed order; empty groups and unknown statuses are left out. */
export function groupListings<L extends Listing>(sorted: readonly L[], grouped: boolean): ListingGroup<L>[] {
  if (!grouped) return sorted.length === 0 ? [] : [{ status: null, listings: [...sorted] }];
  return STATUS_GROUP_ORDER.map((status) => ({ status, listings: sorted.filter((l) => l.status === status) })).filter(
    (group) => group.listings.length > 0,
  );
}

export const REVIEW_POLL_MS = 15000;
export const THUMBNAIL_POLL_MS = 30000;
const IN_REVIEW = new Set<unknown>(['pending_review', 'ai_reviewing', 'needs_human']);

/** How often to fetch the list again, or null for not at all. */
export function pollInterval(listings: readonly Listing[]): number | null {
  if (listings.length === 0) return null;
  if (listings.some((l) => IN_REVIEW.has(l.status))) return REVIEW_POLL_MS;
  if (listings.some((l) => !l.thumbnail_url)) return THUMBNAIL_POLL_MS;
  return null;
}

/** "Free", or the price in dollars. */
export function priceLabel(priceCents: unknown): string {
  const cents = count(priceCents);
  return cents === 0 ? 'Free' : `$${(cents / 100).toFixed(2)}`;
}

/** Downloads and installs, each only when above 0; "No activity yet" without either. */
export function activityLine(listing: Listing): string {
  const parts: string[] = [];
  const downloads = count(listing.download_count);
  const installs = count(listing.install_count);
  if (downloads > 0) parts.push(`${downloads} download${downloads === 1 ? '' : 's'}`);
  if (installs > 0) parts.push(`${installs} install${installs === 1 ? '' : 's'}`);
  return parts.length === 0 ? 'No activity yet' : parts.join(' · ');
}

/** The price field's text in whole cents: empty is 0, never below 0. */
export function priceCentsOf(priceText: string): number {
  const trimmed = priceText.trim();
  const value = trimmed === '' ? 0 : Number(trimmed);
  if (!Number.isFinite(value)) return 0;
  return Math.max(0, Math.round(value * 100));
}

/** The price field's text for a listing: dollars with two decimals. */
export function priceText(priceCents: unknown): string {
  return (count(priceCents) / 100).toFixed(2);
}

export function parseTags(tagsText: string): string[] {
  return tagsText
    .split(',')
    .map((t) => t.trim())
    .filter((t) => t !== '');
}

/** The text entries of a field that should be a list; [] for anything else. */
export function textItems(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : [];
}

/** The listing with the fields of `changes` laid over it; the entries of other ids stay as they are. */
export function mergeListing<L extends { id?: unknown }>(listings: readonly L[], changes: L): L[] {
  return listings.map((l) => (l.id === changes.id ? { ...l, ...changes } : l));
}

// ---- addresses on the marketplace ----

function listingSegment(id: string): string {
  return encodeURIComponent(id);
}

export function siteListingUrl(base: string, id: string): string {
  return `${base}/listings/${listingSegment(id)}`;
}

export function webEditorUrl(base: string, id: string): string {
  return `${base}/creator/listings/${listingSegment(id)}/edit`;
}

/**
 * An image of a listing. The service serves a changed image at the same address,
 * so after a change `version` (a time) makes the address new and the browser's
 * copy of the old picture is not shown.
 */
export function thumbnailUrl(base: string, id: string, version?: number): string {
  return withVersion(`${base}/api/listings/${listingSegment(id)}/thumbnail`, version);
}

export function previewUrl(base: string, id: string, position: number, version?: number): string {
  return withVersion(`${base}/api/listings/${listingSegment(id)}/preview/${position}`, version);
}

function withVersion(url: string, version: number | undefined): string {
  return version === undefined ? url : `${url}?t=${version}`;
}

// ---- picked images ----

export const LISTING_IMAGE_TYPES = ['image/jpeg', 'image/png', 'image/webp', 'image/gif', 'image/svg+xml'] as const;
export const LISTING_IMAGE_ACCEPT = [...LISTING_IMAGE_TYPES, '.svg'].join(',');
export const MAX_LISTING_IMAGE_BYTES = 10 * 1024 * 1024;
export const MAX_LISTING_PREVIEWS = 5;

interface PickedImage {
  type: string;
  size: number;
}

function acceptedType(file: PickedImage): boolean {
  return (LISTING_IMAGE_TYPES as readonly string[]).includes(file.type);
}

/** Why a thumbnail cannot be used, or null. */
export function thumbnailProblem(file: PickedImage): string | null {
  if (!acceptedType(file)) return 'Please select a JPEG, PNG, WebP, GIF, or SVG image';
  if (file.size > MAX_LISTING_IMAGE_BYTES) return 'Thumbnail must be 10 MB or smaller';
  return null;
}

/** Why the chosen previews cannot be added beside `held` others, or null. */
export function previewsProblem(files: readonly PickedImage[], held: number): string | null {
  if (held + files.length > MAX_LISTING_PREVIEWS) return 'Max 5 preview images';
  if (files.some((f) => !acceptedType(f))) return 'Previews must be JPEG, PNG, WebP, GIF, or SVG';
  if (files.some((f) => f.size > MAX_LISTING_IMAGE_BYTES)) return 'Each preview must be 10 MB or smaller';
  return null;
}
