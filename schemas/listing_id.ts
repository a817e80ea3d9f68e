// A marketplace listing id as the marketplace hands them out: letters, digits, "-" and
// "_", and never longer than it issues them. Anything else is no listing id, however it
// arrived (a deep link, a request).

export const MAX_LISTING_ID_LENGTH = 128;

export const LISTING_ID_PATTERN = new RegExp(`^[A-Za-z0-9_-]{1,${MAX_LISTING_ID_LENGTH}}$`);

export function isListingId(value: unknown): value is string {
  return typeof value === 'string' && LISTING_ID_PATTERN.test(value);
}
