// Publishes a pack the user made to the marketplace as a new listing.
import { contentTypeLabel, packSummary } from '../../core/content/publishForm';
import type { ContentItem } from '../../core/services/ContentClient';
import { useServices } from '../../wiring/services';
import { PublishListingDialog } from './PublishListingDialog';

export function PublishContentDialog({ isOpen, onClose, item, contentType }: { isOpen: boolean; onClose(): void; item: ContentItem; contentType: string }) {
  const { marketplaceClient } = useServices();
  const label = contentTypeLabel(contentType);
  const lower = label.toLowerCase();
  const name = typeof item.name === 'string' ? item.name : '';
  const assets = Array.isArray(item.assetPaths) ? item.assetPaths.length : 0;
  return (
    <PublishListingDialog
      isOpen={isOpen}
      onClose={onClose}
      title={`Publish ${label} to Marketplace`}
      summary={packSummary(contentType, name || item.id, assets)}
      start={{ name, description: '', priceCents: 0, categories: [], tags: Array.isArray(item.tags) ? item.tags.join(', ') : '' }}
      texts={{
        name: `My ${label}`,
        description: `Describe your ${lower} — what it looks like, what it's designed for...`,
        tags: 'dark, minimal, neon (comma-separated)',
        submitted: `Your ${lower} has been submitted for review.`,
        priceLabel: 'Price in dollars',
        thumbnailRequired: true,
        thumbnailKeys: true,
      }}
      publish={(entries, status) => {
        status(`Building ${lower} bundle...`);
        return marketplaceClient.publishContentPack({ contentType, contentItem: item, listingData: entries, onStatus: status });
      }}
    />
  );
}
