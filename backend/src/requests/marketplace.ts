// marketplace:* requests: the images a profile keeps for a later publication; bundles of
// profiles and content packs, exported and installed from the address the marketplace
// hands out; and the requests that send to the marketplace itself: this backend reaches
// no outside service on its own, so those fail the way the real backend fails while the
// marketplace cannot be reached, once their fields have been checked.

import { SCRIPT_CONSENT_REQUIRED, type DraftAssets } from "../../../protocol";
import { MAX_LISTING_ID_LENGTH, isListingId } from "../../../schemas";
import { bundleUrl, downloadBundle } from "../bundle_download";
import { exportPackBundle, exportProfileBundle, installPackBundle, openBundle } from "../bundles";
import { ContentLibrary } from "../content_library";
import { DraftAssetStore, MAX_DRAFT_PREVIEWS, draftImageProblem } from "../draft_assets";
import { installProfile, profileScripts } from "../profile_bundle";
import { RecordStore } from "../record_store";
import { Records } from "../records";
import { RequestError, RequestHandlers, requireText } from "../request_kit";
import { findProfile } from "./lookups";

// A bundle held back for the user's consent to its scripts, by download address: the
// consent installs the bundle whose scripts were shown, not a later download.
// A profile bundle is small; one that is not is downloaded again rather than held.
const CONSENT_WAIT_MS = 10 * 60 * 1000;
const MAX_WAITING_BUNDLES = 4;
const MAX_WAITING_BUNDLE_BYTES = 32 * 1024 * 1024;

export class BundlesAwaitingConsent {
  private readonly waiting = new Map<string, { file: Buffer; until: number }>();

  constructor(private readonly now: () => number = Date.now) {}

  keep(url: string, file: Buffer): void {
    this.waiting.delete(url);
    if (file.length > MAX_WAITING_BUNDLE_BYTES) return;
    this.waiting.set(url, { file, until: this.now() + CONSENT_WAIT_MS });
    while (this.waiting.size > MAX_WAITING_BUNDLES) this.waiting.delete(this.waiting.keys().next().value!);
  }

  take(url: string): Buffer | null {
    const kept = this.waiting.get(url);
    this.waiting.delete(url);
    return kept && kept.until > this.now() ? kept.file : null;
  }
}

function imageDataUrl(value: unknown, what: string): string {
  if (typeof value !== "string" || !/^data:image\/[\w.+-]+(;[\w=.+-]+)*;base64,[A-Za-z0-9+/=]*$/.test(value)) {
    throw new RequestError(`${what} must be an image data URL`);
  }
  const problem = draftImageProblem(value, what);
  if (problem) throw new RequestError(problem);
  return value;
}

function checkedDraft(payload: { readonly thumbnailDataUrl?: unknown; readonly previewDataUrls?: unknown }): DraftAssets {
  const thumbnail = payload.thumbnailDataUrl;
  const previews = payload.previewDataUrls ?? [];
  if (!Array.isArray(previews)) throw new RequestError("previewDataUrls must be a list");
  if (previews.length > MAX_DRAFT_PREVIEWS) throw new RequestError(`At most ${MAX_DRAFT_PREVIEWS} preview images can be kept`);
  return {
    thumbnailDataUrl: thumbnail === undefined || thumbnail === null ? null : imageDataUrl(thumbnail, "The thumbnail"),
    previewDataUrls: previews.map((p, i) => imageDataUrl(p, `Preview image ${i + 1}`)),
  };
}

// A listing id is shown back in no answer, so one of any length is refused without harm.
function requireListingId(value: unknown): string {
  if (value === undefined || value === null || value === "") throw new RequestError("A listing id is required");
  if (!isListingId(value)) {
    throw new RequestError(`The listing id must be at most ${MAX_LISTING_ID_LENGTH} letters, digits, "-" and "_"`);
  }
  return value;
}

const MARKETPLACE_UNREACHABLE = "Could not reach the marketplace: this backend reaches no outside service";

export interface MarketplaceDeps {
  download?: typeof downloadBundle;
  awaitingConsent?: BundlesAwaitingConsent;
}

export function marketplaceHandlers(
  store: RecordStore,
  drafts: DraftAssetStore,
  library: ContentLibrary,
  { download = downloadBundle, awaitingConsent = new BundlesAwaitingConsent() }: MarketplaceDeps = {},
): RequestHandlers {
  return {
    "marketplace:export": async (payload) => {
      const profileId = requireText(payload, "profileId", "Profile id");
      const { file, filename } = await exportProfileBundle(store.data, profileId);
      return { success: true, bundle: file.toString("base64"), filename };
    },

    "marketplace:export-content": async (payload) => {
      const { file, filename } = await exportPackBundle(library, payload.contentType, payload.contentId);
      return { success: true, bundleBase64: file.toString("base64"), filename };
    },

    "marketplace:update-bundle": (payload) => {
      requireListingId(payload.listingId);
      findProfile(store.data as Records, requireText(payload, "profileId", "Profile id"));
      throw new RequestError(MARKETPLACE_UNREACHABLE);
    },

    // The account token is not sent on: the download address carries its own grant.
    "marketplace:install-from-url": async (payload, ctx) => {
      const url = bundleUrl(payload.url);
      if (payload.scriptConsent !== undefined && typeof payload.scriptConsent !== "boolean") {
        throw new RequestError("scriptConsent must be true or false");
      }
      const consent = payload.scriptConsent === true;
      const file = (consent ? awaitingConsent.take(url.href) : null) ?? (await download(url));
      const bundle = await openBundle(file);
      if (bundle.kind === "profile") {
        const scripts = profileScripts(bundle.content);
        if (scripts.length > 0 && !consent) {
          awaitingConsent.keep(url.href, file);
          return { success: false, error: SCRIPT_CONSENT_REQUIRED, scripts };
        }
        const { profile, pages, buttons } = await store.transact((records) => installProfile(records, bundle.content));
        for (const button of buttons) ctx.push("button:created", { button });
        for (const page of pages) ctx.push("page:created", { page });
        ctx.push("profile:created", { profile });
        return { success: true, profileId: profile.id, profileName: profile.name };
      }
      let outcome: Awaited<ReturnType<typeof installPackBundle>>;
      try {
        outcome = await installPackBundle(library, bundle);
      } catch (err) {
        throw new RequestError(`Could not install the content pack: ${(err as Error).message}`);
      }
      if ("installed" in outcome) {
        return { success: true, profileId: null, profileName: outcome.installed.name, contentType: bundle.kind, item: outcome.installed };
      }
      const existingName = outcome.existing?.name ?? bundle.name;
      return { success: false, error: `"${existingName}" is already installed`, alreadyInstalled: true, existingName };
    },

    "marketplace:upload-to-listing": (payload) => {
      requireListingId(payload.listingId);
      throw new RequestError(MARKETPLACE_UNREACHABLE);
    },

    "marketplace:update-listing-media": (payload) => {
      requireListingId(payload.listingId);
      throw new RequestError(MARKETPLACE_UNREACHABLE);
    },

    "marketplace:save-draft-assets": async (payload) => {
      const profileId = requireText(payload, "profileId", "Profile id");
      const draft = checkedDraft(payload);
      findProfile(store.data as Records, profileId);
      try {
        await drafts.write(profileId, draft, () => store.data.profiles.some((p) => p.id === profileId));
      } catch (err) {
        if (err instanceof RequestError) throw err;
        throw new RequestError(`Could not save the images: ${(err as Error).message}`);
      }
      return { success: true };
    },

    "marketplace:get-draft-assets": async (payload) => {
      const profileId = requireText(payload, "profileId", "Profile id");
      findProfile(store.data as Records, profileId);
      return { success: true, ...(await drafts.read(profileId)) };
    },
  };
}
