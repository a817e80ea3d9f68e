// Every request the UI sends: its payload and the acknowledgement it gets back.
// The UI's link and the backend's server are both typed with this table, so a
// request added here is the one place both sides agree on.
import type {
  Button,
  CapturedWindow,
  CommandResult,
  ContentItem,
  ContentLists,
  ContentType,
  DraftAssets,
  IntegrationStatus,
  Page,
  PinnedOverride,
  Placement,
  Position,
  Profile,
  Repo,
  ScreensaverConfig,
  Size,
  VoiceMeeterInfo,
  WindowPreset,
} from './records';
import type { ConnectionRequestEvents } from './connections';
import type { MacroRequestEvents } from './macro';

/** What every acknowledgement may carry; the named result fields come on top. */
export interface CommandAck {
  success?: boolean;
  /** Present and non-empty when the request failed; shown to users unchanged. */
  error?: string;
  [field: string]: unknown;
}

/**
 * An acknowledgement: on success with every result field the request names, on
 * failure with none of them (and usually a readable `error`).
 */
export type Ack<Results extends object = object> =
  | ({ success: true; error?: undefined } & Results)
  | ({ success?: false; error?: string } & { [K in keyof Results]?: undefined });

/** The successful form of an acknowledgement. */
export type AckSuccess<A> = Extract<A, { success: true }>;

export type EmptyPayload = Record<string, never>;

/** A record's fields without its id, as forms send them (keeping its open index signature). */
export type RecordFields<R> = { [K in keyof R as K extends 'id' ? never : K]: R[K] };

export type ProfileForm = { name: string } & Partial<RecordFields<Profile>>;
export type PageForm = { profileId: string } & Partial<RecordFields<Page>>;
export type ButtonFields = Partial<RecordFields<Button>>;

// The connection requests of the integrations are declared in connections.ts,
// the macro recorder's in macro.ts.
export type RequestEvents = ConnectionRequestEvents & MacroRequestEvents & {
  'profile:list': { payload: EmptyPayload; ack: Ack<{ profiles: Profile[] }> };
  'profile:create': { payload: ProfileForm; ack: Ack<{ profile: Profile }> };
  'profile:update': { payload: { profileId: string } & Partial<RecordFields<Profile>>; ack: Ack<{ profile: Profile }> };
  'profile:delete': { payload: { profileId: string }; ack: Ack };
  'profile:reorder': { payload: { orderedIds: string[] }; ack: Ack<{ profiles: Profile[] }> };
  'profile:pinButton': {
    payload: {
      profileId: string;
      buttonId: string;
      sourcePageId?: string;
      sourcePlacementSize?: Size;
      sourcePlacementPosition?: Position;
    };
    ack: Ack<{ profile: Profile }>;
  };
  'profile:unpinButton': { payload: { profileId: string; buttonId: string }; ack: Ack<{ profile: Profile }> };

  'page:list': { payload: { profileId: string }; ack: Ack<{ pages: Page[] }> };
  'page:get': { payload: { pageId: string }; ack: Ack<{ page: Page }> };
  'page:create': { payload: PageForm; ack: Ack<{ page: Page }> };
  'page:update': { payload: { pageId: string } & Partial<RecordFields<Page>>; ack: Ack<{ page: Page }> };
  'page:delete': { payload: { pageId: string }; ack: Ack };
  'page:addButton': {
    payload: { pageId: string; button: Partial<Button>; position?: Position; size?: Size };
    ack: Ack<{ page: Page }>;
  };
  /**
   * `placementId` may also be the editor's "pinned-<button id>" of a pinned button:
   * its change lands in the page's override, and removing it unpins it from this page.
   */
  'page:updateButton': {
    payload: { pageId: string; placementId: string } & Partial<Pick<Placement, 'button' | 'position' | 'size'>>;
    ack: Ack<{ page: Page }>;
  };
  'page:removeButton': { payload: { pageId: string; placementId: string }; ack: Ack<{ page: Page }> };
  'page:unpinFromPage': { payload: { pageId: string; buttonId: string }; ack: Ack<{ page: Page }> };
  'page:setPinnedOverride': {
    payload: { pageId: string; buttonId: string; partialButton: PinnedOverride };
    ack: Ack<{ page: Page }>;
  };
  'page:resetPinnedOverride': { payload: { pageId: string; buttonId: string }; ack: Ack<{ page: Page }> };

  'button:list': { payload: { profileId?: string }; ack: Ack<{ buttons: Button[] }> };
  'button:create': { payload: ButtonFields; ack: Ack<{ button: Button }> };
  'button:update': { payload: { buttonId: string } & ButtonFields; ack: Ack<{ button: Button }> };
  'button:delete': { payload: { buttonId: string }; ack: Ack };

  'command:test': { payload: { action: string; actionConfig?: Record<string, unknown> }; ack: Ack<{ result: CommandResult }> };
  /**
   * A library button by id, or (the audio sliders' live preview) one of the two
   * audio actions with a configuration of its own. Other actions run only from a
   * saved button, so a page can never hand the backend a script to run.
   */
  'command:execute': {
    payload:
      | { buttonId: string; action?: undefined; actionConfig?: undefined }
      | { buttonId?: undefined; action: LivePreviewAction; actionConfig: Record<string, unknown> };
    ack: Ack<{ result: CommandResult }>;
  };

  /** Answered with the status map itself, not wrapped in an acknowledgement. */
  'integration:get-all-status': { payload: EmptyPayload; ack: Record<string, IntegrationStatus> };
  'integration:connect': { payload: { key: string; config?: unknown }; ack: Ack<{ state?: string; version?: string }> };
  'integration:disconnect': { payload: { key: string }; ack: Ack };

  'repos:list': { payload: EmptyPayload; ack: Ack<RepoList> };
  'repos:add': { payload: { label: string; path: string; githubSlug?: string }; ack: Ack<RepoList & { repo: Repo }> };
  'repos:remove': { payload: { id: string }; ack: Ack<RepoList> };
  'repos:set-active': { payload: { id: string }; ack: Ack<RepoList> };

  // The stream categories the live-platform forms choose from.
  'kick:categories:search': { payload: { query: string }; ack: Ack<{ categories: StreamCategory[] }> };
  'trovo:categories:search': { payload: { query: string }; ack: Ack<{ categories: StreamCategory[] }> };
  'youtube:categories:fetch': { payload: EmptyPayload; ack: Ack<{ categories: StreamCategory[] }> };

  'system:info': { payload: EmptyPayload; ack: Ack<{ hostname: string; platform: string; arch: string }> };
  'system:get-mic-state': { payload: EmptyPayload; ack: Ack<{ muted: boolean }> };
  'obs:get-scenes': { payload: EmptyPayload; ack: Ack<{ scenes: unknown[] }> };
  'obs:get-inputs': { payload: EmptyPayload; ack: Ack<{ inputs: unknown[] }> };
  'obs:get-profiles': { payload: EmptyPayload; ack: Ack<{ profiles: unknown[] }> };
  'obs:get-transitions': { payload: EmptyPayload; ack: Ack<{ transitions: unknown[] }> };
  'elite:set_journal_path': { payload: { journalPath: string }; ack: Ack<{ journalPath: string }> };

  // Installed content packs and the global screensaver settings.
  'content:list': {
    payload: { type?: ContentType; scope?: string; includeAll?: boolean };
    ack: Ack<{ data: ContentLists }>;
  };
  'content:delete': { payload: { type: ContentType; id: string }; ack: Ack };
  'content:delete-asset': {
    payload: { type: ContentType; packId: string; assetFilename: string };
    ack: Ack<{ item: ContentItem }>;
  };
  'content:install-local': {
    payload: InstallLocalPayload;
    ack: Ack<{ item: ContentItem }> | { success?: false; alreadyInstalled: true; existingName: string; error?: string };
  };
  'content:get-background-usage': { payload: { packId: string }; ack: Ack<{ pageCount: number }> };
  'screensaver:config:get': { payload: EmptyPayload; ack: Ack<{ config: ScreensaverConfig }> };
  'screensaver:config:update': { payload: ScreensaverConfig; ack: Ack<{ config: ScreensaverConfig }> };

  // A profile's marketplace images (data URLs), kept per profile id.
  'marketplace:save-draft-assets': {
    payload: { profileId: string } & DraftAssets;
    ack: Ack;
  };
  'marketplace:get-draft-assets': { payload: { profileId: string }; ack: Ack<DraftAssets> };

  // Bundles: a profile or a content pack as one file the marketplace keeps. Exporting,
  // replacing a listing's bundle and installing one may take long.
  'marketplace:export': { payload: { profileId: string }; ack: Ack<{ bundle: string; filename: string }> };
  'marketplace:update-bundle': {
    payload: { jwt: string; listingId: string; profileId: string };
    ack: Ack<{ listing: Record<string, unknown> }>;
  };
  /**
   * Downloads the bundle at `url` (HTTPS) and installs it. A bundle with Script buttons
   * is installed only with `scriptConsent`; without it the answer lists the scripts.
   */
  'marketplace:install-from-url': {
    payload: { url: string; scriptConsent: boolean; jwt: string };
    ack: Ack<InstalledBundle> | ScriptConsentNeeded | AlreadyInstalled;
  };

  // Requests whose acknowledgement may take long; their screens fill in the rest.
  'marketplace:export-content': {
    payload: { contentType: string; contentId: string };
    ack: Ack<{ bundleBase64: string; filename: string }>;
  };
  'marketplace:upload-to-listing': {
    payload: {
      listingId: string;
      bundleBase64: string;
      filename: string;
      thumbnailBase64: string | null;
      thumbnailFilename: string;
      previewsBase64: unknown[];
      token: string;
    };
    ack: Ack<{ result: Record<string, unknown> }>;
  };
  'marketplace:update-listing-media': {
    payload: {
      listingId: string;
      token: string;
      thumbnailBase64: string | null;
      thumbnailFilename: string;
      previewsKeep: unknown[];
      previewsDirty: boolean;
      previewsBase64: unknown[];
    };
    ack: Ack<{ result: Record<string, unknown> }>;
  };
  // The VoiceMeeter edition whose buses the action form names.
  'voicemeeter:info': { payload: EmptyPayload; ack: Ack<VoiceMeeterInfo> };
  // Window presets: the arrangements a button applies, captured and edited on their own screen.
  'window:list-presets': { payload: EmptyPayload; ack: Ack<{ presets: WindowPreset[] }> };
  'window:create-preset': { payload: { name: string }; ack: Ack<{ preset: WindowPreset }> };
  'window:get-monitors': { payload: EmptyPayload; ack: Ack<{ monitors: MonitorInfo[] }> };
  /** `enabled`: every tab of a browser window is captured, not only its active one. */
  'window:chrome-cdp-status': { payload: EmptyPayload; ack: Ack<{ enabled: boolean }> };
  /** The windows on the desktop now; nothing is stored. */
  'window:capture-now': { payload: EmptyPayload; ack: Ack<{ snapshot: CapturedWindow[] }> };
  /** A new snapshot or a new name; the stored preset comes back. */
  'window:save-preset': {
    payload: { id: string; snapshot: CapturedWindow[]; name?: never } | { id: string; name: string; snapshot?: never };
    ack: Ack<{ preset: WindowPreset }>;
  };
  'window:apply-preset': {
    payload: { id: string };
    ack: Ack<{ applied: number; missed: MissedWindow[] }>;
  };
  'window:delete-preset': { payload: { id: string }; ack: Ack };
};

/** One monitor of the desktop, in the order a captured window's `monitorIndex` counts. */
export interface MonitorInfo {
  isPrimary?: boolean;
  [key: string]: unknown;
}

/** A window of a preset that applying could not place. */
export interface MissedWindow {
  processName: string;
  title: string;
}

/** One file of a content pack: its name and the standard base64 of its bytes. */
export interface ContentFile {
  filename: string;
  fileBase64: string;
}

/**
 * The most one "content:install-local" may bring, in bytes of the files themselves
 * (150 MiB): a background's or screensaver's one file, an icon pack's files together.
 */
export const MAX_CONTENT_UPLOAD_BYTES = 150 * 1024 * 1024;

/** File types each kind of content takes, by extension. */
export const CONTENT_UPLOAD_EXTENSIONS: Readonly<Record<ContentType, readonly string[]>> = {
  iconpacks: ['png', 'jpg', 'jpeg', 'webp', 'gif', 'svg'],
  backgrounds: ['gif', 'png', 'jpg', 'jpeg', 'webp'],
  screensavers: ['gif', 'png', 'jpg', 'jpeg', 'webp', 'mp4'],
};

export interface InstallLocalPayload {
  type: ContentType;
  filename?: string;
  fileBase64?: string;
  files?: ContentFile[];
  displayName?: string;
  scope?: string;
  tags?: string[];
  packId?: string;
}

/** What an installed bundle became: a new profile, or a content pack (`profileId` null). */
export interface InstalledBundle {
  profileId: string | null;
  /** The name of what was installed: the new profile's, or the pack's. */
  profileName: string;
  contentType?: ContentType;
  item?: ContentItem;
}

/** A Script button of a bundle, as the consent dialog shows it. */
export interface BundleScript {
  buttonName: string;
  script: string;
}

export const SCRIPT_CONSENT_REQUIRED = 'SCRIPT_CONSENT_REQUIRED';

/** The install was held back: the bundle has Script buttons and came without consent. */
export interface ScriptConsentNeeded {
  success?: false;
  error: typeof SCRIPT_CONSENT_REQUIRED;
  scripts: BundleScript[];
}

/** The bundle's content pack is installed already; nothing was written. */
export interface AlreadyInstalled {
  success?: false;
  error: string;
  alreadyInstalled: true;
  existingName: string;
}

/** A stream category of a live platform; YouTube's come without a thumbnail. */
export interface StreamCategory {
  id: string;
  name: string;
  /** An image address. */
  thumbnail?: string;
}

export interface RepoList {
  repos: Repo[];
  activeRepoId: string | null;
}

/** The actions that "command:execute" carries out from a configuration alone. */
export type LivePreviewAction = 'set_audio_level' | 'voicemeeter_action';

export type RequestName = keyof RequestEvents;
export type RequestPayload<E extends RequestName> = RequestEvents[E]['payload'];
export type RequestAck<E extends RequestName> = RequestEvents[E]['ack'];

/** The declared field names of a payload, without its open index signature. */
export type KnownFields<P> = keyof {
  [K in keyof P as string extends K ? never : number extends K ? never : K]: P[K];
};

/**
 * A payload as it reaches the backend: the declared field names, each of them
 * possibly missing or of any type until checked.
 */
export type Incoming<P> = { readonly [K in KnownFields<P>]?: unknown };
