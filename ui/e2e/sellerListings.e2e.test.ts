// The seller's desk in Chromium: the user's own listings on the marketplace stand-in
// (reached at the built-in HTTPS address, tunnelled to loopback), edited and followed
// through review. The page's clock is Playwright's, so the polling runs on fast-forward.
import zlib from 'node:zlib';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { MARKETPLACE_SERVICE_URL } from '../core/buildSettings';
import { startMakerServices, type MakerServices } from '../test/makerServices';
import { fakeShellBridge, framesPassed, missingPart, openFrame, startStack, type Stack } from './harness';

const missing = missingPart();

// A plain grey PNG of a given size, so a test can tell pictures apart by their size.
function png(width: number, height: number): Buffer {
  const chunk = (type: string, data: Buffer) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(zlib.crc32(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.writeUInt8(8, 8); // bit depth
  header.writeUInt8(0, 9); // greyscale
  const rows = Buffer.alloc((width + 1) * height, 0x80);
  for (let y = 0; y < height; y++) rows[y * (width + 1)] = 0;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(rows)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const naturalWidth = (page: Page, selector: string) =>
  page.waitForFunction(
    (sel) => {
      const img = document.querySelector<HTMLImageElement>(sel);
      return img && img.complete && img.naturalWidth > 0 ? img.naturalWidth : null;
    },
    selector,
    { timeout: 10000 },
  ).then((h) => h.jsonValue());

describe.skipIf(missing !== null)("the seller's listings in Chromium", () => {
  let services: MakerServices;
  let stack: Stack;
  let accountJwt: string;

  beforeAll(async () => {
    services = await startMakerServices({ secureMarketplace: true });
    stack = await startStack({ name: 'seller', chromiumArgs: [`--ignore-certificate-errors-spki-list=${services.spkiHash}`] });
    const marketplace = new URL(MARKETPLACE_SERVICE_URL);
    stack.tunnel(`${marketplace.hostname}:${marketplace.port || 443}`, Number(new URL(services.secureMarketplaceUrl!).port));
    accountJwt = services.issueToken({ sub: 'seller', name: 'Ada' });
    await stack.context.clock.install();
  });

  afterAll(async () => {
    await stack?.stop();
    await services?.close();
  });

  async function openDesk(signedIn = true): Promise<Page> {
    const page = await stack.context.newPage();
    await page.addInitScript(
      fakeShellBridge(
        {
          'plugin:app|version': '2.8.3',
          'plugin:deep-link|get_current': null,
          'plugin:credentials|set': null,
          'plugin:credentials|delete': null,
          'plugin:shell|open': null,
        },
        { 'plugin:credentials|get': signedIn ? { accountJwt } : {} },
      ),
    );
    await page.addInitScript(() => localStorage.setItem('setting_onboardingVersion', '2'));
    await openFrame(page, '/marketplace');
    await page.getByRole('heading', { name: 'Marketplace', level: 2 }).waitFor({ timeout: 15000 });
    return page;
  }

  const shellCalls = (page: Page) => page.evaluate(() => (window as unknown as { __fakeShell: { calls: string[] } }).__fakeShell.calls);
  const fetches = () => services.requests.filter((r) => r === 'GET /api/listings/mine').length;
  const card = (page: Page, name: string) => page.getByRole('article', { name, exact: true });

  it('takes a draft through review with an edit of its details and images', async () => {
    const draft = services.publishListing({
      owner: accountJwt,
      name: 'Stream Kit',
      status: 'draft',
      thumbnail: png(4, 3),
      previews: [png(10, 10), png(11, 11), png(12, 12)],
    });
    services.publishListing({ owner: accountJwt, name: 'Racing Sim', status: 'published', thumbnail: png(4, 3) });
    const page = await openDesk();
    await page.getByText('My Marketplace Listings').waitFor({ timeout: 15000 });
    await page.getByRole('heading', { name: 'PUBLISHED (1)' }).waitFor();
    await page.getByRole('heading', { name: 'DRAFT (1)' }).waitFor();
    await stack.shot('seller_listings', page);

    await card(page, 'Stream Kit').getByRole('button', { name: 'Edit' }).click();
    const dialog = page.getByRole('dialog', { name: 'Edit Listing' });
    await dialog.getByText('Not yet submitted. Use "Submit for Review" to publish.').waitFor();
    await dialog.getByLabel('Listing Name').fill('Stream Kit Pro');
    await dialog.getByLabel('Price').fill('4.99');
    await dialog.getByLabel('Tags').fill('obs, streaming');
    await dialog.getByRole('button', { name: 'Streaming' }).click();
    await dialog.getByRole('button', { name: 'Save Changes' }).click();
    await dialog.getByText('Changes saved').waitFor({ timeout: 10000 });
    expect(services.listing(draft.id)).toMatchObject({ name: 'Stream Kit Pro', price_cents: 499, tags: ['obs', 'streaming'], categories: ['Streaming'] });

    // Removing the first preview leaves tiles that still show their own pictures.
    await dialog.getByRole('button', { name: 'Remove' }).first().click();
    expect(await naturalWidth(page, 'img[alt="Preview 1"]')).toBe(11);
    await page.getByTestId('thumbnail-input').setInputFiles({ name: 'new.png', mimeType: 'image/png', buffer: png(8, 6) });
    await page.getByTestId('preview-input').setInputFiles({ name: 'p.png', mimeType: 'image/png', buffer: png(13, 13) });
    await dialog.getByText('NEW', { exact: true }).waitFor();
    // The backend passes the images on to the marketplace; here the test plays both sides.
    services.setImages(draft.id, { thumbnail: png(8, 6), previews: [png(11, 11), png(12, 12), png(13, 13)] });
    await stack.script(
      'marketplace:update-listing-media',
      { success: true, result: { ...services.listing(draft.id)!, status: 'draft' } },
      true,
    );
    await dialog.getByRole('button', { name: 'Save Media' }).click();
    await dialog.getByText('Media updated. Thumbnail changes trigger AI re-review.').waitFor({ timeout: 10000 });
    // The service keeps the new pictures at the old addresses: they are loaded anew.
    expect(await naturalWidth(page, 'img[alt="Thumbnail"]')).toBe(8);
    expect(await naturalWidth(page, 'img[alt="Preview 3"]')).toBe(13);
    await page.setViewportSize({ width: 800, height: 600 });
    await stack.shot('seller_editor_800x600', page);
    await page.setViewportSize({ width: 1280, height: 800 });

    await dialog.getByRole('button', { name: 'Submit for Review' }).click();
    await dialog.getByText('Queued for AI review. This usually completes in under a minute.').waitFor({ timeout: 10000 });
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await card(page, 'Stream Kit Pro').getByText('Pending', { exact: true }).waitFor();
    expect(await naturalWidth(page, 'article[aria-label="Stream Kit Pro"] img')).toBe(8);

    // The service reviews it; the page follows every 15 s and stops once it is done.
    const before = fetches();
    await page.clock.fastForward(15000);
    await card(page, 'Stream Kit Pro').getByText('Reviewing', { exact: true }).waitFor({ timeout: 10000 });
    await page.clock.fastForward(15000);
    await card(page, 'Stream Kit Pro').getByText('Published', { exact: true }).waitFor({ timeout: 10000 });
    expect(fetches()).toBe(before + 2);
    // The page's own calls for the list are counted too: one still on its way to the service would not be missed.
    await page.evaluate(() => {
      const counted = window as unknown as { __listFetches: number };
      counted.__listFetches = 0;
      const send = globalThis.fetch.bind(globalThis);
      globalThis.fetch = (input, init) => {
        if (String(input instanceof Request ? input.url : input).includes('/api/listings/mine')) counted.__listFetches++;
        return send(input, init);
      };
    });
    await page.clock.fastForward(60000);
    await framesPassed(page);
    expect(await page.evaluate(() => (window as unknown as { __listFetches: number }).__listFetches)).toBe(0);
    expect(fetches()).toBe(before + 2);
    await page.getByRole('heading', { name: 'PUBLISHED (2)' }).waitFor();

    await card(page, 'Stream Kit Pro').getByRole('button', { name: 'View on marketplace' }).click();
    await page.waitForFunction(() => (window as unknown as { __fakeShell: { calls: string[] } }).__fakeShell.calls.includes('plugin:shell|open'));

    await page.reload();
    await card(page, 'Stream Kit Pro').getByText('$4.99').waitFor({ timeout: 15000 });
    await page.setViewportSize({ width: 800, height: 600 });
    await stack.shot('seller_listings_800x600', page);
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.close();
  });

  it('shows a rejection and deletes a listing after asking', async () => {
    const listing = services.publishListing({ owner: accountJwt, name: 'Bad Deck', status: 'draft', thumbnail: png(4, 3) });
    services.planReview(listing.id, { status: 'rejected', reason: 'The thumbnail shows another product' });
    services.submitForReview(listing.id);
    const page = await openDesk();
    await card(page, 'Bad Deck').getByText('Reviewing', { exact: true }).waitFor({ timeout: 15000 });
    await page.clock.fastForward(15000);
    await card(page, 'Bad Deck').getByText('The thumbnail shows another product').waitFor({ timeout: 10000 });

    await card(page, 'Bad Deck').getByRole('button', { name: 'Delete' }).click();
    const confirm = page.getByRole('alertdialog');
    await confirm.getByText('Delete listing "Bad Deck"? This removes it from the marketplace.').waitFor();
    await confirm.getByRole('button', { name: 'Delete' }).click();
    await card(page, 'Bad Deck').waitFor({ state: 'detached', timeout: 10000 });
    expect(services.listing(listing.id)).toBeUndefined();
    await page.close();
  });

  it('costs a malformed listing only its own card', async () => {
    services.script('GET /api/listings/mine', {
      status: 200,
      body: {
        listings: [
          { id: 'lst_ok', name: 'Fine Deck', status: 'published', thumbnail_url: '/x', price_cents: 250 },
          { id: 'lst_odd', name: ['not', 'text'], status: 42, price_cents: 'lots', download_count: {}, rejection_reason: 7 },
          'not a listing',
          null,
        ],
      },
    });
    try {
      const page = await openDesk();
      await card(page, 'Fine Deck').getByText('$2.50').waitFor({ timeout: 15000 });
      await page.getByText('My Marketplace Listings').waitFor();
      await page.getByRole('checkbox', { name: 'Group' }).uncheck();
      await page.getByRole('article', { name: 'Unnamed listing' }).getByText('Free').waitFor();
      await page.close();
    } finally {
      services.unscript('GET /api/listings/mine');
    }
  });

  it('shows a new user only the header and the way to the site', async () => {
    const page = await openDesk(false);
    await page.getByRole('button', { name: 'Open marketplace website in browser' }).click();
    await page.waitForFunction(() => (window as unknown as { __fakeShell: { calls: string[] } }).__fakeShell.calls.includes('plugin:shell|open'));
    expect(await page.getByText('My Marketplace Listings').count()).toBe(0);
    expect(await shellCalls(page)).toContain('plugin:shell|open');
    await page.setViewportSize({ width: 800, height: 600 });
    await stack.shot('marketplace_signed_out_800x600', page);
    await page.close();
  });
});
