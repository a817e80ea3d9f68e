// Routes of the backend's plain HTTP interface that carry JSON both ways. The
// UI's clients and the backend's routes are typed with these.

/** A failed HTTP answer: a status outside 200-299 and one of these texts. */
export interface HttpErrorBody {
  error?: string;
  message?: string;
}

/** POST: stores an image the user picked for a button. */
export const ASSET_UPLOAD_PATH = '/assets/upload';

/** What an uploaded asset is for; buttons are the only kind so far. */
export type AssetCategory = 'buttons';

export interface AssetUploadBody {
  /** The file as a data URL ("data:<type>;base64,<bytes>"). */
  data: string;
  /** The file's media type; empty when neither the file nor its name gave one. */
  mimeType: string;
  category: AssetCategory;
}

/** `path` is where the backend serves the stored image, relative to its HTTP base. */
export interface AssetUploadAnswer {
  success: true;
  path: string;
}

/** The largest image file an upload may carry, in bytes (10 MiB, as for every other picked image). */
export const MAX_ASSET_UPLOAD_BYTES = 10 * 1024 * 1024;

/** The image types an upload may have. */
export const ASSET_UPLOAD_TYPES = ['image/png', 'image/jpeg', 'image/gif', 'image/webp', 'image/bmp', 'image/svg+xml'] as const;
export type AssetUploadType = (typeof ASSET_UPLOAD_TYPES)[number];
