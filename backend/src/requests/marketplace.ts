// marketplace:save-draft-assets and marketplace:get-draft-assets: the images a profile
// keeps for a later publication. Nothing here reaches the marketplace itself.

import type { DraftAssets } from "../../../protocol";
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

export function marketplaceHandlers(store: RecordStore, drafts: DraftAssetStore): RequestHandlers {
  return {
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
