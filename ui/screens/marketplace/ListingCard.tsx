// One of the seller's listings: its picture, status, price and activity, and what can be done with it.
import { ExternalLink, ImageOff, Pencil, Trash2 } from 'lucide-react';
import { activityLine, priceLabel, statusBadge, thumbnailUrl } from '../../core/market/listings';
import type { MarketplaceListing } from '../../core/services/MarketplaceClient';
import { BADGE_CLASS } from './tones';

export interface ListingCardProps {
  listing: MarketplaceListing;
  marketplaceUrl: string;
  /** The time of the listing's last image change, to load its new pictures. */
  imageVersion?: number;
  busy: boolean;
  onEdit: (listing: MarketplaceListing) => void;
  onView: (listing: MarketplaceListing) => void;
  onDelete: (listing: MarketplaceListing) => void;
}

export function ListingCard({ listing, marketplaceUrl, imageVersion, busy, onEdit, onView, onDelete }: ListingCardProps) {
  const badge = statusBadge(listing.status);
  const name = typeof listing.name === 'string' ? listing.name : '';
  const hasId = typeof listing.id === 'string' && listing.id !== '';
  const reason = listing.status === 'rejected' && typeof listing.rejection_reason === 'string' ? listing.rejection_reason : '';
  return (
    <article aria-label={name || 'Unnamed listing'} className="flex flex-col overflow-hidden rounded-lg border border-edge-subtle bg-surface-raised">
      <div className="relative aspect-[4/3] bg-surface-sunken">
        {hasId ? (
          <img src={thumbnailUrl(marketplaceUrl, listing.id, imageVersion)} alt="" className="h-full w-full object-cover" />
        ) : (
          <div className="flex h-full items-center justify-center text-gray-500">
            <ImageOff size={32} aria-hidden />
          </div>
        )}
        <span className={`absolute left-2 top-2 rounded px-2 py-0.5 text-xs font-semibold ${BADGE_CLASS[badge.tone]}`}>{badge.label}</span>
      </div>
      <div className="flex flex-1 flex-col gap-1 p-3">
        <div className="flex items-baseline justify-between gap-2">
          <h4 className="min-w-0 truncate font-semibold" title={name}>
            {name}
          </h4>
          <span className="shrink-0 text-sm text-gray-300">{priceLabel(listing.price_cents)}</span>
        </div>
        <p className="text-xs text-gray-400">{activityLine(listing)}</p>
        {reason !== '' && (
          <p className="line-clamp-2 rounded border border-red-500/40 bg-red-500/10 px-2 py-1 text-xs text-red-300" title={reason}>
            {reason}
          </p>
        )}
        {listing.status === 'needs_human' && <p className="text-xs text-purple-300">Awaiting human moderator review.</p>}
        <div className="mt-auto flex flex-wrap items-center gap-1 pt-2">
          <button
            type="button"
            title="Edit"
            disabled={busy}
            onClick={() => onEdit(listing)}
            className="flex items-center gap-1 rounded px-2 py-1 text-sm text-gray-200 hover:bg-surface-hover disabled:cursor-not-allowed disabled:opacity-50"
          >
            <Pencil size={14} aria-hidden /> Edit
          </button>
          {listing.status === 'published' && hasId && (
            <button
              type="button"
              onClick={() => onView(listing)}
              className="flex items-center gap-1 rounded px-2 py-1 text-sm text-gray-200 hover:bg-surface-hover"
            >
              <ExternalLink size={14} aria-hidden /> View on marketplace
            </button>
          )}
          <button
            type="button"
            title="Delete"
            aria-label="Delete"
            disabled={busy}
            onClick={() => onDelete(listing)}
            className="ml-auto rounded p-1.5 text-gray-400 hover:bg-red-500/20 hover:text-red-400 disabled:cursor-not-allowed disabled:opacity-50"
          >
            <Trash2 size={16} aria-hidden />
          </button>
        </div>
      </div>
    </article>
  );
}
