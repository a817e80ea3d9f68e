// marketplace:* requests: the images a profile keeps for a later publication, and the
// requests about a listing, which need the marketplace: this backend reaches no outside
// service, so they fail the way the real backend fails while the marketplace cannot be
// reached, once their listing id has been checked.

import type { DraftAssets } from "../../../protocol";
import { MAX_LISTING_ID_LENGTH, isListingId } from "../../../schemas";
import { DraftAssetStore, MAX_DRAFT_PREVIEWS, draftImageProblem } from "../draft_assets";
import { RecordStore } from "../record_store";
import { Records } from "../records";
import { RequestError, RequestHandlers, requireText } from "../request_kit";
import { findProfile } from "./lookups";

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

export function marketplaceHandlers(store: RecordStore, drafts: DraftAssetStore): RequestHandlers {
  return {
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
