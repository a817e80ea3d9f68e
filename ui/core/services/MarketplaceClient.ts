// The UI's access to the marketplace: here the listing categories and a
// profile's saved marketplace images, which the backend keeps per profile.
import type { DraftAssets } from '../../../protocol';
import { defaultChannel, requestOk, type CommandAck, type CommandChannel } from './backendChannel';

export type { DraftAssets };

/** The listing categories, in the order every form offers them. */
export const MARKETPLACE_CATEGORIES = [
  'Streaming',
  'Gaming',
  'Music',
  'Productivity',
  'Social Media',
  'Creative',
  'Smart Home',
  'Utility',
] as const;

export type MarketplaceCategory = (typeof MARKETPLACE_CATEGORIES)[number];

const noDraft = (): DraftAssets => ({ thumbnailDataUrl: null, previewDataUrls: [] });

export class MarketplaceClient {
  constructor(private readonly channel: CommandChannel = defaultChannel) {}

  /** Saves (or, with nothing, clears) a profile's marketplace images. */
  async saveDraftAssets(
    profileId: string,
    draft: { thumbnailDataUrl?: string | null; previewDataUrls?: string[] },
  ): Promise<CommandAck> {
    return requestOk(
      this.channel,
      'marketplace:save-draft-assets',
      { profileId, thumbnailDataUrl: draft.thumbnailDataUrl ?? null, previewDataUrls: draft.previewDataUrls ?? [] },
      'Failed to save draft assets',
    );
  }

  /** A profile's marketplace images; never fails: no images on any failure. */
  async getDraftAssets(profileId: string): Promise<DraftAssets> {
    try {
      const ack = (await this.channel.sendCommand('marketplace:get-draft-assets', { profileId })) as CommandAck;
      if (!ack?.success) return noDraft();
      return {
        thumbnailDataUrl: typeof ack.thumbnailDataUrl === 'string' ? ack.thumbnailDataUrl : null,
        previewDataUrls: Array.isArray(ack.previewDataUrls)
          ? ack.previewDataUrls.filter((u): u is string => typeof u === 'string')
          : [],
      };
    } catch {
      return noDraft();
    }
  }
}

export const marketplaceClient = new MarketplaceClient();
