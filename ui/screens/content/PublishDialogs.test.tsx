// The publish dialogs against a scripted marketplace client: what they send, in which
// order, from which starting values, and what a failure leaves.
import { cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { MarketplaceClient } from '../../core/services/MarketplaceClient';
import { renderWithStores } from '../../test/renderWithStores';
import { PublishContentDialog } from './PublishContentDialog';
import { PublishDialog } from './PublishDialog';

const PNG = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGMQVDIGAACuAGcVHqFfAAAAAElFTkSuQmCC';
const JPEG = 'data:image/jpeg;base64,/9j/4AAQ';

function fakeMarketplace(overrides: Partial<Record<keyof MarketplaceClient, ReturnType<typeof vi.fn>>> = {}) {
  const calls: string[] = [];
  const fn = <T,>(name: string, answer: T) => vi.fn(async (..._args: unknown[]) => (calls.push(name), answer));
  const client = {
    authenticate: fn('authenticate', {}),
    exportProfile: fn('exportProfile', { bundle: 'A'.repeat(4000), filename: 'deck.vantel' }),
    createListing: fn('createListing', { id: 'L1' }),
    uploadToListing: fn('uploadToListing', { id: 'L1', bundle_size_bytes: 3000 }),
    getDraftAssets: fn('getDraftAssets', { thumbnailDataUrl: PNG, previewDataUrls: [JPEG] }),
    publishContentPack: fn('publishContentPack', { id: 'L2' }),
    ...overrides,
  };
  return { client, calls };
}

afterEach(cleanup);

const profile = {
  id: 'p1',
  name: 'Streaming',
  description: 'Live shows',
  marketplace: { priceCents: 499, categories: ['Gaming'], tags: ['obs', 'live'], ageRestricted: true },
};

describe('PublishDialog', () => {
  it('starts from the saved details and images, so publishing as it opens sends them in order', async () => {
    const { client, calls } = fakeMarketplace();
    renderWithStores(<PublishDialog isOpen onClose={() => {}} profile={profile} />, { services: { marketplaceClient: client as never } });
    await screen.findByText('Profile size: 2.9 KB');
    await screen.findByAltText('Thumbnail');
    expect((screen.getByLabelText('Listing Name') as HTMLInputElement).value).toBe('Streaming');
    expect((screen.getByLabelText('Tags') as HTMLInputElement).value).toBe('obs, live');
    await screen.findByText('Preview Images (1/5)');

    fireEvent.click(screen.getByRole('button', { name: 'Publish' }));
    await screen.findByText('Published Successfully!');
    expect(screen.getByText(/Your profile has been submitted for review\./)).toBeTruthy();
    expect(screen.getByText('Bundle size: 2.9 KB')).toBeTruthy();
    expect(calls.slice(calls.indexOf('authenticate'))).toEqual(['authenticate', 'exportProfile', 'createListing', 'uploadToListing']);
    expect(client.createListing).toHaveBeenCalledWith({ name: 'Streaming', description: 'Live shows', priceCents: 499, categories: ['Gaming'], tags: ['obs', 'live'], ageRestricted: true });
    const [listingId, bundle, filename, thumbnail, previews] = client.uploadToListing.mock.calls[0] as [string, string, string, File, File[]];
    expect([listingId, bundle.length, filename, thumbnail.name]).toEqual(['L1', 4000, 'deck.vantel', 'thumbnail.png']);
    expect(previews.map((p) => p.name)).toEqual(['preview_1.jpeg']);
  });

  it('ends a failed step in the error phase with its message, and Try Again keeps the entries', async () => {
    const { client } = fakeMarketplace({ createListing: vi.fn(async () => Promise.reject(new Error('Session expired. Please sign out and sign back in.'))) });
    renderWithStores(<PublishDialog isOpen onClose={() => {}} profile={{ id: 'p2', name: 'Plain' }} />, { services: { marketplaceClient: client as never } });
    await screen.findByAltText('Thumbnail');
    fireEvent.change(screen.getByLabelText('Listing Name'), { target: { value: 'Renamed' } });
    fireEvent.click(screen.getByRole('button', { name: 'Publish' }));
    await screen.findByText('Publish Failed');
    expect(screen.getByRole('alert').textContent).toBe('Session expired. Please sign out and sign back in.');
    expect(client.uploadToListing).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Try Again' }));
    expect((screen.getByLabelText('Listing Name') as HTMLInputElement).value).toBe('Renamed');
  });
});

describe('PublishContentDialog', () => {
  const item = { id: 'pk1', name: 'Neon', type: 'iconpacks', source: 'local-upload', assetPaths: ['iconpacks/pk1/a.png'], tags: ['dark'] };

  it('submits nothing with a price below the minimum, and the field gives the browser its notice', async () => {
    const { client } = fakeMarketplace();
    renderWithStores(<PublishContentDialog isOpen onClose={() => {}} item={item} contentType="iconpacks" />, { services: { marketplaceClient: client as never } });
    fireEvent.click(screen.getByRole('button', { name: 'Paid' }));
    const price = screen.getByLabelText('Price in dollars') as HTMLInputElement;
    expect(price.value).toBe('0.99');
    const notices: string[] = [];
    price.addEventListener('invalid', () => notices.push(price.validationMessage));
    fireEvent.change(price, { target: { value: '0.5' } });
    fireEvent.click(screen.getByRole('button', { name: 'Publish' }));
    await waitFor(() => expect(price.getAttribute('aria-invalid')).toBe('true'));
    expect(price.validity.rangeUnderflow).toBe(true);
    expect(notices).toHaveLength(1);
    expect(client.authenticate).not.toHaveBeenCalled();
    expect(client.publishContentPack).not.toHaveBeenCalled();
  });

  it.each([
    ['typing 0', '0'],
    ['clearing the field', ''],
  ])('%s makes the listing free again', async (_case, typed) => {
    const { client } = fakeMarketplace();
    renderWithStores(<PublishContentDialog isOpen onClose={() => {}} item={item} contentType="iconpacks" />, { services: { marketplaceClient: client as never } });
    fireEvent.click(screen.getByRole('button', { name: 'Paid' }));
    fireEvent.change(screen.getByLabelText('Price in dollars'), { target: { value: typed } });
    expect(screen.queryByLabelText('Price in dollars')).toBeNull();
    expect(screen.getByRole('button', { name: 'Free' }).getAttribute('aria-pressed')).toBe('true');
    // Nothing in the price's way now: the next check is the thumbnail's.
    fireEvent.click(screen.getByRole('button', { name: 'Publish' }));
    expect((await screen.findByRole('alert')).textContent).toBe('Thumbnail image is required');
  });

  it('asks for a thumbnail before it reaches the marketplace', async () => {
    const { client } = fakeMarketplace();
    renderWithStores(<PublishContentDialog isOpen onClose={() => {}} item={item} contentType="iconpacks" />, { services: { marketplaceClient: client as never } });
    expect(screen.getByText('Icon Pack: Neon (1 file)')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Publish' }));
    expect((await screen.findByRole('alert')).textContent).toBe('Thumbnail image is required');
    expect(client.authenticate).not.toHaveBeenCalled();
  });
});
