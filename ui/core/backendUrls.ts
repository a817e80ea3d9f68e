// The backend's HTTP addresses and the conversions between stored image
// references, content paths and the addresses that load them.
import { BACKEND_HTTPS_PORT, BACKEND_PORT, BACKEND_URL } from './buildSettings';

const HTTP_URL = /^https?:\/\//i;
// "http://host[:port]/content/rest" -> "rest".
const CONTENT_URL = /^https?:\/\/[^/]+\/content\/(.*)$/is;

/** The base of the backend's HTTP interface. */
export function getBackendUrl(): string {
  return BACKEND_URL;
}

/** An uploaded asset's address; full URLs (icon packs) stay as they are. */
export function assetUrl(reference: string | null | undefined): string {
  return assetUrlOn(getBackendUrl(), reference);
}

/** The same on a given base (its trailing "/" dropped). */
export function assetUrlOn(base: string, reference: string | null | undefined): string {
  if (!reference) return '';
  if (HTTP_URL.test(reference)) return reference;
  return base.replace(/\/+$/, '') + (reference.startsWith('/') ? '' : '/') + reference;
}

/** The path inside the content folder of a content URL; anything else unchanged. */
export function toContentPath(value: string): string;
export function toContentPath(value: string | null | undefined): string | null | undefined;
export function toContentPath(value: string | null | undefined): string | null | undefined {
  if (!value) return value;
  const match = CONTENT_URL.exec(value);
  return match ? match[1] : value;
}

/**
 * The address of installed content on `host`: the loopback over plain HTTP, any
 * other host (a paired device's view of this machine) over HTTPS.
 */
export function contentUrl(path: string | null | undefined, host = 'localhost'): string {
  if (!path) return '';
  const inner = toContentPath(path);
  if (HTTP_URL.test(inner)) return inner;
  const rest = inner.startsWith('/') ? inner.slice(1) : inner;
  if (host === 'localhost' || host === '127.0.0.1') return `http://${host}:${BACKEND_PORT}/content/${rest}`;
  return `https://${host}:${BACKEND_HTTPS_PORT}/content/${rest}`;
}

/** A CSS url() of an address, so that no quote or line break in it ends the value. */
export function cssUrl(address: string): string {
  return `url("${address.replace(/["\\\n\r\f]/g, (c) => encodeURIComponent(c))}")`;
}
