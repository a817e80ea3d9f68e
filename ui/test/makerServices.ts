// A local stand-in of the maker's account service and marketplace service, for
// tests only: the endpoints the UI calls, on loopback servers of their own (so a
// call sent to the wrong service fails). Sign-ins wait until the test plays the
// browser side; any answer can be replaced to act out a failure. Bundles are
// handed out from a storage host over HTTPS, with a certificate made for the run
// that only the test trusts (`caFile` for Node, `spkiHash` for Chromium).
import { randomBytes } from 'node:crypto';
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import { createServer as createHttpsServer } from 'node:https';
import type { AddressInfo } from 'node:net';
import { makeTestCertificate } from '../../backend/test/test_certificate';

export type SignInStatus = 'pending' | 'complete' | 'error' | 'expired';

export interface ScriptedAnswer {
  status: number;
  /** JSON body; a string is sent as it stands (an unreadable body). */
  body?: unknown;
}

interface SignIn {
  status: SignInStatus;
  jwt?: string;
}

export type ListingType = 'profile' | 'iconpack' | 'background' | 'screensaver';
const LISTING_TYPES: readonly string[] = ['profile', 'iconpack', 'background', 'screensaver'];
const STATUSES: readonly string[] = ['draft', 'pending_review', 'ai_reviewing', 'needs_human', 'published', 'rejected'];

/** A listing as the service keeps it; `bundle` and the images are the service's files. */
export interface StoredListing {
  id: string;
  name: string;
  description: string;
  price_cents: number;
  type: string;
  categories: string[];
  tags: string[];
  age_restricted: boolean;
  status: string;
  thumbnail_url?: string;
  preview_urls: string[];
  rejection_reason?: string;
  created_at: string;
  download_count: number;
  install_count: number;
  bundle_size_bytes: number;
}

interface Kept {
  listing: StoredListing;
  /** The account token of the creator. */
  owner: string;
  bundle: Buffer | null;
  thumbnail: Buffer | null;
  previews: Buffer[];
}

export interface PublishedListing {
  name?: string;
  type?: ListingType;
  status?: string;
  bundle?: Buffer | null;
  thumbnail?: Buffer | null;
  previews?: Buffer[];
  /** The creator; a creator of its own by default. */
  owner?: string;
}

/** Where a listing's review ends: the status, and for a rejection its reason. */
export interface ReviewOutcome {
  status: 'published' | 'rejected' | 'needs_human';
  reason?: string;
}

export interface MakerServicesOptions {
  /** Serves the marketplace API over HTTPS too (for Chromium); plain HTTP otherwise. */
  secureMarketplace?: boolean;
}

export interface MakerServices {
  accountUrl: string;
  marketplaceUrl: string;
  /** Every request as "METHOD /path", in arrival order, on either service. */
  readonly requests: string[];
  /** The Authorization header of each request, in the same order ("" when none). */
  readonly authorizations: string[];
  /** The sign-in states handed out, newest last. */
  readonly signIns: string[];
  /** The browser side: the user signed in, with these claims in the token. */
  complete(state: string, claims: Record<string, unknown>): string;
  /** The browser side with a token of the given text (for malformed tokens). */
  completeWithToken(state: string, jwt: string): void;
  deny(state: string): void;
  expire(state: string): void;
  /** An account token the service accepts, as if signed in earlier. */
  issueToken(claims: Record<string, unknown>): string;
  /**
   * Replaces the answer of "METHOD /path" (state-free paths; polls use "GET /api/auth/poll",
   * bundle downloads "GET /bundles/*"), for the next `times` requests or until unscripted.
   */
  script(route: string, answer: ScriptedAnswer, times?: number): void;
  /** Back to the service's own answers, for one route or all. */
  unscript(route?: string): void;
  /** How long a marketplace token lasts from now on, in seconds (an hour at first). */
  setTokenLifetime(seconds: number): void;
  /** A listing on the marketplace, as a creator's upload and its review would leave it. */
  publishListing(listing?: PublishedListing): StoredListing;
  /** A listing as the service holds it, or undefined. */
  listing(id: string): StoredListing | undefined;
  /**
   * Sends a listing to review, as an upload or a bundle replacement does. A listing set to
   * "pending_review" goes there too; each fetch of the seller's listings then moves it one
   * step: to "ai_reviewing", then to its outcome ("published" unless planned otherwise).
   */
  submitForReview(id: string): void;
  planReview(id: string, outcome: ReviewOutcome): void;
  /** Replaces the images the service serves for a listing, as a media update does. */
  setImages(id: string, images: { thumbnail?: Buffer; previews?: Buffer[] }): void;
  /** The HTTPS origin of the storage host that serves bundles. */
  storageUrl: string;
  /** The HTTPS origin of the marketplace API, when it was asked for. */
  secureMarketplaceUrl: string | null;
  /** The storage host's certificate (PEM), for NODE_EXTRA_CA_CERTS of a program under test. */
  caFile: string;
  /** The certificate's key digest, for Chromium's --ignore-certificate-errors-spki-list. */
  spkiHash: string;
  /** Every request to the storage host as "METHOD /path". */
  readonly downloads: string[];
  close(): Promise<void>;
}

const textList = (v: unknown) => Array.isArray(v) && v.every((t) => typeof t === 'string');

// What the service refuses in a new listing (all fields) or a change (the fields given).
function listingProblem(body: Record<string, unknown> | null, creating: boolean): string | null {
  if (!body || typeof body !== 'object' || Array.isArray(body)) return 'A JSON object is expected';
  const rules: Record<string, [(v: unknown) => boolean, string]> = {
    name: [(v) => typeof v === 'string' && v.trim() !== '' && v.length <= 100, 'name must be 1 to 100 characters'],
    description: [(v) => typeof v === 'string' && v.length <= 2000, 'description must be at most 2000 characters'],
    price_cents: [(v) => Number.isInteger(v) && (v as number) >= 0, 'price_cents must be a whole number of cents'],
    type: [(v) => typeof v === 'string' && LISTING_TYPES.includes(v), `type must be one of ${LISTING_TYPES.join(', ')}`],
    categories: [textList, 'categories must be a list of text'],
    tags: [textList, 'tags must be a list of text'],
    age_restricted: [(v) => typeof v === 'boolean', 'age_restricted must be true or false'],
    status: [(v) => typeof v === 'string' && STATUSES.includes(v), `status must be one of ${STATUSES.join(', ')}`],
  };
  const fields = creating ? ['name', 'description', 'price_cents', 'type', 'categories', 'tags', 'age_restricted'] : Object.keys(body);
  for (const field of fields) {
    const rule = rules[field];
    if (!rule || (!creating && field === 'type')) return `${field} cannot be changed`;
    if (!rule[0](body[field])) return rule[1];
  }
  return null;
}

/** The marketplace's placeholder host of the built UI. */
export const MARKETPLACE_PLACEHOLDER_HOST = 'marketplace.vantel.example';

function base64url(text: string): string {
  return Buffer.from(text, 'utf8').toString('base64url');
}

function send(res: ServerResponse, status: number, body: unknown): void {
  const text = typeof body === 'string' ? body : JSON.stringify(body ?? {});
  res.writeHead(status, { 'Content-Type': 'application/json; charset=utf-8' });
  res.end(text);
}

async function readBody(req: IncomingMessage): Promise<unknown> {
  const chunks: Buffer[] = [];
  for await (const chunk of req) chunks.push(chunk as Buffer);
  try {
    return JSON.parse(Buffer.concat(chunks).toString('utf8'));
  } catch {
    return null;
  }
}

function bearer(req: IncomingMessage): string | null {
  const header = req.headers.authorization ?? '';
  return header.startsWith('Bearer ') ? header.slice(7) : null;
}

type RequestHandler = (req: IncomingMessage, res: ServerResponse) => Promise<void>;

async function listen(handler: RequestHandler, tls?: { key: string; cert: string }): Promise<{ server: Server; url: string }> {
  const serve = (req: IncomingMessage, res: ServerResponse) => {
    handler(req, res).catch((err) => send(res, 500, { error: String(err) }));
  };
  const server = tls ? createHttpsServer(tls, serve) : createServer(serve);
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve());
  });
  return { server, url: `${tls ? 'https' : 'http'}://127.0.0.1:${(server.address() as AddressInfo).port}` };
}

// The browser side of the UI (its own origin) may call the marketplace.
function allowBrowser(req: IncomingMessage, res: ServerResponse): boolean {
  const origin = req.headers.origin;
  if (origin) {
    res.setHeader('Access-Control-Allow-Origin', origin);
    res.setHeader('Vary', 'Origin');
  }
  if (req.method !== 'OPTIONS') return false;
  res.writeHead(204, {
    'Access-Control-Allow-Methods': 'GET, POST, PATCH, DELETE',
    'Access-Control-Allow-Headers': 'Authorization, Content-Type',
    'Access-Control-Max-Age': '600',
  });
  res.end();
  return true;
}

export async function startMakerServices(options: MakerServicesOptions = {}): Promise<MakerServices> {
  const requests: string[] = [];
  const authorizations: string[] = [];
  const signInStates: string[] = [];
  const signIns = new Map<string, SignIn>();
  const accountTokens = new Set<string>();
  const marketplaceTokens = new Map<string, { owner: string; exp: number }>();
  const sellers = new Map<string, string>(); // account token -> seller status
  const creators = new Map<string, { display_name: string }>(); // account token -> creator
  const scripted = new Map<string, ScriptedAnswer & { left: number }>();
  const listings = new Map<string, Kept>();
  const inReview = new Set<string>();
  const outcomes = new Map<string, ReviewOutcome>();
  const installTokens = new Map<string, string>(); // install token -> listing id
  const downloadKeys = new Map<string, { listingId: string; expires: number }>();
  const downloads: string[] = [];
  let tokenLifetimeS = 3600;
  const tls = makeTestCertificate([MARKETPLACE_PLACEHOLDER_HOST]);

  // A marketplace token is a JSON Web Token whose payload carries its expiry.
  const issueMarketplaceToken = (accountToken: string): string => {
    const exp = Math.floor(Date.now() / 1000) + tokenLifetimeS;
    const token = [
      base64url(JSON.stringify({ alg: 'HS256', typ: 'JWT' })),
      base64url(JSON.stringify({ sub: 'creator', exp, n: randomBytes(4).toString('hex') })),
      randomBytes(16).toString('base64url'),
    ].join('.');
    marketplaceTokens.set(token, { owner: accountToken, exp });
    return token;
  };

  const issueToken = (claims: Record<string, unknown>): string => {
    const token = [
      base64url(JSON.stringify({ alg: 'HS256', typ: 'JWT' })),
      base64url(JSON.stringify(claims)),
      randomBytes(16).toString('base64url'),
    ].join('.');
    accountTokens.add(token);
    return token;
  };

  const record = (req: IncomingMessage, path: string) => {
    requests.push(`${req.method} ${path}`);
    authorizations.push(req.headers.authorization ?? '');
  };

  const replaced = (req: IncomingMessage, route: string, res: ServerResponse): boolean => {
    const key = `${req.method} ${route}`;
    const answer = scripted.get(key);
    if (!answer) return false;
    if (--answer.left <= 0) scripted.delete(key);
    send(res, answer.status, answer.body);
    return true;
  };

  const accountApi: RequestHandler = async (req, res) => {
    const path = new URL(req.url ?? '/', 'http://stand-in').pathname;
    record(req, path);
    const pollPrefix = '/api/auth/poll/';
    if (path.startsWith(pollPrefix)) {
      if (req.method !== 'GET' || replaced(req, '/api/auth/poll', res)) return;
      const signIn = signIns.get(decodeURIComponent(path.slice(pollPrefix.length)));
      if (!signIn) return send(res, 404, { error: 'Unknown sign-in' });
      return send(res, 200, signIn.status === 'complete' ? { status: 'complete', jwt: signIn.jwt } : { status: signIn.status });
    }
    if (replaced(req, path, res)) return;
    const route = `${req.method} ${path}`;
    if (route === 'POST /api/auth/initiate') {
      const state = randomBytes(12).toString('hex');
      signIns.set(state, { status: 'pending' });
      signInStates.push(state);
      return send(res, 200, { state, authUrl: `${account.url}/signin?state=${state}` });
    }
    const token = bearer(req);
    if (!token || !accountTokens.has(token)) return send(res, 401, { error: 'Invalid or expired token' });
    switch (route) {
      case 'POST /api/connect/create-account':
        sellers.set(token, 'pending');
        return send(res, 200, { status: 'pending', onboardingUrl: `${account.url}/onboarding` });
      case 'GET /api/connect/status':
        return send(res, 200, { status: sellers.get(token) ?? 'none' });
      case 'POST /api/connect/dashboard-link':
        if (!sellers.has(token)) return send(res, 400, { error: 'No seller account' });
        return send(res, 200, { dashboardUrl: `${account.url}/dashboard` });
      case 'POST /api/support/desk-link':
        return send(res, 200, { deskUrl: `${account.url}/desk?session=${randomBytes(6).toString('hex')}` });
      default:
        return send(res, 404, { error: 'Not found' });
    }
  };

  const marketplaceApi: RequestHandler = async (req, res) => {
    if (allowBrowser(req, res)) return;
    const url = new URL(req.url ?? '/', 'http://stand-in');
    const path = url.pathname;
    record(req, path);
    if (replaced(req, path, res)) return;
    const route = `${req.method} ${path}`;
    const token = bearer(req);
    if (route === 'POST /api/auth/external') {
      if (!token || !accountTokens.has(token)) return send(res, 401, { error: 'Invalid account token' });
      return send(res, 200, { token: issueMarketplaceToken(token) });
    }
    // Images load as plain images, without a token.
    const image = /^\/api\/listings\/([^/]+)\/(thumbnail|preview\/(\d+))$/.exec(path);
    if (image && req.method === 'GET') {
      const kept = listings.get(decodeURIComponent(image[1]));
      const bytes = image[2] === 'thumbnail' ? kept?.thumbnail : kept?.previews[Number(image[3])];
      if (!bytes) return send(res, 404, { error: 'Image not found' });
      res.writeHead(200, { 'Content-Type': 'image/png', 'Cache-Control': 'no-store' });
      return void res.end(bytes);
    }
    const held = token ? marketplaceTokens.get(token) : undefined;
    if (!held || held.exp <= Date.now() / 1000) return send(res, 401, { error: 'Invalid or expired marketplace token' });
    const owner = held.owner;
    if (route === 'GET /api/creators') {
      return send(res, 200, creators.get(owner) ?? { display_name: '' });
    }
    if (route === 'PATCH /api/creators') {
      if (req.headers['content-type'] !== 'application/json') return send(res, 415, { error: 'JSON expected' });
      const body = (await readBody(req)) as { display_name?: unknown } | null;
      const name = typeof body?.display_name === 'string' ? body.display_name.trim() : '';
      if (!name) return send(res, 400, { error: 'Handle must not be empty' });
      const creator = { display_name: name };
      creators.set(owner, creator);
      return send(res, 200, creator);
    }
    if (route === 'GET /api/listings/mine') {
      for (const id of inReview) {
        const kept = listings.get(id);
        if (kept?.owner === owner) reviewStep(kept);
      }
      return send(res, 200, { listings: [...listings.values()].filter((k) => k.owner === owner).map((k) => k.listing) });
    }
    if (route === 'POST /api/listings') {
      if (req.headers['content-type'] !== 'application/json') return send(res, 415, { error: 'JSON expected' });
      const body = (await readBody(req)) as Record<string, unknown> | null;
      const problem = listingProblem(body, true);
      if (problem) return send(res, 400, { error: problem });
      const kept = keep({ ...(body as Partial<StoredListing>), status: 'draft' }, owner);
      return send(res, 201, kept.listing);
    }
    const one = /^\/api\/listings\/([^/]+)(\/install|\/download)?$/.exec(path);
    if (!one) return send(res, 404, { error: 'Not found' });
    const id = decodeURIComponent(one[1]);
    const kept = listings.get(id);
    if (!kept) return send(res, 404, { error: 'Listing not found' });
    const action = `${req.method} ${one[2] ?? ''}`;
    if (action === 'POST /install') {
      if (kept.listing.status !== 'published' && kept.owner !== owner) return send(res, 403, { error: 'Listing is not published' });
      const installToken = randomBytes(12).toString('base64url');
      installTokens.set(installToken, id);
      kept.listing.install_count += 1;
      return send(res, 200, { token: installToken });
    }
    if (action === 'GET /download') {
      const given = url.searchParams.get('token') ?? '';
      if (installTokens.get(given) !== id) return send(res, 403, { error: 'Invalid or used install token' });
      installTokens.delete(given);
      if (!kept.bundle) return send(res, 200, {});
      const key = randomBytes(16).toString('hex');
      downloadKeys.set(key, { listingId: id, expires: Date.now() + 15 * 60 * 1000 });
      kept.listing.download_count += 1;
      return send(res, 200, { url: `${storage.url}/bundles/${key}?sig=${randomBytes(8).toString('hex')}` });
    }
    if (kept.owner !== owner) return send(res, 403, { error: 'Not your listing' });
    if (action === 'PATCH ') {
      if (req.headers['content-type'] !== 'application/json') return send(res, 415, { error: 'JSON expected' });
      const body = (await readBody(req)) as Record<string, unknown> | null;
      const problem = listingProblem(body, false);
      if (problem) return send(res, 400, { error: problem });
      Object.assign(kept.listing, body);
      if (body && 'status' in body) {
        if (body.status === 'pending_review') startReview(kept);
        else inReview.delete(id);
      }
      return send(res, 200, kept.listing);
    }
    if (action === 'DELETE ') {
      listings.delete(id);
      inReview.delete(id);
      return send(res, 200, { success: true });
    }
    return send(res, 404, { error: 'Not found' });
  };

  const startReview = (kept: Kept) => {
    kept.listing.status = 'pending_review';
    delete kept.listing.rejection_reason;
    inReview.add(kept.listing.id);
  };

  const reviewStep = (kept: Kept) => {
    const { listing } = kept;
    if (listing.status === 'pending_review') {
      listing.status = 'ai_reviewing';
      return;
    }
    const outcome = outcomes.get(listing.id) ?? { status: 'published' };
    listing.status = outcome.status;
    if (outcome.status === 'rejected' && outcome.reason) listing.rejection_reason = outcome.reason;
    inReview.delete(listing.id);
  };

  const heldListing = (id: string): Kept => {
    const found = listings.get(id);
    if (!found) throw new Error(`no listing ${id}`);
    return found;
  };

  const keep = (fields: Partial<StoredListing>, owner: string, files: Partial<Pick<Kept, 'bundle' | 'thumbnail' | 'previews'>> = {}): Kept => {
    const id = 'lst_' + randomBytes(6).toString('hex');
    const bundle = files.bundle ?? null;
    const previews = files.previews ?? [];
    const listing: StoredListing = {
      id,
      name: fields.name ?? 'Listing',
      description: fields.description ?? '',
      price_cents: fields.price_cents ?? 0,
      type: fields.type ?? 'profile',
      categories: fields.categories ?? [],
      tags: fields.tags ?? [],
      age_restricted: fields.age_restricted ?? false,
      status: fields.status ?? 'draft',
      ...(files.thumbnail ? { thumbnail_url: `/api/listings/${id}/thumbnail` } : {}),
      preview_urls: previews.map((_p, i) => `previews/${i}.png`),
      created_at: new Date().toISOString(),
      download_count: 0,
      install_count: 0,
      bundle_size_bytes: bundle?.length ?? 0,
    };
    const kept: Kept = { listing, owner, bundle, thumbnail: files.thumbnail ?? null, previews };
    listings.set(id, kept);
    return kept;
  };

  const account = await listen(accountApi);
  const marketplace = await listen(marketplaceApi);
  const secureMarketplace = options.secureMarketplace ? await listen(marketplaceApi, tls) : null;
  const storage = await listen(async (req, res) => {
    const url = new URL(req.url ?? '/', 'https://stand-in');
    downloads.push(`${req.method} ${url.pathname}`);
    if (replaced(req, url.pathname.replace(/^(\/bundles\/)[^/]+$/, '$1*'), res)) return;
    const match = /^\/bundles\/([0-9a-f]+)$/.exec(url.pathname);
    const grant = match ? downloadKeys.get(match[1]) : undefined;
    const kept = grant && grant.expires > Date.now() ? listings.get(grant.listingId) : undefined;
    if (req.method !== 'GET' || !kept?.bundle) {
      res.writeHead(403, { 'Content-Type': 'application/xml' });
      return void res.end('<Error><Code>AuthenticationFailed</Code></Error>');
    }
    res.writeHead(200, { 'Content-Type': 'application/zip', 'Content-Length': kept.bundle.length });
    res.end(kept.bundle);
  }, tls);

  const signInFor = (state: string): SignIn => {
    const signIn = signIns.get(state);
    if (!signIn) throw new Error(`no sign-in ${state}`);
    return signIn;
  };

  return {
    accountUrl: account.url,
    marketplaceUrl: marketplace.url,
    requests,
    authorizations,
    signIns: signInStates,
    complete(state, claims) {
      const jwt = issueToken(claims);
      Object.assign(signInFor(state), { status: 'complete', jwt });
      return jwt;
    },
    completeWithToken(state, jwt) {
      accountTokens.add(jwt);
      Object.assign(signInFor(state), { status: 'complete', jwt });
    },
    deny: (state) => void (signInFor(state).status = 'error'),
    expire: (state) => void (signInFor(state).status = 'expired'),
    issueToken,
    script: (route, answer, times = Infinity) => void scripted.set(route, { ...answer, left: times }),
    unscript: (route) => (route === undefined ? scripted.clear() : void scripted.delete(route)),
    setTokenLifetime: (seconds) => void (tokenLifetimeS = seconds),
    publishListing: (listing = {}) =>
      keep(
        { name: listing.name ?? 'Shared profile', type: listing.type ?? 'profile', status: listing.status ?? 'published' },
        listing.owner ?? issueToken({ sub: 'another creator' }),
        { bundle: listing.bundle ?? null, thumbnail: listing.thumbnail ?? null, previews: listing.previews ?? [] },
      ).listing,
    listing: (id) => listings.get(id)?.listing,
    submitForReview: (id) => startReview(heldListing(id)),
    planReview: (id, outcome) => void outcomes.set(id, outcome),
    setImages(id, images) {
      const held = heldListing(id);
      if (images.thumbnail) {
        held.thumbnail = images.thumbnail;
        held.listing.thumbnail_url = `/api/listings/${id}/thumbnail`;
      }
      if (images.previews) {
        held.previews = images.previews;
        held.listing.preview_urls = images.previews.map((_p, i) => `previews/${i}.png`);
      }
    },
    storageUrl: storage.url,
    secureMarketplaceUrl: secureMarketplace?.url ?? null,
    caFile: tls.certFile,
    spkiHash: tls.spkiHash,
    downloads,
    close: async () => {
      const servers = [account.server, marketplace.server, storage.server, ...(secureMarketplace ? [secureMarketplace.server] : [])];
      const closing = servers.map(
        (server) =>
          new Promise<void>((resolve) => {
            server.closeAllConnections();
            server.close(() => resolve());
          }),
      );
      await Promise.all(closing);
      tls.remove();
    },
  };
}
