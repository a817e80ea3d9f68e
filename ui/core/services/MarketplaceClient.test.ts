import { describe, expect, it } from 'vitest';
import { FakeChannel } from '../../test/fakeChannel';
import { MarketplaceClient } from './MarketplaceClient';

describe("a profile's marketplace images", () => {
  it('saves the images, an absent thumbnail as null', async () => {
    const ch = new FakeChannel().answer('marketplace:save-draft-assets', { success: true, stored: 2 });
    const ack = await new MarketplaceClient(ch).saveDraftAssets('p1', { previewDataUrls: ['data:image/png;base64,AA'] });
    expect(ch.sent).toEqual([
      { event: 'marketplace:save-draft-assets', payload: { profileId: 'p1', thumbnailDataUrl: null, previewDataUrls: ['data:image/png;base64,AA'] } },
    ]);
    expect(ack).toEqual({ success: true, stored: 2 });
  });

  it.each([
    [{ success: false }, 'Failed to save draft assets'],
    [{ success: false, error: 'Images are too large' }, 'Images are too large'],
  ])('a refused save fails with a text (%j)', async (answer, text) => {
    const ch = new FakeChannel().answer('marketplace:save-draft-assets', answer);
    await expect(new MarketplaceClient(ch).saveDraftAssets('p1', {})).rejects.toThrow(text);
  });

  it.each([
    ['stored images', { success: true, thumbnailDataUrl: 'data:t', previewDataUrls: ['data:a', 'data:b'] }, { thumbnailDataUrl: 'data:t', previewDataUrls: ['data:a', 'data:b'] }],
    ['previews that are not a list', { success: true, thumbnailDataUrl: 'data:t', previewDataUrls: 'data:a' }, { thumbnailDataUrl: 'data:t', previewDataUrls: [] }],
    ['no images', { success: true }, { thumbnailDataUrl: null, previewDataUrls: [] }],
    ['a refusal', { success: false, error: 'Profile not found' }, { thumbnailDataUrl: null, previewDataUrls: [] }],
  ])('reads %s', async (_n, answer, expected) => {
    const ch = new FakeChannel().answer('marketplace:get-draft-assets', answer);
    expect(await new MarketplaceClient(ch).getDraftAssets('p1')).toEqual(expected);
    expect(ch.sent).toEqual([{ event: 'marketplace:get-draft-assets', payload: { profileId: 'p1' } }]);
  });

  it('reads no images when the backend does not answer', async () => {
    expect(await new MarketplaceClient(new FakeChannel()).getDraftAssets('p1')).toEqual({ thumbnailDataUrl: null, previewDataUrls: [] });
  });
});
