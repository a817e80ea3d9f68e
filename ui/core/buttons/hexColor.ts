// Colours in records are "#RRGGBB" or "#RRGGBBAA" text; anything else is
// never drawn, so a record cannot put other CSS where a colour goes.

const HEX_COLOR = /^#(?:[0-9a-f]{6}|[0-9a-f]{8})$/i;

export function isHexColor(value: unknown): value is string {
  return typeof value === 'string' && HEX_COLOR.test(value);
}

/** The value when it is a colour, else the fallback. */
export function hexColorOr(value: unknown, fallback: string): string {
  return isHexColor(value) ? value : fallback;
}
