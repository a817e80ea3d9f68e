// The UI's one access point to the maker's marketplace: it signs in there with the
// account token, keeps listings over HTTPS, and leaves every step that moves files
// (exporting, uploading, downloading and installing bundles) to the backend.
import { SCRIPT_CONSENT_REQUIRED, type DraftAssets, type RequestName } from '../../../protocol';
import { encodeBase64 } from '../base64';
import { MARKETPLACE_SERVICE_URL } from '../buildSettings';
import { decodeTokenPayload } from '../records/Account';
import { requestTimeout } from '../link/BackendLink';
import { settingsStore, type SettingsStore } from '../stores/SettingsStore';
import { defaultChannel, errorText, requestOk, type CommandAck, type CommandChannel } from './backendChannel';
import type { InstallResult, ListingInstaller, ProfileScript } from './listingInstaller';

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

export type ListingStatus = 'draft' | 'pending_review' | 'ai_reviewing' | 'needs_human' | 'published' | 'rejected';

/** A listing as the marketplace returns it; the names are the service's. */
export interface MarketplaceListing {
  id: string;
  name: string;
  description: string;
  price_cents: number;
  type: string;
  categories: string[];
  tags: string[];
  age_restricted: boolean;
  status: ListingStatus | string;
  thumbnail_url?: string;
  preview_urls: string[];
  rejection_reason?: string;
  created_at: string;
  download_count: number;
  install_count: number;
  bundle_size_bytes: number;
  [field: string]: unknown;
}

/** A picked image file: a name, a media type and its bytes. */
export interface PickedFile {
  name?: string;
  type?: string;
  arrayBuffer(): Promise<ArrayBuffer>;
}

export interface EncodedFile {
  base64: string;
  filename: string;
}

/** Content type keys to the listing type the service takes; other keys go unchanged. */
export const LISTING_TYPES: Readonly<Record<string, string>> = Object.freeze({
  iconpacks: 'iconpack',
  backgrounds: 'background',
  screensavers: 'screensaver',
  profile: 'profile',
});

export function listingType(contentType: string): string {
  return Object.hasOwn(LISTING_TYPES, contentType) ? LISTING_TYPES[contentType] : contentType;
}

/** Renew a token this many seconds before it expires. */
export const TOKEN_RENEW_MARGIN_S = 300;
export const MAX_PREVIEWS = 5;

export const SIGN_IN_TO_PUBLISH = 'You must be signed in to publish. Go to Settings > Account.';
export const SESSION_EXPIRED = 'Session expired. Please sign out and sign back in.';
export const DOWNLOAD_URL_UNAVAILABLE = 'Download URL unavailable — the bundle may not be ready yet';

/** The progress texts of an install, in their order. */
export const INSTALL_STEPS = [
  'Authenticating with marketplace',
  'Requesting install token',
  'Getting download URL',
  'Downloading and installing',
] as const;

export interface NewListing {
  name: string;
  description: string;
  priceCents?: number;
  categories?: string[];
  tags?: string[];
  ageRestricted?: boolean;
}

export interface ContentPackListing {
  name: string;
  description?: string;
  priceCents?: number;
  categories?: string[];
  tags?: string[];
  thumbnailFile: PickedFile;
  previewFiles?: PickedFile[];
}

export interface MarketplaceClientDeps {
  settings?: Pick<SettingsStore, 'getSetting'>;
  marketplaceUrl?: string;
  /** Defaults to the page's fetch, looked up at each call. */
  fetch?: typeof fetch;
  /** Milliseconds since the epoch. */
  now?: () => number;
}

interface Answer {
  ok: boolean;
  status: number;
  body: Record<string, unknown>;
}

type Json = Record<string, unknown>;

const noDraft = (): DraftAssets => ({ thumbnailDataUrl: null, previewDataUrls: [] });

function textField(body: Json, field: string): string | null {
  const value = body[field];
  return typeof value === 'string' && value !== '' ? value : null;
}

async function base64OfFile(file: PickedFile): Promise<string> {
  return encodeBase64(new Uint8Array(await file.arrayBuffer()));
}

// The first five previews, one after another in their order; a nameless one is "preview.png".
async function encodePreviews(files: readonly PickedFile[]): Promise<EncodedFile[]> {
  const encoded: EncodedFile[] = [];
  for (const file of files.slice(0, MAX_PREVIEWS)) {
    encoded.push({ base64: await base64OfFile(file), filename: file.name || 'preview.png' });
  }
  return encoded;
}

// The `exp` claim of a token: a number, undefined when the payload has none, null when unreadable.
function tokenExpiry(token: string): number | undefined | null {
  const payload = decodeTokenPayload(token);
  if (!payload) return null;
  return typeof payload.exp === 'number' && Number.isFinite(payload.exp) ? payload.exp : undefined;
}

function asScripts(value: unknown): ProfileScript[] {
  if (!Array.isArray(value)) return [];
  return value
    .filter((s): s is Json => !!s && typeof s === 'object')
    .map((s) => ({
      ...(typeof s.buttonName === 'string' ? { buttonName: s.buttonName } : {}),
      ...(typeof s.script === 'string' ? { script: s.script } : {}),
    }));
}

export class MarketplaceClient implements ListingInstaller {
  private _marketplaceToken: string | null = null;
  private readonly settings: Pick<SettingsStore, 'getSetting'>;
  private readonly baseUrl: string;
  private readonly fetchImpl?: typeof fetch;
  private readonly now: () => number;

  constructor(
    private readonly channel: CommandChannel = defaultChannel,
    deps: MarketplaceClientDeps = {},
  ) {
    this.settings = deps.settings ?? settingsStore;
    this.baseUrl = deps.marketplaceUrl ?? MARKETPLACE_SERVICE_URL;
    this.fetchImpl = deps.fetch;
    this.now = deps.now ?? Date.now;
  }

  // ---- the marketplace token ----

  /** Signs in to the marketplace with the account token and caches the marketplace token. */
  async authenticate(): Promise<Json> {
    const jwt = this.accountToken();
    if (!jwt) throw new Error(SIGN_IN_TO_PUBLISH);
    const answer = await this.request('POST', '/api/auth/external', jwt);
    if (!answer.ok) {
      if (answer.status === 401) throw new Error(SESSION_EXPIRED);
      throw new Error(textField(answer.body, 'error') ?? 'Failed to authenticate with marketplace');
    }
    const token = textField(answer.body, 'token');
    if (!token) throw new Error('Failed to authenticate with marketplace');
    this._marketplaceToken = token;
    return answer.body;
  }

  /** A marketplace token that is not about to expire, signing in when there is none. */
  async getToken(): Promise<string> {
    const cached = this._marketplaceToken;
    if (cached !== null) {
      const exp = tokenExpiry(cached);
      if (exp === null || (exp !== undefined && this.now() / 1000 > exp - TOKEN_RENEW_MARGIN_S)) {
        if (this._marketplaceToken === cached) this._marketplaceToken = null;
      }
    }
    if (this._marketplaceToken === null) await this.authenticate();
    if (this._marketplaceToken === null) throw new Error('Failed to authenticate with marketplace');
    return this._marketplaceToken;
  }

  clearToken(): void {
    this._marketplaceToken = null;
  }

  // ---- listings ----

  async getMyListings(): Promise<{ listings: MarketplaceListing[] } & Json> {
    let token: string;
    try {
      token = await this.getToken();
    } catch (err) {
      console.error('[MyListings] Auth failed:', err);
      throw new Error('Auth failed: ' + errorText(err, 'unknown error'), { cause: err });
    }
    let answer = await this.request('GET', '/api/listings/mine', token);
    if (answer.status === 401) {
      this.clearToken();
      try {
        token = await this.getToken();
        answer = await this.request('GET', '/api/listings/mine', token);
      } catch (err) {
        throw new Error('Auth failed on retry: ' + errorText(err, 'unknown error'), { cause: err });
      }
    }
    if (!answer.ok) {
      const message = textField(answer.body, 'error') ?? `HTTP ${answer.status}`;
      console.error('[MyListings] Fetch failed:', message, answer.body);
      throw new Error('Listings fetch failed: ' + message);
    }
    return answer.body as { listings: MarketplaceListing[] } & Json;
  }

  /** A new listing of type "profile". */
  async createListing(listing: NewListing): Promise<MarketplaceListing> {
    return this.postListing('profile', listing, 'Failed to create listing');
  }

  private async postListing(type: string, listing: NewListing, fallback: string): Promise<MarketplaceListing> {
    const token = await this.getToken();
    const answer = await this.request('POST', '/api/listings', token, {
      name: listing.name,
      description: listing.description,
      price_cents: listing.priceCents ?? 0,
      type,
      categories: listing.categories ?? [],
      tags: listing.tags ?? [],
      age_restricted: listing.ageRestricted ?? false,
    });
    if (!answer.ok) throw new Error(textField(answer.body, 'error') ?? fallback);
    return answer.body as MarketplaceListing;
  }

  async updateListing(listingId: string, changes: Json): Promise<MarketplaceListing> {
    const token = await this.getToken();
    const answer = await this.request('PATCH', this.listingPath(listingId), token, changes);
    if (!answer.ok) throw new Error(textField(answer.body, 'error') ?? 'Failed to update listing');
    return answer.body as MarketplaceListing;
  }

  async deleteListing(listingId: string): Promise<Json> {
    const token = await this.getToken();
    const answer = await this.request('DELETE', this.listingPath(listingId), token);
    if (!answer.ok) throw new Error(textField(answer.body, 'error') ?? 'Failed to delete listing');
    return answer.body;
  }

  // ---- bundles ----

  async exportProfile(profileId: string): Promise<{ bundle: string; filename: string }> {
    const ack = await this.backend('marketplace:export', { profileId }, 'Failed to export profile');
    return { bundle: ack.bundle, filename: ack.filename };
  }

  async uploadToListing(
    listingId: string,
    bundleBase64: string,
    filename: string,
    thumbnailFile: PickedFile,
    previewFiles: readonly PickedFile[] = [],
  ): Promise<MarketplaceListing> {
    const token = await this.getToken();
    const thumbnailBase64 = await base64OfFile(thumbnailFile);
    const previewsBase64 = await encodePreviews(previewFiles);
    const ack = await this.backend(
      'marketplace:upload-to-listing',
      {
        listingId,
        bundleBase64,
        filename,
        thumbnailBase64,
        thumbnailFilename: thumbnailFile.name || 'thumbnail.png',
        previewsBase64,
        token,
      },
      'Failed to upload bundle',
    );
    return ack.result as MarketplaceListing;
  }

  /** Exports a profile, lists it and uploads its bundle and images, in one call. */
  async publish(
    profileId: string,
    options: Omit<NewListing, 'ageRestricted'> & { thumbnailFile: PickedFile; previewFiles?: PickedFile[] },
  ): Promise<MarketplaceListing> {
    await this.authenticate();
    const { bundle, filename } = await this.exportProfile(profileId);
    const listing = await this.createListing({ ...options, ageRestricted: false });
    return this.uploadToListing(listing.id, bundle, filename, options.thumbnailFile, options.previewFiles ?? []);
  }

  async publishContentPack({
    contentType,
    contentItem,
    listingData,
    onStatus,
  }: {
    contentType: string;
    contentItem: { id: string };
    listingData: ContentPackListing;
    onStatus?: (text: string) => void;
  }): Promise<MarketplaceListing> {
    onStatus?.('Building bundle...');
    const built = await this.backend(
      'marketplace:export-content',
      { contentType, contentId: contentItem.id },
      'Failed to build content bundle',
    );
    onStatus?.('Creating listing...');
    const listing = await this.postListing(
      listingType(contentType),
      { ...listingData, description: listingData.description ?? '', ageRestricted: false },
      'Failed to create listing',
    );
    const previews = listingData.previewFiles ?? [];
    const count = Math.min(previews.length, MAX_PREVIEWS);
    onStatus?.(`Uploading bundle, thumbnail${count > 0 ? ` & ${count} preview${count > 1 ? 's' : ''}` : ''}...`);
    return this.uploadToListing(listing.id, built.bundleBase64, built.filename, listingData.thumbnailFile, previews);
  }

  /** The backend exports the local profile again and replaces the listing's bundle. */
  async updateListingBundle(listingId: string, profileId: string): Promise<Json> {
    const jwt = this.accountToken();
    if (!jwt) throw new Error('Sign in first');
    const ack = await this.backend('marketplace:update-bundle', { jwt, listingId, profileId }, 'Bundle update failed');
    return ack.listing;
  }

  async updateListingMedia(
    listingId: string,
    {
      thumbnailFile,
      previewsKeep = [],
      previewFiles = [],
      previewsDirty = false,
    }: { thumbnailFile?: PickedFile | null; previewsKeep?: string[]; previewFiles?: PickedFile[]; previewsDirty?: boolean },
  ): Promise<MarketplaceListing> {
    if (!thumbnailFile && !previewsDirty) throw new Error('Nothing to update');
    const token = await this.getToken();
    const ack = await this.backend(
      'marketplace:update-listing-media',
      {
        listingId,
        token,
        thumbnailBase64: thumbnailFile ? await base64OfFile(thumbnailFile) : null,
        thumbnailFilename: thumbnailFile?.name || 'thumbnail.png',
        previewsKeep,
        previewsDirty,
        previewsBase64: await encodePreviews(previewFiles),
      },
      'Media update failed',
    );
    return ack.result as MarketplaceListing;
  }

  // ---- installing ----

  /**
   * Installs a listing: an install token, the bundle's address, then the backend
   * downloads and installs it. A bundle with scripts comes back as the consent outcome.
   */
  async installListing(listingId: string, scriptConsent = false, onStatus?: (text: string) => void): Promise<InstallResult> {
    const [authenticating, requesting, locating, installing] = INSTALL_STEPS;
    onStatus?.(authenticating);
    const token = await this.getToken();

    onStatus?.(requesting);
    const granted = await this.request('POST', `${this.listingPath(listingId)}/install`, token);
    if (!granted.ok) throw new Error(textField(granted.body, 'error') ?? 'Failed to get install token');
    const installToken = typeof granted.body.token === 'string' ? granted.body.token : '';

    onStatus?.(locating);
    const located = await this.request(
      'GET',
      `${this.listingPath(listingId)}/download?token=${encodeURIComponent(installToken)}`,
      token,
    );
    if (!located.ok) throw new Error(textField(located.body, 'error') ?? 'Failed to get download URL');
    const url = located.body.url;
    if (typeof url !== 'string') throw new Error(DOWNLOAD_URL_UNAVAILABLE);

    onStatus?.(installing);
    const jwt = this.accountToken() ?? '';
    try {
      return await this.installFromUrl(url, scriptConsent, jwt);
    } catch (err) {
      if (err instanceof Error && err.message === SCRIPT_CONSENT_REQUIRED) {
        const ack = (err as { response?: CommandAck }).response;
        return { consentRequired: true, scripts: asScripts(ack?.scripts), sasUrl: url, jwt };
      }
      throw err;
    }
  }

  /** Installs a bundle the user agreed to despite its scripts. */
  async installWithConsent(url: string, jwt: string): Promise<InstallResult> {
    return this.installFromUrl(url, true, jwt);
  }

  private async installFromUrl(url: string, scriptConsent: boolean, jwt: string): Promise<InstallResult & { profileId: string | null }> {
    const ack = await this.backend('marketplace:install-from-url', { url, scriptConsent, jwt }, 'Install failed');
    return { profileId: ack.profileId, profileName: ack.profileName };
  }

  // ---- a profile's saved marketplace images ----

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

  // ---- plumbing ----

  private accountToken(): string | null {
    const token = this.settings.getSetting('accountJwt');
    return typeof token === 'string' && token !== '' ? token : null;
  }

  // Listing ids go into addresses percent-encoded, whatever they hold.
  private listingPath(listingId: string): string {
    return '/api/listings/' + encodeURIComponent(listingId);
  }

  // A backend request with its own time-out from the link's table.
  private backend<E extends RequestName>(
    event: E,
    payload: Parameters<typeof requestOk<E>>[2],
    fallback: string,
  ): ReturnType<typeof requestOk<E>> {
    return requestOk(this.channel, event, payload, fallback, requestTimeout(event));
  }

  // A failing answer is read as a JSON object; a body that is not one counts as empty.
  // Network failures pass through with the platform's message.
  private async request(method: string, path: string, bearer: string, json?: unknown): Promise<Answer> {
    const headers: Record<string, string> = { Authorization: 'Bearer ' + bearer };
    if (json !== undefined) headers['Content-Type'] = 'application/json';
    const init: RequestInit = { method, headers, body: json === undefined ? undefined : JSON.stringify(json) };
    const url = this.baseUrl + path;
    const res = await (this.fetchImpl ? this.fetchImpl(url, init) : globalThis.fetch(url, init));
    let body: Json = {};
    try {
      const parsed: unknown = await res.json();
      if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) body = parsed as Json;
    } catch {
      // not JSON: stays empty
    }
    return { ok: res.ok, status: res.status, body };
  }
}

export const marketplaceClient = new MarketplaceClient();

/** The client as the root loads it on first use: its only member is the client. */
export const marketplaceClientModule: { readonly default: MarketplaceClient } = Object.freeze({ default: marketplaceClient });
