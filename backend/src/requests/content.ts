// content:list: the installed content packs by type.

import { ContentLibrary, CONTENT_TYPES, isContentType } from "../content_library";
import { RequestError, RequestHandlers } from "../request_kit";

export function contentHandlers(library: ContentLibrary): RequestHandlers {
  return {
    "content:list": (payload) => {
      if (payload.type !== undefined && !isContentType(payload.type)) {
        throw new RequestError(`Unknown content type; use one of ${CONTENT_TYPES.join(", ")}`);
      }
      const types = payload.type === undefined ? CONTENT_TYPES : [payload.type];
      return { success: true, data: Object.fromEntries(types.map((t) => [t, library.list(t)])) };
    },
  };
}
