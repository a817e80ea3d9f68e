// A record's colour reaches a style only when it parses as a colour (hex, rgb(),
// hsl(), a named colour, "transparent"); anything else draws as the field's default,
// so a record cannot put other CSS where a colour goes.
import { parseColor } from '../../../schemas';

/** The value when it is a colour, else the fallback. */
export function colorOr(value: unknown, fallback: string): string {
  return parseColor(value) ?? fallback;
}

/** The value when it is a colour, else undefined (nothing is drawn). */
export function colorOrNone(value: unknown): string | undefined {
  return parseColor(value) ?? undefined;
}
