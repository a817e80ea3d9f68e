// What one request may carry and what the backend keeps. The request limit leaves room
// for the draft images some requests carry (several data URLs); records stay far smaller,
// so a write never has to move more than a bounded file.

import { MAX_ASSET_UPLOAD_BYTES, MAX_CONTENT_UPLOAD_BYTES, type RequestName } from "../../protocol";

const MB = 1024 * 1024;

/** How long the standard base64 of so many bytes is. */
export function base64Length(bytes: number): number {
  return Math.ceil(bytes / 3) * 4;
}

// Socket.IO messages up to this size are read; larger ones close the connection before
// their JSON is parsed.
export const MAX_MESSAGE_BYTES = 32 * MB;
// Messages between this and MAX_MESSAGE_BYTES are answered with a readable refusal.
export const MAX_REQUEST_BYTES = 16 * MB;

export interface RequestLimit {
  // A larger message closes the connection.
  message: number;
  // A larger request is answered with a readable refusal.
  request: number;
}

const DEFAULT_LIMIT: RequestLimit = { message: MAX_MESSAGE_BYTES, request: MAX_REQUEST_BYTES };

// Requests that carry files take more than the others, each just what its files need.
const CONTENT_INSTALL_REQUEST_BYTES = base64Length(MAX_CONTENT_UPLOAD_BYTES) + 1 * MB;
const LARGER_LIMITS: Partial<Record<RequestName, RequestLimit>> = {
  "content:install-local": { message: CONTENT_INSTALL_REQUEST_BYTES + 16 * MB, request: CONTENT_INSTALL_REQUEST_BYTES },
};

/** What a request of this name may carry. */
export function requestLimit(event: string): RequestLimit {
  return Object.hasOwn(LARGER_LIMITS, event) ? LARGER_LIMITS[event as RequestName]! : DEFAULT_LIMIT;
}

/** The transport has to take the largest message any request may be. */
export const LARGEST_MESSAGE_BYTES = Math.max(MAX_MESSAGE_BYTES, ...Object.values(LARGER_LIMITS).map((l) => l!.message));
export const MAX_NESTING = 64;

// A Socket.IO message takes several times its size while it is read, parsed and worked on.
// Those over LARGE_MESSAGE_BYTES take turns (message_gate.ts): at most this much of them at
// a time, or one larger alone; the rest wait unread.
export const LARGE_MESSAGE_BYTES = 1 * MB;
export const LARGE_MESSAGES_AT_ONCE_BYTES = 64 * MB;

// One stored profile, page, button, repository or device, as JSON.
export const MAX_RECORD_BYTES = 2 * MB;
// The whole records file. Changes that shrink it are always taken, so a full store can
// still be cleaned up.
export const MAX_RECORDS_BYTES = 64 * MB;

// A profile's marketplace images: each at most what the profile form lets the user pick,
// all profiles' files together (and the saves waiting to be written) at most
// MAX_DRAFT_FILES_BYTES.
export const MAX_DRAFT_IMAGE_BYTES = 10 * MB;
export const MAX_DRAFT_FILES_BYTES = 256 * MB;

export const MAX_HTTP_BODY_BYTES = 1 * MB;
// A button image upload: the largest image as base64 in a data URL, and room for the rest.
export const MAX_ASSET_UPLOAD_BODY_BYTES = base64Length(MAX_ASSET_UPLOAD_BYTES) + 1 * MB;
// Button image uploads read and worked on at once take about four times their body each:
// at most this much of bodies at a time, and so many more waiting before one is turned away.
export const ASSET_UPLOADS_AT_ONCE_BYTES = 2 * MAX_ASSET_UPLOAD_BODY_BYTES;
export const ASSET_UPLOADS_WAITING = 256;
export const MAX_PAIRING_CODES = 16;
export const MAX_COMPUTER_NAME_LENGTH = 256;

export function megabytes(bytes: number): string {
  return `${bytes / MB} MB`;
}

// Bundles (a ZIP file of a profile or a content pack): what one may take as a file, how
// many entries it may hold and how much they may unpack to, and how long a download of
// one may take (below the UI's two minutes, so the UI hears why it failed).
export const MAX_BUNDLE_BYTES = 128 * MB;
export const MAX_BUNDLE_ENTRIES = 2000;
export const MAX_BUNDLE_UNPACKED_BYTES = 256 * MB;
export const MAX_BUNDLE_PROFILE_BYTES = 16 * MB;
export const BUNDLE_DOWNLOAD_TIMEOUT_MS = 90 * 1000;
