// @vitest-environment node
// The marketplace client against the local stand-in of the maker's services over
// real HTTP, with the backend's side scripted.
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { FakeChannel } from '../../test/fakeChannel';
import { startMakerServices, type MakerServices } from '../../test/makerServices';
import { startTestServer, type TestServer } from '../../test/testServer';
import { decodeTokenPayload } from '../records/Account';
import { BackendLink } from '../link/BackendLink';
import {
  DOWNLOAD_URL_UNAVAILABLE,
  INSTALL_STEPS,
  MarketplaceClient,
  SESSION_EXPIRED,
  SIGN_IN_TO_PUBLISH,
  marketplaceClient,
  marketplaceClientModule,
  type MarketplaceClientDeps,
} from './MarketplaceClient';
import { loadListingInstaller } from './listingInstaller';

let services: MakerServices;
let accountJwt: string;

beforeAll(async () => {
  services = await startMakerServices();
  accountJwt = services.issueToken({ sub: 'u1', name: 'Ada' });
});
afterAll(() => services.close());
afterEach(() => {
  services.unscript();
  services.setTokenLifetime(3600);
  vi.restoreAllMocks();
});

function client(channel = new FakeChannel(), deps: MarketplaceClientDeps & { jwt?: string | null } = {}): MarketplaceClient {
  const jwt = deps.jwt === undefined ? accountJwt : deps.jwt;
  return new MarketplaceClient(channel, {
    settings: { getSetting: ((key: string) => (key === 'accountJwt' ? jwt : undefined)) as never },
    marketplaceUrl: services.marketplaceUrl,
    ...deps,
  });
}

// Requests to the marketplace since `from`, as "METHOD /path".
function since(from: number): string[] {
  return services.requests.slice(from);
}

const png = (name: string, byte = 1) => new File([new Uint8Array([0x89, byte])], name, { type: 'image/png' });
const signIns = (from: number) => since(from).filter((r) => r === 'POST /api/auth/external').length;

describe('the marketplace token', () => {
  it.each([
    ['301 s before its expiry it is reused', 301, 0],
    ['299 s before its expiry it is renewed', 299, 1],
    ['after its expiry it is renewed', -5, 1],
  ])('%s', async (_name, secondsLeft, renewals) => {
    // The clock is set from the token's own expiry: a slow machine cannot eat the margin.
    let now = Date.now();
    const c = client(undefined, { now: () => now });
    const { token: first } = (await c.authenticate()) as { token: string };
    const { exp } = decodeTokenPayload(first) as { exp: number };
    now = (exp - secondsLeft) * 1000;
    const from = services.requests.length;
    const token = await c.getToken();
    expect(signIns(from)).toBe(renewals);
    expect(token.split('.')).toHaveLength(3);
  });

  // Payload {"exp":<n>,"s":"??>???"}: base64url with "-" and "_".
  it.each([
    ['a payload in base64url with "-" and "_"', (exp: number) => `h.${Buffer.from(JSON.stringify({ exp, s: '??>???' })).toString('base64url')}.sig`, 0],
    ['a payload without exp', () => `h.${Buffer.from('{"sub":"x"}').toString('base64url')}.sig`, 0],
    ['a payload that is not JSON', () => `h.${Buffer.from('not json').toString('base64url')}.sig`, 1],
    ['a token of one part', () => 'opaque', 1],
  ])('with %s', async (_name, make, renewals) => {
    const token = make(Math.floor(Date.now() / 1000) + 3600);
    if (token.includes('P')) expect(token.split('.')[1]).toMatch(/[-_]/);
    services.script('POST /api/auth/external', { status: 200, body: { token } }, 1);
    const c = client();
    await c.authenticate();
    const from = services.requests.length;
    await c.getToken();
    expect(signIns(from)).toBe(renewals);
  });

  it.each([
    ['no account token', null, null, SIGN_IN_TO_PUBLISH],
    ['a refused account token', 'not-a-token', null, SESSION_EXPIRED],
    ['a failure with a reason', undefined, { status: 503, body: { error: 'Marketplace is down for maintenance' } }, 'Marketplace is down for maintenance'],
    ['a failure without one', undefined, { status: 502, body: '<html>' }, 'Failed to authenticate with marketplace'],
  ])('signing in with %s fails with a text, keeping the token it had', async (_n, jwt, scripted, text) => {
    const good = client();
    await good.authenticate();
    const cached = await good.getToken();
    const c = client(undefined, { jwt: jwt as string | null | undefined });
    if (scripted) services.script('POST /api/auth/external', scripted);
    const from = services.requests.length;
    await expect(c.authenticate()).rejects.toThrow(text);
    expect(signIns(from)).toBe(jwt === null ? 0 : 1);
    // Another client's cache is untouched, and so is this one's: it still has none.
    expect(await good.getToken()).toBe(cached);
    services.unscript();
    if (jwt === undefined) {
      await c.authenticate();
      const token = await c.getToken();
      if (scripted) services.script('POST /api/auth/external', scripted);
      await expect(c.authenticate()).rejects.toThrow(text);
      expect(await c.getToken()).toBe(token);
    }
  });

  it('is dropped by clearToken', async () => {
    const c = client();
    const first = await c.getToken();
    c.clearToken();
    const from = services.requests.length;
    expect(await c.getToken()).not.toBe(first);
    expect(signIns(from)).toBe(1);
  });
});

describe('listings', () => {
  it('creates, lists, changes and deletes the creator\'s listings', async () => {
    const c = client();
    const created = await c.createListing({ name: 'Racing Sim', description: 'Wheel and pedals', priceCents: 299, categories: ['Gaming'], tags: ['sim'] });
    expect(created).toMatchObject({ name: 'Racing Sim', price_cents: 299, type: 'profile', categories: ['Gaming'], tags: ['sim'], age_restricted: false, status: 'draft' });
    expect((await c.getMyListings()).listings.map((l) => l.id)).toContain(created.id);
    expect(await c.updateListing(created.id, { status: 'pending_review' })).toMatchObject({ id: created.id, status: 'pending_review' });
    expect(await c.deleteListing(created.id)).toEqual({ success: true });
    expect((await c.getMyListings()).listings.map((l) => l.id)).not.toContain(created.id);
  });

  it.each([
    ['create', (c: MarketplaceClient) => c.createListing({ name: '', description: '' }), 'name must be 1 to 100 characters'],
    ['change', (c: MarketplaceClient) => c.updateListing('lst_none', { name: 'x' }), 'Listing not found'],
    ['delete', (c: MarketplaceClient) => c.deleteListing('lst_none'), 'Listing not found'],
  ])('a refused %s fails with the service\'s text', async (_n, call, text) => {
    await expect(call(client())).rejects.toThrow(text);
  });

  it.each([
    ['POST /api/listings', (c: MarketplaceClient) => c.createListing({ name: 'a', description: '' }), 'Failed to create listing'],
    ['PATCH /api/listings/lst_x', (c: MarketplaceClient) => c.updateListing('lst_x', { name: 'b' }), 'Failed to update listing'],
    ['DELETE /api/listings/lst_x', (c: MarketplaceClient) => c.deleteListing('lst_x'), 'Failed to delete listing'],
  ])('%s failing without a reason gives the fallback text', async (route, call, text) => {
    services.script(route, { status: 500, body: 'Internal Server Error' });
    await expect(call(client())).rejects.toThrow(text);
  });

  it('signs in again after a 401 on the listing fetch and repeats it exactly once', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const c = client();
    await c.getToken();
    services.script('GET /api/listings/mine', { status: 401, body: { error: 'Token revoked' } }, 1);
    let from = services.requests.length;
    expect(await c.getMyListings()).toHaveProperty('listings');
    expect(since(from)).toEqual(['GET /api/listings/mine', 'POST /api/auth/external', 'GET /api/listings/mine']);

    services.script('GET /api/listings/mine', { status: 401, body: { error: 'Token revoked' } }, 2);
    from = services.requests.length;
    await expect(c.getMyListings()).rejects.toThrow(/^Listings fetch failed: Token revoked$/);
    expect(since(from).filter((r) => r === 'GET /api/listings/mine')).toHaveLength(2);

    services.script('GET /api/listings/mine', { status: 401, body: 'nope' }, 2);
    await expect(c.getMyListings()).rejects.toThrow(/^Listings fetch failed: HTTP 401$/);
    expect(error).toHaveBeenCalledWith('[MyListings] Fetch failed:', 'HTTP 401', {});
  });

  it.each([
    ['a body that is not JSON', { status: 502, body: '<html>bad gateway</html>' }, 'Listings fetch failed: HTTP 502'],
    ['a reason', { status: 500, body: { error: 'Database unavailable' } }, 'Listings fetch failed: Database unavailable'],
  ])('a failed listing fetch with %s', async (_n, answer, text) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    services.script('GET /api/listings/mine', answer);
    await expect(client().getMyListings()).rejects.toThrow(text);
  });

  it('says which sign-in failed', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    await expect(client(undefined, { jwt: null }).getMyListings()).rejects.toThrow(`Auth failed: ${SIGN_IN_TO_PUBLISH}`);
    expect(error).toHaveBeenCalledWith('[MyListings] Auth failed:', expect.any(Error));

    const c = client();
    await c.getToken();
    services.script('GET /api/listings/mine', { status: 401, body: {} }, 1);
    services.script('POST /api/auth/external', { status: 401, body: {} }, 1);
    await expect(c.getMyListings()).rejects.toThrow(`Auth failed on retry: ${SESSION_EXPIRED}`);
  });
});

describe('uploads and media', () => {
  it('uploads the bundle with the thumbnail and the first five previews in order', async () => {
    const ch = new FakeChannel().answer('marketplace:upload-to-listing', { success: true, result: { id: 'lst_1', status: 'pending_review' } });
    const previews = [png('a.png', 1), png('', 2), png('c.png', 3), png('d.png', 4), png('e.png', 5), png('f.png', 6), png('g.png', 7)];
    const c = client(ch);
    expect(await c.uploadToListing('lst_1', 'UEsDBA==', 'deck.vantel', png('', 9), previews)).toEqual({ id: 'lst_1', status: 'pending_review' });
    const { payload } = ch.sent[0];
    expect(payload).toMatchObject({ listingId: 'lst_1', bundleBase64: 'UEsDBA==', filename: 'deck.vantel', thumbnailBase64: 'iQk=', thumbnailFilename: 'thumbnail.png' });
    expect(payload.token).toBe(await c.getToken());
    expect(payload.previewsBase64).toEqual([
      { base64: 'iQE=', filename: 'a.png' },
      { base64: 'iQI=', filename: 'preview.png' },
      { base64: 'iQM=', filename: 'c.png' },
      { base64: 'iQQ=', filename: 'd.png' },
      { base64: 'iQU=', filename: 'e.png' },
    ]);
  });

  it('publishes a content pack, reporting each step', async () => {
    const ch = new FakeChannel()
      .answer('marketplace:export-content', { success: true, bundleBase64: 'UEsFBg==', filename: 'neon.vantel' })
      .answer('marketplace:upload-to-listing', (p) => ({ success: true, result: { id: p.listingId } }));
    const statuses: string[] = [];
    const listing = await client(ch).publishContentPack({
      contentType: 'iconpacks',
      contentItem: { id: 'neon' },
      listingData: { name: 'Neon icons', thumbnailFile: png('t.png'), previewFiles: [png('1.png'), png('2.png')] },
      onStatus: (s) => statuses.push(s),
    });
    expect(statuses).toEqual(['Building bundle...', 'Creating listing...', 'Uploading bundle, thumbnail & 2 previews...']);
    expect(services.listing(listing.id as string)).toMatchObject({ name: 'Neon icons', type: 'iconpack', description: '' });
    expect(ch.sent[0]).toEqual({ event: 'marketplace:export-content', payload: { contentType: 'iconpacks', contentId: 'neon' } });
  });

  it.each([
    ['one preview', 'backgrounds', 1, 'background', 'Uploading bundle, thumbnail & 1 preview...', null],
    // The service takes no such type; the client still sends it as it is.
    ['no preview', 'wallpapers', 0, 'wallpapers', undefined, 'type must be one of profile, iconpack, background, screensaver'],
  ])('with %s and type %s', async (_n, contentType, count, type, upload, refusal) => {
    const ch = new FakeChannel()
      .answer('marketplace:export-content', { success: true, bundleBase64: 'UEsFBg==', filename: 'x.vantel' })
      .answer('marketplace:upload-to-listing', (p) => ({ success: true, result: { id: p.listingId } }));
    let created = '';
    const statuses: string[] = [];
    const outcome = await client(ch, {
      fetch: async (url, init) => {
        if (String(url).endsWith('/api/listings') && init?.method === 'POST') created = String(init.body);
        return fetch(url, init);
      },
    })
      .publishContentPack({
        contentType,
        contentItem: { id: 'p' },
        listingData: { name: 'Pack', thumbnailFile: png('t.png'), previewFiles: Array.from({ length: count }, () => png('p.png')) },
        onStatus: (s) => statuses.push(s),
      })
      .then((l) => l.id, (e: Error) => e.message);
    expect(JSON.parse(created).type).toBe(type);
    expect(statuses[2]).toBe(upload);
    if (refusal) expect(outcome).toBe(refusal);
    else expect(outcome).toMatch(/^lst_/);
  });

  it('changes media only when there is something to change', async () => {
    const ch = new FakeChannel().answer('marketplace:update-listing-media', { success: true, result: { id: 'lst_2' } });
    const c = client(ch);
    await expect(c.updateListingMedia('lst_2', {})).rejects.toThrow('Nothing to update');
    expect(ch.sent).toEqual([]);
    await c.updateListingMedia('lst_2', { previewsKeep: ['previews/0.png'], previewsDirty: true });
    expect(ch.sent[0].payload).toMatchObject({ thumbnailBase64: null, thumbnailFilename: 'thumbnail.png', previewsKeep: ['previews/0.png'], previewsDirty: true, previewsBase64: [] });
  });

  it.each([
    ['update-listing-media', (c: MarketplaceClient) => c.updateListingMedia('l', { thumbnailFile: png('t.png') }), 'Media update failed'],
    ['upload-to-listing', (c: MarketplaceClient) => c.uploadToListing('l', 'b', 'f', png('t.png')), 'Failed to upload bundle'],
    ['export', (c: MarketplaceClient) => c.exportProfile('p1'), 'Failed to export profile'],
    ['update-bundle', (c: MarketplaceClient) => c.updateListingBundle('l', 'p1'), 'Bundle update failed'],
  ] as const)('marketplace:%s without success fails with its text', async (event, call, text) => {
    const ch = new FakeChannel().answer(`marketplace:${event}`, { success: false });
    await expect(call(client(ch))).rejects.toThrow(text);
  });

  it('replaces a bundle only when signed in, sending the account token', async () => {
    const ch = new FakeChannel().answer('marketplace:update-bundle', { success: true, listing: { id: 'l', status: 'pending_review' } });
    await expect(client(ch, { jwt: null }).updateListingBundle('l', 'p1')).rejects.toThrow('Sign in first');
    expect(ch.sent).toEqual([]);
    expect(await client(ch).updateListingBundle('l', 'p1')).toEqual({ id: 'l', status: 'pending_review' });
    expect(ch.sent[0].payload).toEqual({ jwt: accountJwt, listingId: 'l', profileId: 'p1' });
  });
});

describe('installing a listing', () => {
  const installed = { success: true, profileId: 'p9', profileName: 'Racing Sim' };

  it('goes through its four steps and installs from the download address', async () => {
    const listing = services.publishListing({ bundle: Buffer.from('PK') });
    const ch = new FakeChannel().answer('marketplace:install-from-url', installed);
    const statuses: string[] = [];
    expect(await client(ch).installListing(listing.id, false, (s) => statuses.push(s))).toEqual({ profileId: 'p9', profileName: 'Racing Sim' });
    expect(statuses).toEqual([...INSTALL_STEPS]);
    const { url, scriptConsent, jwt } = ch.sent[0].payload;
    expect(String(url).startsWith(services.storageUrl + '/bundles/')).toBe(true);
    expect({ scriptConsent, jwt }).toEqual({ scriptConsent: false, jwt: accountJwt });
    expect(ch.timeouts.get('marketplace:install-from-url')).toBe(120000);
  });

  it.each([
    ['the scripts', { scripts: [{ buttonName: 'Mute', script: 'obs.mute()' }, { script: 7 }, 'junk'] }, [{ buttonName: 'Mute', script: 'obs.mute()' }, {}]],
    ['no scripts', {}, []],
  ])('asks for consent with %s when the bundle holds scripts', async (_n, extra, scripts) => {
    const listing = services.publishListing({ bundle: Buffer.from('PK') });
    const ch = new FakeChannel().answer('marketplace:install-from-url', (p) =>
      p.scriptConsent ? installed : { success: false, error: 'SCRIPT_CONSENT_REQUIRED', ...extra },
    );
    const c = client(ch);
    const outcome = await c.installListing(listing.id);
    const sasUrl = ch.sent[0].payload.url;
    expect(outcome).toEqual({ consentRequired: true, scripts, sasUrl, jwt: accountJwt });
    expect(await c.installWithConsent(sasUrl as string, accountJwt)).toEqual({ profileId: 'p9', profileName: 'Racing Sim' });
    expect(ch.sent[1].payload).toEqual({ url: sasUrl, scriptConsent: true, jwt: accountJwt });
  });

  it.each([
    ['an unknown listing', (): string => 'lst_missing', undefined, 'Listing not found'],
    ['a refused install token', (): string => services.publishListing({ bundle: Buffer.from('PK') }).id, ['POST', 'install', { status: 500, body: 'x' }], 'Failed to get install token'],
    ['a refused download', (): string => services.publishListing({ bundle: Buffer.from('PK') }).id, ['GET', 'download', { status: 410, body: { error: 'Listing was withdrawn' } }], 'Listing was withdrawn'],
    ['a download without a bundle yet', (): string => services.publishListing().id, undefined, DOWNLOAD_URL_UNAVAILABLE],
    ['a download whose url is not text', (): string => services.publishListing({ bundle: Buffer.from('PK') }).id, ['GET', 'download', { status: 200, body: { url: 42 } }], DOWNLOAD_URL_UNAVAILABLE],
  ] as const)('fails on %s and sends nothing to the backend', async (_n, listingId, scripted, text) => {
    const id = listingId();
    if (scripted) services.script(`${scripted[0]} /api/listings/${id}/${scripted[1]}`, scripted[2]);
    const ch = new FakeChannel().answer('marketplace:install-from-url', installed);
    await expect(client(ch).installListing(id)).rejects.toThrow(text);
    expect(ch.sent).toEqual([]);
  });

  it('percent-encodes the listing id in every address', async () => {
    const from = services.requests.length;
    await expect(client().installListing('a/b?c=1#d')).rejects.toThrow('Listing not found');
    expect(since(from)).toContain('POST /api/listings/a%2Fb%3Fc%3D1%23d/install');
    await expect(client().deleteListing('../mine')).rejects.toThrow('Listing not found');
    expect(since(from)).toContain('DELETE /api/listings/..%2Fmine');
  });

  it.each([
    ['its error', { success: false, error: 'The bundle is damaged: no manifest' }, 'The bundle is damaged: no manifest'],
    ['no error', { success: false }, 'Install failed'],
  ])('passes a failed install on with %s', async (_n, ack, text) => {
    const listing = services.publishListing({ bundle: Buffer.from('PK') });
    const ch = new FakeChannel().answer('marketplace:install-from-url', ack);
    await expect(client(ch).installListing(listing.id)).rejects.toThrow(text);
  });

  it('is what the root loads on first use', async () => {
    expect(marketplaceClientModule.default).toBe(marketplaceClient);
    expect(Object.keys(marketplaceClientModule)).toEqual(['default']);
    expect(await loadListingInstaller()).toBe(marketplaceClient);
  });
});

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

describe('the time-outs of the backend requests', () => {
  let server: TestServer;
  let link: BackendLink;

  beforeAll(async () => {
    server = await startTestServer();
    link = new BackendLink();
    const connected = server.nextConnection();
    link.connect(server.url);
    await connected;
    await vi.waitFor(() => expect(link.getStatus()).toBe('connected'));
  });
  afterAll(async () => {
    link.disconnect();
    await server.close();
  });
  afterEach(() => vi.useRealTimers());

  const png1 = () => png('t.png');
  it.each([
    ['marketplace:export', 10000, (c: MarketplaceClient) => c.exportProfile('p1')],
    ['marketplace:update-bundle', 10000, (c: MarketplaceClient) => c.updateListingBundle('l', 'p1')],
    ['marketplace:install-from-url', 120000, (c: MarketplaceClient) => c.installWithConsent('https://storage.example/b', accountJwt)],
    ['marketplace:export-content', 120000, (c: MarketplaceClient) => c.publishContentPack({ contentType: 'iconpacks', contentItem: { id: 'x' }, listingData: { name: 'n', thumbnailFile: png1() } })],
    ['marketplace:upload-to-listing', 120000, (c: MarketplaceClient) => c.uploadToListing('l', 'b', 'f', png1())],
    ['marketplace:update-listing-media', 120000, (c: MarketplaceClient) => c.updateListingMedia('l', { thumbnailFile: png1() })],
    ['marketplace:save-draft-assets', 10000, (c: MarketplaceClient) => c.saveDraftAssets('p1', {})],
  ] as const)('%s waits %i ms for an answer that does not come', async (event, ms, call) => {
    const c = client(link as never);
    await c.getToken(); // signed in before the clock stops
    // The server takes the request and never answers it.
    const arrived = new Promise<void>((resolve) => server.io.sockets.sockets.forEach((s) => s.once(event, () => resolve())));
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    let outcome: unknown = 'pending';
    const running = call(c).then(
      (v) => (outcome = v),
      (e: Error) => (outcome = e.message),
    );
    await arrived;
    await vi.advanceTimersByTimeAsync(ms - 1);
    expect(outcome).toBe('pending');
    await vi.advanceTimersByTimeAsync(1);
    await running;
    expect(outcome).toBe(`Command '${event}' timed out`);
  });

  it('marketplace:get-draft-assets gives up after the default 10000 ms with no images, never an error', async () => {
    const c = client(link as never);
    const arrived = new Promise<void>((resolve) =>
      server.io.sockets.sockets.forEach((s) => s.once('marketplace:get-draft-assets', () => resolve())),
    );
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    let outcome: unknown = 'pending';
    const running = c.getDraftAssets('p1').then((v) => (outcome = v));
    await arrived;
    await vi.advanceTimersByTimeAsync(9999);
    expect(outcome).toBe('pending');
    await vi.advanceTimersByTimeAsync(1);
    await running;
    expect(outcome).toEqual({ thumbnailDataUrl: null, previewDataUrls: [] });
  });
});
