// content:* requests: the installed content packs by type, packs the user uploads, removing
// a pack, and how many pages show a background pack.

import { ContentLibrary, CONTENT_TYPES, isContentType, isPlainName } from "../content_library";
import { contentUpload } from "../content_uploads";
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
      const upload = await contentUpload(payload);
      const item = await library.installPack(upload.type, upload.id, upload.meta, upload.files);
      if (item) return { success: true, item };
      const existingName = library.find(upload.type, upload.id)?.name ?? upload.meta.name;
      return { alreadyInstalled: true, existingName, error: `Already installed as "${existingName}"` };
    },

    // Pages that show a removed background keep their reference; the canvas falls back to the page colour.
    "content:delete": async (payload) => {
      const type = contentType(payload.type);
      const id = requireText(payload, "id", "Pack id");
      if (!isPlainName(id) || !(await library.removePack(type, id))) throw new RequestError("Content pack not found");
      return { success: true };
    },

    "content:get-background-usage": (payload) => {
      const packId = requireText(payload, "packId", "Pack id");
      const pageCount = store.data.pages.filter((p) => backgroundPackOf(p.background) === packId).length;
      return { success: true, pageCount };
    },
  };
}
