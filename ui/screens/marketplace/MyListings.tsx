// The signed-in seller's own listings: fetched when the page opens, followed through
// review by polling, sorted and grouped, edited and deleted.
import { ArrowUpDown, Store } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { ListingPoller, listingsOf } from '../../core/market/ListingPoller';
import { groupListings, mergeListing, siteListingUrl, sortListings, statusBadge, SORT_KEYS, type SortKey } from '../../core/market/listings';
import type { MarketplaceListing } from '../../core/services/MarketplaceClient';
import { ConfirmDialog } from '../../kit/ConfirmDialog';
import { useServices } from '../../wiring/services';
import { useStores } from '../../wiring/stores';
import { FailureBoundary } from '../../kit/FailureBoundary';
import { ListingCard } from './ListingCard';
import { ListingEditorDialog } from './ListingEditorDialog';
import { DOT_CLASS } from './tones';

export interface MyListingsProps {
  marketplaceUrl: string;
  openUrl: (url: string) => void;
}

function errorMessage(err: unknown): string {
  return err instanceof Error ? err.message : String(err);
}

// Only entries that are objects can be cards; an entry of any other shape is left out.
function asListings(list: unknown[]): MarketplaceListing[] {
  return list.filter((l): l is MarketplaceListing => !!l && typeof l === 'object' && !Array.isArray(l));
}

export function MyListings({ marketplaceUrl, openUrl }: MyListingsProps) {
  const { marketplaceClient } = useServices();
  const { settingsStore } = useStores();
  // Decided once: signing in elsewhere shows the section when the page opens again.
  const [signedIn] = useState(() => Boolean(settingsStore.getSetting('accountJwt')));
  const [listings, setListings] = useState<MarketplaceListing[]>([]);
  const [loading, setLoading] = useState(signedIn);
  const [error, setError] = useState<string | null>(null);
  const [busyId, setBusyId] = useState<string | null>(null);
  const [editing, setEditing] = useState<MarketplaceListing | null>(null);
  const [deleting, setDeleting] = useState<MarketplaceListing | null>(null);
  const [sortKey, setSortKey] = useState<SortKey>('status');
  const [grouped, setGrouped] = useState(true);
  // Listing id -> time of its last image change, so changed pictures load anew.
  const [imageVersions, setImageVersions] = useState<Record<string, number>>({});
  const mounted = useRef(true);
  const poller = useRef<ListingPoller | null>(null);

  useEffect(() => {
    mounted.current = true;
    const next = new ListingPoller({
      fetch: () => marketplaceClient.getMyListings(),
      onListings: (list) => {
        if (mounted.current) setListings(asListings(list));
      },
    });
    poller.current = next;
    return () => {
      mounted.current = false;
      next.stop();
    };
  }, [marketplaceClient]);

  useEffect(() => {
    if (signedIn) poller.current?.update(listings);
  }, [listings, signedIn]);

  useEffect(() => {
    if (!signedIn) return;
    marketplaceClient
      .getMyListings()
      .then((answer) => {
        if (mounted.current) setListings(asListings(listingsOf(answer)));
      })
      .catch((err: unknown) => {
        if (mounted.current) setError(errorMessage(err));
      })
      .finally(() => {
        if (mounted.current) setLoading(false);
      });
  }, [signedIn, marketplaceClient]);

  const groups = useMemo(() => groupListings(sortListings(listings, sortKey), grouped), [listings, sortKey, grouped]);

  const fromEditor = useCallback((updated: MarketplaceListing, imagesChanged?: boolean) => {
    if (!mounted.current) return;
    setListings((before) => mergeListing(before, updated));
    setEditing((open) => (open && open.id === updated.id ? { ...open, ...updated } : open));
    if (imagesChanged) setImageVersions((before) => ({ ...before, [updated.id]: Date.now() }));
  }, []);

  const deleteListing = async (listing: MarketplaceListing) => {
    setDeleting(null);
    setBusyId(listing.id);
    try {
      await marketplaceClient.deleteListing(listing.id);
      if (mounted.current) setListings((before) => before.filter((l) => l.id !== listing.id));
    } catch (err) {
      if (mounted.current) setError(errorMessage(err));
    } finally {
      if (mounted.current) setBusyId(null);
    }
  };

  if (!signedIn) return null;
  return (
    <section aria-labelledby="my-listings-title" className="space-y-4">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h3 id="my-listings-title" className="flex items-center gap-2 text-lg font-semibold">
          <Store size={20} aria-hidden /> My Marketplace Listings <span className="text-gray-400">({listings.length})</span>
        </h3>
        <div className="flex items-center gap-3 rounded border border-edge-subtle bg-surface-raised px-2 py-1 text-sm">
          <label className="flex items-center gap-1">
            <ArrowUpDown size={14} aria-hidden />
            <span className="sr-only">Sort by</span>
            <select
              value={sortKey}
              onChange={(e) => setSortKey(e.target.value as SortKey)}
              className="rounded bg-surface-sunken px-1 py-0.5 text-sm text-white"
            >
              {SORT_KEYS.map((s) => (
                <option key={s.key} value={s.key}>
                  {s.label}
                </option>
              ))}
            </select>
          </label>
          <label className="flex items-center gap-1">
            <input type="checkbox" checked={grouped} onChange={(e) => setGrouped(e.target.checked)} /> Group
          </label>
        </div>
      </div>
      {error && (
        <p role="alert" className="rounded border border-red-500/40 bg-red-500/10 px-3 py-2 text-sm text-red-300">
          {error}
        </p>
      )}
      {loading && listings.length === 0 ? (
        <p className="text-gray-400">Loading listings...</p>
      ) : listings.length === 0 ? (
        !loading && <p className="text-gray-400">No listings yet. Publish a profile to get started.</p>
      ) : (
        groups.map((group) => (
          <div key={group.status ?? 'all'} className="space-y-2">
            {group.status && <GroupHeader status={group.status} count={group.listings.length} />}
            <div className="grid grid-cols-2 gap-4 md:grid-cols-3 lg:grid-cols-4 xl:grid-cols-5">
              {group.listings.map((listing, index) => (
                // A listing that cannot be drawn costs its own card; a fetch that replaces it draws it again.
                <FailureBoundary key={typeof listing.id === 'string' ? listing.id : `entry-${index}`} what="This listing" resetKey={listing}>
                  <ListingCard
                    listing={listing}
                    marketplaceUrl={marketplaceUrl}
                    imageVersion={imageVersions[listing.id]}
                    busy={busyId === listing.id}
                    onEdit={setEditing}
                    onView={(l) => openUrl(siteListingUrl(marketplaceUrl, l.id))}
                    onDelete={setDeleting}
                  />
                </FailureBoundary>
              ))}
            </div>
          </div>
        ))
      )}
      <ListingEditorDialog
        key={editing?.id}
        listing={editing}
        marketplaceUrl={marketplaceUrl}
        imageVersion={editing ? imageVersions[editing.id] : undefined}
        onClose={() => setEditing(null)}
        onListing={fromEditor}
        openUrl={openUrl}
      />
      <ConfirmDialog
        isOpen={deleting !== null}
        title="Delete Listing"
        message={`Delete listing "${typeof deleting?.name === 'string' ? deleting.name : ''}"? This removes it from the marketplace.`}
        onConfirm={() => deleting && void deleteListing(deleting)}
        onCancel={() => setDeleting(null)}
      />
    </section>
  );
}

function GroupHeader({ status, count }: { status: string; count: number }) {
  const badge = statusBadge(status);
  return (
    <h4 className="flex items-center gap-2 text-xs font-semibold tracking-wide text-gray-300">
      <span className={`inline-block h-2 w-2 rounded-full ${DOT_CLASS[badge.tone]}`} aria-hidden />
      {badge.label.toUpperCase()} <span className="text-gray-500">({count})</span>
    </h4>
  );
}
