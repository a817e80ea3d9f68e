// Dates on the cards, in US English form with abbreviated month names.

const CREATED = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric', year: 'numeric', hour: 'numeric', minute: '2-digit' });
const LAST_SEEN = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric', hour: 'numeric', minute: '2-digit' });

function format(formatter: Intl.DateTimeFormat, value: unknown): string | null {
  if (value === null || value === undefined || value === '') return null;
  if (typeof value !== 'string' && typeof value !== 'number' && !(value instanceof Date)) return null;
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return null;
  // Newer ICU puts a narrow no-break space before AM/PM; cards use a plain one.
  return formatter.format(date).replace(/\u202f/g, ' ');
}

/** "Jan 5, 2026, 3:07 PM"; null when the value is no date. */
export function formatCreatedDate(value: unknown): string | null {
  return format(CREATED, value);
}

/** "Jan 5, 3:07 PM", or "Unknown" when the value is no date. */
export function formatLastSeen(value: unknown): string {
  return format(LAST_SEEN, value) ?? 'Unknown';
}
