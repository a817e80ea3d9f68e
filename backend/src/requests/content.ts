// content:* requests: the installed content packs by type, packs the user uploads (or files
// added to one), removing a pack or one of its files, how many pages show a background pack;
// and the global screensaver settings.

import type { IdleTimeoutMinutes, ScreensaverConfig } from "../../../protocol";
import { ContentLibrary, CONTENT_TYPES, isContentType, isPlainName } from "../content_library";
import { contentUpload, installUpload } from "../content_uploads";
import { RecordStore } from "../record_store";
import { isObject } from "../records";
import { RequestError, RequestHandlers, requireText } from "../request_kit";

// "http://<host>/content/backgrounds/<id>/<file>" or "backgrounds/<id>/<file>" -> "<id>".
const BACKGROUND_PATH = /^(?:https?:\/\/[^/]+\/content\/)?\/?backgrounds\/([^/]+)\//i;

/** The background pack a page shows, or null. */
export function backgroundPackOf(background: unknown): string | null {
  if (!isObject(background) || background.type !== "url" || typeof background.value !== "string") return null;
  return BACKGROUND_PATH.exec(background.value)?.[1] ?? null;
}

const IDLE_MINUTES: readonly IdleTimeoutMinutes[] = [null, 1, 2, 5, 10];

function screensaverConfig(payload: Record<string, unknown>): ScreensaverConfig {
  const idle = payload.idleTimeoutMinutes;
  if (!IDLE_MINUTES.includes(idle as IdleTimeoutMinutes)) throw new RequestError("idleTimeoutMinutes must be null, 1, 2, 5 or 10");
  const asset = payload.screensaverAssetId;
  if (asset !== null && (typeof asset !== "string" || !isPlainName(asset))) throw new RequestError("screensaverAssetId must be a pack id or null");
  return { idleTimeoutMinutes: idle as IdleTimeoutMinutes, screensaverAssetId: asset };
}

export function contentHandlers(library: ContentLibrary, store: RecordStore): RequestHandlers {
  const contentType = (value: unknown) => {
    if (!isContentType(value)) throw new RequestError(`Unknown content type; use one of ${CONTENT_TYPES.join(", ")}`);
    return value;
  };
  return {
    "content:list": (payload) => {
      const types = payload.type === undefined ? CONTENT_TYPES : [contentType(payload.type)];
      return { success: true, data: Object.fromEntries(types.map((t) => [t, library.list(t)])) };
    },

    // A pack that holds the very same files already is named instead of installed twice.
    "content:install-local": async (payload) => {
      const outcome = await installUpload(library, await contentUpload(payload));
      if ("installed" in outcome) return { success: true, item: outcome.installed };
      const { existingName } = outcome;
      return { alreadyInstalled: true, existingName, error: `Already installed as "${existingName}"` };
    },

    // Pages that show a removed background keep their reference; the canvas falls back to the page colour.
    "content:delete": async (payload) => {
      const type = contentType(payload.type);
      const id = requireText(payload, "id", "Pack id");
      if (!isPlainName(id) || !(await library.removePack(type, id))) throw new RequestError("Content pack not found");
      // A removed screensaver is no longer the one shown.
      if (type === "screensavers" && store.data.screensaver.screensaverAssetId === id) {
        await store.transact((records) => {
          records.screensaver = { ...records.screensaver, screensaverAssetId: null };
        });
      }
      return { success: true };
    },

    "content:delete-asset": async (payload) => {
      const type = contentType(payload.type);
      const packId = requireText(payload, "packId", "Pack id");
      const name = requireText(payload, "assetFilename", "File name");
      if (!isPlainName(packId) || !library.find(type, packId)) throw new RequestError("Content pack not found");
      const item = await library.removeFile(type, packId, name);
      if (!item) throw new RequestError(`The pack holds no file "${name}"`);
      return { success: true, item };
    },

    "screensaver:config:get": () => ({ success: true, config: store.data.screensaver }),

    "screensaver:config:update": async (payload) => {
      const config = screensaverConfig(payload);
      await store.transact((records) => {
        records.screensaver = config;
      });
      return { success: true, config };
    },

    "content:get-background-usage": (payload) => {
      const packId = requireText(payload, "packId", "Pack id");
      const pageCount = store.data.pages.filter((p) => backgroundPackOf(p.background) === packId).length;
      return { success: true, pageCount };
    },
  };
}
