import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { MarketplaceClient, MarketplaceListing } from '../../core/services/MarketplaceClient';
import { buildStores, renderWithStores } from '../../test/renderWithStores';
import { MarketplacePage } from './MarketplacePage';

const BASE = 'https://market.test';

function listing(fields: Partial<MarketplaceListing> & { id: string }): MarketplaceListing {
  return {
    name: fields.id,
    description: '',
    price_cents: 0,
    type: 'profile',
    categories: [],
    tags: [],
    age_restricted: false,
    status: 'published',
    thumbnail_url: `/api/listings/${fields.id}/thumbnail`,
    preview_urls: [],
    created_at: '2024-01-01T00:00:00Z',
    download_count: 0,
    install_count: 0,
    bundle_size_bytes: 0,
    ...fields,
  };
}

type FakeClient = { [K in 'getMyListings' | 'deleteListing' | 'updateListing' | 'updateListingMedia' | 'updateListingBundle']: ReturnType<typeof vi.fn> };

function fakeClient(listings: MarketplaceListing[]): FakeClient {
  return {
    getMyListings: vi.fn(async () => ({ listings: structuredClone(listings) })),
    deleteListing: vi.fn(async () => ({ success: true })),
    updateListing: vi.fn(async (id: string, changes: object) => ({ ...listings.find((l) => l.id === id), ...changes })),
    updateListingMedia: vi.fn(),
    updateListingBundle: vi.fn(),
  };
}

function renderPage(client: FakeClient, { signedIn = true } = {}) {
  const built = buildStores();
  if (signedIn) built.stores.settingsStore.updateSetting('accountJwt', 'account-token');
  const openUrl = vi.fn(async () => {});
  const view = renderWithStores(<MarketplacePage connectionStatus="connected" marketplaceUrl={BASE} openUrl={openUrl} />, {
    with: built,
    services: { marketplaceClient: client as unknown as MarketplaceClient },
  });
  return { ...view, openUrl };
}

const card = (name: string) => screen.getByRole('article', { name });

function pickFiles(input: HTMLElement, files: File[]) {
  fireEvent.change(input, { target: { files } });
}

const png = (name: string) => new File([new Uint8Array([137, 80, 78, 71])], name, { type: 'image/png' });

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('MarketplacePage', () => {
  it('shows only the header and the site button without an account token, and opens the site', async () => {
    const client = fakeClient([listing({ id: 'a' })]);
    const { openUrl } = renderPage(client, { signedIn: false });
    expect(screen.getByRole('heading', { name: 'Marketplace', level: 2 })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Open marketplace website in browser' }));
    expect(openUrl).toHaveBeenCalledWith(BASE);
    expect(screen.queryByText(/My Marketplace Listings/)).toBeNull();
    expect(client.getMyListings).not.toHaveBeenCalled();
  });

  it('lists the listings in status groups with their badges, prices and activity', async () => {
    const client = fakeClient([
      listing({ id: 'd1', name: 'Draft Deck', status: 'draft', price_cents: 1250 }),
      listing({ id: 'p1', name: 'Stream Kit', download_count: 1, install_count: 2 }),
      listing({ id: 'r1', name: 'Rejected Deck', status: 'rejected', rejection_reason: 'Thumbnail is blurry' }),
      listing({ id: 'h1', name: 'Flagged Deck', status: 'needs_human' }),
      listing({ id: 'x1', name: 'Odd Deck', status: 'archived' }),
    ]);
    const { openUrl } = renderPage(client);
    await screen.findByText('Stream Kit');
    expect(screen.getByText('(5)')).toBeTruthy();
    const headers = screen.getAllByRole('heading', { level: 4 }).filter((h) => /\(\d\)$/.test(h.textContent ?? ''));
    expect(headers.map((h) => h.textContent)).toEqual(['PUBLISHED (1)', 'IN REVIEW (1)', 'REJECTED (1)', 'DRAFT (1)']);
    expect(screen.queryByText('Odd Deck')).toBeNull();

    expect(within(card('Draft Deck')).getByText('$12.50')).toBeTruthy();
    expect(within(card('Stream Kit')).getByText('Free')).toBeTruthy();
    expect(within(card('Stream Kit')).getByText('1 download · 2 installs')).toBeTruthy();
    expect(within(card('Draft Deck')).getByText('No activity yet')).toBeTruthy();
    expect(within(card('Rejected Deck')).getByTitle('Thumbnail is blurry')).toBeTruthy();
    expect(within(card('Flagged Deck')).getByText('Awaiting human moderator review.')).toBeTruthy();
    expect(within(card('Draft Deck')).queryByText('View on marketplace')).toBeNull();
    fireEvent.click(within(card('Stream Kit')).getByText('View on marketplace'));
    expect(openUrl).toHaveBeenCalledWith(`${BASE}/listings/p1`);

    // Ungrouped, the odd status shows and sorts last.
    fireEvent.click(screen.getByRole('checkbox', { name: 'Group' }));
    const names = screen.getAllByRole('article').map((a) => a.getAttribute('aria-label'));
    expect(names).toEqual(['Stream Kit', 'Flagged Deck', 'Rejected Deck', 'Draft Deck', 'Odd Deck']);
    fireEvent.change(screen.getByRole('combobox', { name: 'Sort by' }), { target: { value: 'price' } });
    expect(screen.getAllByRole('article').at(-1)?.getAttribute('aria-label')).toBe('Draft Deck');
  });

  it('keeps the list when one listing is malformed: only its card fails', async () => {
    const broken = listing({ id: 'b1', name: 'Broken' });
    Object.defineProperty(broken, 'price_cents', {
      get() {
        throw new Error('bad price');
      },
    });
    const client = fakeClient([]);
    client.getMyListings.mockResolvedValue({
      listings: [listing({ id: 'ok', name: 'Fine Deck' }), broken, { id: 'w', name: { text: 'x' }, status: 7, price_cents: 'ten' }, 'junk', null],
    });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    renderPage(client);
    await screen.findByText('Fine Deck');
    expect(screen.getByText('This listing could not be shown.')).toBeTruthy();
    expect(screen.getByText('bad price')).toBeTruthy();
    expect(screen.getByText('(3)')).toBeTruthy();
  });

  it.each<[string, () => Promise<unknown>, string]>([
    ['a failed fetch shows the client text', () => Promise.reject(new Error('Listings fetch failed: HTTP 500')), 'Listings fetch failed: HTTP 500'],
    ['an empty answer', () => Promise.resolve({}), 'No listings yet. Publish a profile to get started.'],
  ])('%s', async (_name, answer, text) => {
    const client = fakeClient([]);
    client.getMyListings.mockImplementation(answer);
    renderPage(client);
    await screen.findByText(text);
  });

  it('asks before deleting; a failure keeps the card and shows the message, a success removes it', async () => {
    const client = fakeClient([listing({ id: 'a', name: 'Old Deck' })]);
    renderPage(client);
    await screen.findByText('Old Deck');
    client.deleteListing.mockRejectedValueOnce(new Error('Not your listing'));
    fireEvent.click(within(card('Old Deck')).getByRole('button', { name: 'Delete' }));
    const dialog = screen.getByRole('alertdialog');
    expect(dialog.textContent).toContain('Delete listing "Old Deck"? This removes it from the marketplace.');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Delete' }));
    await screen.findByText('Not your listing');
    expect(card('Old Deck')).toBeTruthy();

    fireEvent.click(within(card('Old Deck')).getByRole('button', { name: 'Delete' }));
    fireEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(screen.queryByText('Old Deck')).toBeNull());
    expect(client.deleteListing).toHaveBeenLastCalledWith('a');
  });

  it('polls while a listing is in review, shows the move, and stops when the page is left', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const client = fakeClient([listing({ id: 'a', name: 'Queued Deck', status: 'ai_reviewing' })]);
    const { unmount } = renderPage(client);
    await screen.findByText('Reviewing');
    expect(client.getMyListings).toHaveBeenCalledTimes(1);
    client.getMyListings.mockResolvedValue({ listings: [listing({ id: 'a', name: 'Queued Deck', status: 'published' })] });
    await act(() => vi.advanceTimersByTimeAsync(15000));
    expect(client.getMyListings).toHaveBeenCalledTimes(2);
    expect(within(card('Queued Deck')).getByText('Published')).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(60000));
    expect(client.getMyListings).toHaveBeenCalledTimes(2);

    client.getMyListings.mockResolvedValue({ listings: [listing({ id: 'a', status: 'pending_review' })] });
    unmount();
    await vi.advanceTimersByTimeAsync(60000);
    expect(client.getMyListings).toHaveBeenCalledTimes(2);
  });
});

describe('ListingEditorDialog', () => {
  async function openEditor(client: FakeClient, name: string) {
    const view = renderPage(client);
    await screen.findByText(name);
    fireEvent.click(within(card(name)).getByRole('button', { name: /Edit/ }));
    return { ...view, dialog: screen.getByRole('dialog', { name: 'Edit Listing' }) };
  }

  it('saves the details as typed, shows "Changes saved" and updates the card', async () => {
    const client = fakeClient([listing({ id: 'a', name: 'Deck', description: 'Old', tags: ['obs'], categories: ['Gaming'], price_cents: 500 })]);
    const { dialog } = await openEditor(client, 'Deck');
    expect((within(dialog).getByLabelText('Price') as HTMLInputElement).value).toBe('5.00');
    expect((within(dialog).getByLabelText('Tags') as HTMLInputElement).value).toBe('obs');

    fireEvent.change(within(dialog).getByLabelText('Listing Name'), { target: { value: '  ' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save Changes' }));
    await within(dialog).findByText('Name is required');
    expect(client.updateListing).not.toHaveBeenCalled();

    fireEvent.change(within(dialog).getByLabelText('Listing Name'), { target: { value: '  New Deck ' } });
    fireEvent.change(within(dialog).getByLabelText('Price'), { target: { value: '0.994' } });
    fireEvent.change(within(dialog).getByLabelText('Tags'), { target: { value: 'obs, , live ' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Music' }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save Changes' }));
    await within(dialog).findByText('Changes saved');
    expect(client.updateListing).toHaveBeenCalledWith('a', {
      name: 'New Deck',
      description: 'Old',
      price_cents: 99,
      categories: ['Gaming', 'Music'],
      tags: ['obs', 'live'],
    });
    expect(screen.getByRole('article', { name: 'New Deck' })).toBeTruthy();
  });

  it.each<[string, string, string, () => Promise<unknown>, string]>([
    ['submits a draft', 'draft', 'Submit for Review', () => Promise.resolve({ id: 'a', status: 'pending_review' }), 'Pending Review'],
    ['unpublishes', 'published', 'Unpublish', () => Promise.resolve({ id: 'a', status: 'draft' }), 'Draft'],
    ['shows the fallback of a failed change', 'rejected', 'Resubmit for Review', () => Promise.reject(new Error('')), 'Status change failed'],
  ])('%s', async (_name, status, button, answer, shown) => {
    const client = fakeClient([listing({ id: 'a', name: 'Deck', status })]);
    client.updateListing.mockImplementation(answer);
    const { dialog } = await openEditor(client, 'Deck');
    fireEvent.click(within(dialog).getByRole('button', { name: button }));
    await within(dialog).findByText(shown);
    expect(client.updateListing).toHaveBeenCalledWith('a', { status: button === 'Unpublish' ? 'draft' : 'pending_review' });
  });

  it('offers no status button while in review', async () => {
    const client = fakeClient([listing({ id: 'a', name: 'Deck', status: 'ai_reviewing' })]);
    const { dialog } = await openEditor(client, 'Deck');
    expect(within(dialog).getByText('Haiku model is reviewing your listing.')).toBeTruthy();
    for (const label of ['Unpublish', 'Submit for Review', 'Resubmit for Review']) expect(within(dialog).queryByRole('button', { name: label })).toBeNull();
  });

  it('limits previews to five, keeps each kept tile on its own image, and saves a removal', async () => {
    const client = fakeClient([listing({ id: 'a', name: 'Deck', preview_urls: ['p/0.png', 'p/1.png', 'p/2.png'] })]);
    client.updateListingMedia.mockResolvedValue(listing({ id: 'a', name: 'Deck', preview_urls: ['p/0.png', 'p/1.png'] }));
    const { dialog } = await openEditor(client, 'Deck');
    const input = within(dialog).getByTestId('preview-input');
    expect(within(dialog).getByRole('button', { name: 'Save Media' }).hasAttribute('disabled')).toBe(true);

    pickFiles(input, [png('1.png'), png('2.png'), png('3.png')]);
    await within(dialog).findByText('Max 5 preview images');
    pickFiles(input, [new File(['x'], 'a.txt', { type: 'text/plain' })]);
    await within(dialog).findByText('Previews must be JPEG, PNG, WebP, GIF, or SVG');

    fireEvent.click(within(dialog).getAllByRole('button', { name: 'Remove' })[0]);
    const tiles = () => within(dialog).getAllByRole('img', { name: /^Preview/ }).map((i) => i.getAttribute('src'));
    expect(tiles()).toEqual([`${BASE}/api/listings/a/preview/1`, `${BASE}/api/listings/a/preview/2`]);

    fireEvent.click(within(dialog).getByRole('button', { name: 'Save Media' }));
    await within(dialog).findByText('Previews updated.');
    expect(client.updateListingMedia).toHaveBeenCalledWith('a', {
      thumbnailFile: null,
      previewsDirty: true,
      previewsKeep: ['p/1.png', 'p/2.png'],
      previewFiles: [],
    });
    // The service renumbered them: the same addresses now hold other pictures.
    expect(tiles().every((src) => /\?t=\d+$/.test(src ?? ''))).toBe(true);
  });

  it('sends a new thumbnail and loads the new picture in the editor and on the card', async () => {
    const client = fakeClient([listing({ id: 'a', name: 'Deck' })]);
    client.updateListingMedia.mockResolvedValue(listing({ id: 'a', name: 'Deck', status: 'pending_review' }));
    const { dialog } = await openEditor(client, 'Deck');
    const input = within(dialog).getByTestId('thumbnail-input');
    pickFiles(input, [new File(['x'], 'big.bmp', { type: 'image/bmp' })]);
    await within(dialog).findByText('Please select a JPEG, PNG, WebP, GIF, or SVG image');

    const file = png('new.png');
    pickFiles(input, [file]);
    await within(dialog).findByRole('button', { name: 'Change' });
    expect(within(dialog).getByRole('img', { name: 'Thumbnail' }).getAttribute('src')).toMatch(/^data:image\/png;base64,/);
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save Media' }));
    await within(dialog).findByText('Media updated. Thumbnail changes trigger AI re-review.');
    expect(client.updateListingMedia).toHaveBeenCalledWith('a', { thumbnailFile: file });
    expect(within(dialog).getByRole('img', { name: 'Thumbnail' }).getAttribute('src')).toMatch(/^https:\/\/market\.test\/api\/listings\/a\/thumbnail\?t=\d+$/);
    expect(within(dialog).getByText('Pending Review')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }));
    expect(card('Deck').querySelector('img')?.getAttribute('src')).toMatch(/thumbnail\?t=\d+$/);
    expect(within(card('Deck')).getByText('Pending')).toBeTruthy();
  });

  it('shows a failed media save in red with the fallback text', async () => {
    const client = fakeClient([listing({ id: 'a', name: 'Deck', preview_urls: ['p/0.png'] })]);
    client.updateListingMedia.mockRejectedValue(new Error(''));
    const { dialog } = await openEditor(client, 'Deck');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Remove' }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save Media' }));
    expect((await within(dialog).findByRole('alert')).textContent).toBe('Media update failed');
  });

  it('replaces the bundle with the profile of the same name after asking', async () => {
    const built = buildStores();
    built.channel.answer('profile:list', { success: true, profiles: [{ id: 'pr1', name: 'Deck' }, { id: 'pr2', name: 'Other' }] });
    await built.stores.profileStore.loadProfiles();
    built.stores.settingsStore.updateSetting('accountJwt', 'account-token');
    const client = fakeClient([listing({ id: 'a', name: 'Deck' })]);
    client.updateListingBundle.mockResolvedValue({ id: 'a', status: 'pending_review' });
    renderWithStores(<MarketplacePage connectionStatus="connected" marketplaceUrl={BASE} openUrl={async () => {}} />, {
      with: built,
      services: { marketplaceClient: client as unknown as MarketplaceClient },
    });
    fireEvent.click(within(await screen.findByRole('article', { name: 'Deck' })).getByRole('button', { name: /Edit/ }));
    const dialog = screen.getByRole('dialog', { name: 'Edit Listing' });
    expect((within(dialog).getByRole('combobox', { name: 'Local profile' }) as HTMLSelectElement).value).toBe('pr1');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Replace Bundle' }));
    const confirm = screen.getByRole('alertdialog');
    expect(confirm.textContent).toContain(
      'Replace the published contents of "Deck" with the current contents of "Deck"? The listing will return to "Pending Review" for AI re-moderation.',
    );
    fireEvent.click(within(confirm).getByRole('button', { name: 'Replace' }));
    await within(dialog).findByText('Bundle replaced. Listing is re-queued for review.');
    expect(client.updateListingBundle).toHaveBeenCalledWith('a', 'pr1');
    expect(within(card('Deck')).getByText('Pending')).toBeTruthy();
  });

  it('leaves "Replace Bundle" disabled with no local profile', async () => {
    const client = fakeClient([listing({ id: 'a', name: 'Deck' })]);
    const { dialog } = await openEditor(client, 'Deck');
    expect(within(dialog).getByRole('button', { name: 'Replace Bundle' }).hasAttribute('disabled')).toBe(true);
    expect(within(dialog).getByRole('combobox', { name: 'Local profile' }).hasAttribute('disabled')).toBe(true);
  });
});
