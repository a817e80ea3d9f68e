// Deep links of the program's own scheme that ask to install a marketplace
// listing: "vantel://install?bundle=<listing id>".
import { isListingId, MAX_LISTING_ID_LENGTH } from '../../../schemas/listing_id';

export type InstallLink =
  | { kind: 'install'; listingId: string }
  | { kind: 'other' }
  | { kind: 'unparsable' }
  | { kind: 'bad-id'; bundle: string };

export function parseInstallLink(text: string): InstallLink {
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return { kind: 'unparsable' };
  }
  if (url.protocol !== 'vantel:' || url.host !== 'install') return { kind: 'other' };
  const bundle = url.searchParams.get('bundle');
  if (!bundle) return { kind: 'other' };
  if (!isListingId(bundle)) return { kind: 'bad-id', bundle };
  return { kind: 'install', listingId: bundle };
}

/** The listing to offer from one delivery of links: the last install link wins. */
export function listingFromLinks(urls: readonly string[]): string | null {
  let listing: string | null = null;
  for (const text of urls) {
    const link = parseInstallLink(text);
    if (link.kind === 'install') listing = link.listingId;
    else if (link.kind === 'unparsable') console.warn('[deep-link] Failed to parse URL:', text);
    else if (link.kind === 'bad-id') {
      console.warn(`[deep-link] Ignored a listing id that is not at most ${MAX_LISTING_ID_LENGTH} letters, digits, "-" and "_":`, link.bundle.slice(0, 200));
    }
  }
  return listing;
}
