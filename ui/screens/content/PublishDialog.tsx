// Publishes a profile to the marketplace, starting from the details and images saved on it.
import { useEffect, useState } from 'react';
import { dataUrlToFile, bundleSizeEstimate } from '../../core/content/publishForm';
import { sizeText } from '../../core/content/uploads';
import type { Profile } from '../../core/records';
import { useServices } from '../../wiring/services';
import { PublishListingDialog, type ChosenImage } from './PublishListingDialog';

export function PublishDialog({ isOpen, onClose, profile }: { isOpen: boolean; onClose(): void; profile: Profile }) {
  const { marketplaceClient } = useServices();
  const [size, setSize] = useState<number | null>(null);
  const draft = profile.marketplace;

  useEffect(() => {
    let live = true;
    marketplaceClient
      .exportProfile(profile.id)
      .then(({ bundle }) => live && setSize(bundleSizeEstimate(bundle.length)))
      .catch(() => {});
    return () => {
      live = false;
    };
  }, [marketplaceClient, profile.id]);

  const savedImages = async () => {
    const saved = await marketplaceClient.getDraftAssets(profile.id);
    let thumbnail: ChosenImage | null = null;
    let previews: ChosenImage[] | null = null;
    if (saved.thumbnailDataUrl) {
      try {
        thumbnail = { file: dataUrlToFile(saved.thumbnailDataUrl, 'thumbnail'), url: saved.thumbnailDataUrl };
      } catch {
        thumbnail = null;
      }
    }
    // The saved previews replace the list only when every one of them decodes.
    try {
      const decoded = saved.previewDataUrls.map((url, i) => ({ file: dataUrlToFile(url, `preview_${i + 1}`), url }));
      if (decoded.length > 0) previews = decoded;
    } catch {
      previews = null;
    }
    return { thumbnail, previews };
  };

  return (
    <PublishListingDialog
      isOpen={isOpen}
      onClose={onClose}
      title="Publish to Marketplace"
      summary={size === null ? null : `Profile size: ${sizeText(size)}`}
      start={{
        name: typeof profile.name === 'string' ? profile.name : '',
        description: typeof profile.description === 'string' ? profile.description : '',
        priceCents: typeof draft?.priceCents === 'number' ? draft.priceCents : 0,
        categories: Array.isArray(draft?.categories) ? draft.categories : [],
        tags: Array.isArray(draft?.tags) ? draft.tags.join(', ') : '',
      }}
      savedImages={savedImages}
      texts={{
        name: 'My Awesome Profile',
        description: 'Describe your profile — what integrations, buttons, and workflows it includes...',
        tags: 'obs, streaming, twitch (comma-separated)',
        submitted: 'Your profile has been submitted for review.',
      }}
      publish={async (entries, status) => {
        status('Exporting profile...');
        const { bundle, filename } = await marketplaceClient.exportProfile(profile.id);
        status('Creating listing...');
        const { name, description, priceCents, categories, tags } = entries;
        const listing = await marketplaceClient.createListing({ name, description, priceCents, categories, tags, ageRestricted: draft?.ageRestricted === true });
        const count = entries.previewFiles.length;
        status(`Uploading bundle, thumbnail${count > 0 ? ` & ${count} preview${count > 1 ? 's' : ''}` : ''}...`);
        return marketplaceClient.uploadToListing(listing.id, bundle, filename, entries.thumbnailFile, entries.previewFiles);
      }}
    />
  );
}
