// Colours as records carry them: "#RRGGBB" and "#RRGGBBAA" from the colour inputs, and
// what CSS also calls a colour (short hex, rgb(), rgba(), hsl(), hsla(), a named colour,
// "transparent"). A colour goes into a style, so nothing else passes: no url(), no
// var(), no second declaration after a ";". Plain TypeScript, for both ends.

// The named colours with their sRGB values (six hex digits).
const NAMED_RGB: Readonly<Record<string, string>> = {
  aliceblue: 'f0f8ff', antiquewhite: 'faebd7', aqua: '00ffff', aquamarine: '7fffd4', azure: 'f0ffff',
  beige: 'f5f5dc', bisque: 'ffe4c4', black: '000000', blanchedalmond: 'ffebcd', blue: '0000ff', blueviolet: '8a2be2',
  brown: 'a52a2a', burlywood: 'deb887', cadetblue: '5f9ea0', chartreuse: '7fff00', chocolate: 'd2691e',
  coral: 'ff7f50', cornflowerblue: '6495ed', cornsilk: 'fff8dc', crimson: 'dc143c', cyan: '00ffff',
  darkblue: '00008b', darkcyan: '008b8b', darkgoldenrod: 'b8860b', darkgray: 'a9a9a9', darkgreen: '006400',
  darkgrey: 'a9a9a9', darkkhaki: 'bdb76b', darkmagenta: '8b008b', darkolivegreen: '556b2f', darkorange: 'ff8c00',
  darkorchid: '9932cc', darkred: '8b0000', darksalmon: 'e9967a', darkseagreen: '8fbc8f', darkslateblue: '483d8b',
  darkslategray: '2f4f4f', darkslategrey: '2f4f4f', darkturquoise: '00ced1', darkviolet: '9400d3',
  deeppink: 'ff1493', deepskyblue: '00bfff', dimgray: '696969', dimgrey: '696969', dodgerblue: '1e90ff',
  firebrick: 'b22222', floralwhite: 'fffaf0', forestgreen: '228b22', fuchsia: 'ff00ff', gainsboro: 'dcdcdc',
  ghostwhite: 'f8f8ff', gold: 'ffd700', goldenrod: 'daa520', gray: '808080', green: '008000', greenyellow: 'adff2f',
  grey: '808080', honeydew: 'f0fff0', hotpink: 'ff69b4', indianred: 'cd5c5c', indigo: '4b0082', ivory: 'fffff0',
  khaki: 'f0e68c', lavender: 'e6e6fa', lavenderblush: 'fff0f5', lawngreen: '7cfc00', lemonchiffon: 'fffacd',
  lightblue: 'add8e6', lightcoral: 'f08080', lightcyan: 'e0ffff', lightgoldenrodyellow: 'fafad2',
  lightgray: 'd3d3d3', lightgreen: '90ee90', lightgrey: 'd3d3d3', lightpink: 'ffb6c1', lightsalmon: 'ffa07a',
  lightseagreen: '20b2aa', lightskyblue: '87cefa', lightslategray: '778899', lightslategrey: '778899',
  lightsteelblue: 'b0c4de', lightyellow: 'ffffe0', lime: '00ff00', limegreen: '32cd32', linen: 'faf0e6',
  magenta: 'ff00ff', maroon: '800000', mediumaquamarine: '66cdaa', mediumblue: '0000cd', mediumorchid: 'ba55d3',
  mediumpurple: '9370db', mediumseagreen: '3cb371', mediumslateblue: '7b68ee', mediumspringgreen: '00fa9a',
  mediumturquoise: '48d1cc', mediumvioletred: 'c71585', midnightblue: '191970', mintcream: 'f5fffa',
  mistyrose: 'ffe4e1', moccasin: 'ffe4b5', navajowhite: 'ffdead', navy: '000080', oldlace: 'fdf5e6', olive: '808000',
  olivedrab: '6b8e23', orange: 'ffa500', orangered: 'ff4500', orchid: 'da70d6', palegoldenrod: 'eee8aa',
  palegreen: '98fb98', paleturquoise: 'afeeee', palevioletred: 'db7093', papayawhip: 'ffefd5', peachpuff: 'ffdab9',
  peru: 'cd853f', pink: 'ffc0cb', plum: 'dda0dd', powderblue: 'b0e0e6', purple: '800080', rebeccapurple: '663399',
  red: 'ff0000', rosybrown: 'bc8f8f', royalblue: '4169e1', saddlebrown: '8b4513', salmon: 'fa8072',
  sandybrown: 'f4a460', seagreen: '2e8b57', seashell: 'fff5ee', sienna: 'a0522d', silver: 'c0c0c0',
  skyblue: '87ceeb', slateblue: '6a5acd', slategray: '708090', slategrey: '708090', snow: 'fffafa',
  springgreen: '00ff7f', steelblue: '4682b4', tan: 'd2b48c', teal: '008080', thistle: 'd8bfd8', tomato: 'ff6347',
  turquoise: '40e0d0', violet: 'ee82ee', wheat: 'f5deb3', white: 'ffffff', whitesmoke: 'f5f5f5', yellow: 'ffff00',
  yellowgreen: '9acd32',
};

export const NAMED_COLORS: ReadonlySet<string> = new Set(Object.keys(NAMED_RGB));

// Longer than any colour written by hand; keeps every check below short.
const MAX_COLOR_LENGTH = 100;

const HEX = /^#(?:[0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$/i;
const NUMBER = '[+-]?(?:\\d+(?:\\.\\d+)?|\\.\\d+)(?:e[+-]?\\d+)?';
const IS_NUMBER = new RegExp(`^${NUMBER}$`, 'i');
const IS_PERCENT = new RegExp(`^${NUMBER}%$`, 'i');
const IS_HUE = new RegExp(`^${NUMBER}(?:deg|grad|rad|turn)?$`, 'i');
const FUNCTION = /^(rgba?|hsla?)\(([^()]*)\)$/i;

type Arg = 'number' | 'percent' | 'hue' | 'alpha';

function fits(arg: string, kind: Arg): boolean {
  switch (kind) {
    case 'number':
      return IS_NUMBER.test(arg) || IS_PERCENT.test(arg);
    case 'percent':
      // Modern hsl() also takes bare numbers for saturation and lightness.
      return IS_PERCENT.test(arg) || IS_NUMBER.test(arg);
    case 'hue':
      return IS_HUE.test(arg);
    case 'alpha':
      return IS_NUMBER.test(arg) || IS_PERCENT.test(arg);
  }
}

// "r, g, b[, a]" (the older, comma form) or "r g b[ / a]".
function functionArgs(inner: string): string[] | null {
  const body = inner.trim();
  if (body.includes(',')) {
    const parts = body.split(',').map((p) => p.trim());
    if (parts.length !== 3 && parts.length !== 4) return null;
    return parts.some((p) => p === '' || /\s/.test(p)) ? null : parts;
  }
  const [main, alpha, ...more] = body.split('/').map((p) => p.trim());
  if (more.length > 0 || main === '' || alpha === '') return null;
  const parts = main.split(/[ \t]+/);
  if (parts.length !== 3) return null;
  return alpha === undefined ? parts : [...parts, alpha];
}

function isColorFunction(text: string): boolean {
  const match = FUNCTION.exec(text);
  if (!match) return false;
  const args = functionArgs(match[2]);
  if (!args) return false;
  const hsl = match[1].toLowerCase().startsWith('hsl');
  const kinds: Arg[] = hsl ? ['hue', 'percent', 'percent', 'alpha'] : ['number', 'number', 'number', 'alpha'];
  if (!args.every((arg, i) => fits(arg, kinds[i]))) return false;
  // The comma form keeps to its own rules: hsl's saturation and lightness are percentages,
  // rgb's channels are all numbers or all percentages.
  if (match[2].includes(',')) {
    if (hsl) return IS_PERCENT.test(args[1]) && IS_PERCENT.test(args[2]);
    const percents = args.slice(0, 3).filter((a) => IS_PERCENT.test(a)).length;
    return percents === 0 || percents === 3;
  }
  return true;
}

/** The colour as it can go into a style (trimmed), or null when the text is no colour. */
export function parseColor(value: unknown): string | null {
  if (typeof value !== 'string' || value.length > MAX_COLOR_LENGTH) return null;
  const text = value.trim();
  if (HEX.test(text) || NAMED_COLORS.has(text.toLowerCase()) || text.toLowerCase() === 'transparent') return text;
  return isColorFunction(text) ? text : null;
}

/** A colour as its channels: red, green and blue from 0 to 255, alpha from 0 to 1. */
export interface ColorChannels {
  r: number;
  g: number;
  b: number;
  a: number;
}

const clamp = (n: number, low: number, high: number) => Math.min(high, Math.max(low, n));

function hexChannels(hex: string): ColorChannels {
  const digits = hex.length <= 5 ? [...hex.slice(1)].map((d) => d + d).join('') : hex.slice(1);
  const pair = (i: number) => parseInt(digits.slice(2 * i, 2 * i + 2), 16);
  return { r: pair(0), g: pair(1), b: pair(2), a: digits.length === 8 ? pair(3) / 255 : 1 };
}

function hueDegrees(arg: string): number {
  const n = parseFloat(arg);
  const unit = arg.toLowerCase().replace(/^[^a-z]*/, '');
  const degrees = unit === 'grad' ? n * 0.9 : unit === 'rad' ? (n * 180) / Math.PI : unit === 'turn' ? n * 360 : n;
  return ((degrees % 360) + 360) % 360;
}

// A channel of rgb(): a number from 0 to 255 or a percentage of it; saturation and
// lightness of hsl(): a percentage, or a bare number read as one.
const fraction = (arg: string, whole: number) => (arg.endsWith('%') ? parseFloat(arg) / 100 : parseFloat(arg) / whole);

function hslToRgb(h: number, s: number, l: number): [number, number, number] {
  const k = (n: number) => (n + h / 30) % 12;
  const a = s * Math.min(l, 1 - l);
  const f = (n: number) => l - a * Math.max(-1, Math.min(k(n) - 3, 9 - k(n), 1));
  return [f(0) * 255, f(8) * 255, f(4) * 255];
}

/** The channels of what `parseColor` takes; null for anything else. */
export function colorChannels(value: unknown): ColorChannels | null {
  const text = parseColor(value);
  if (text === null) return null;
  const lower = text.toLowerCase();
  if (lower === 'transparent') return { r: 0, g: 0, b: 0, a: 0 };
  if (Object.hasOwn(NAMED_RGB, lower)) return hexChannels(`#${NAMED_RGB[lower]}`);
  if (HEX.test(text)) return hexChannels(text);
  const match = FUNCTION.exec(text)!;
  const args = functionArgs(match[2])!;
  const a = args[3] === undefined ? 1 : clamp(fraction(args[3], 1), 0, 1);
  if (match[1].toLowerCase().startsWith('hsl')) {
    const s = clamp(fraction(args[1], 100), 0, 1);
    const l = clamp(fraction(args[2], 100), 0, 1);
    const [r, g, b] = hslToRgb(hueDegrees(args[0]), s, l);
    return { r, g, b, a };
  }
  const [r, g, b] = args.slice(0, 3).map((arg) => clamp(fraction(arg, 255) * 255, 0, 255));
  return { r, g, b, a };
}

const hexByte = (n: number) => Math.round(n).toString(16).toUpperCase().padStart(2, '0');

/** Any colour `parseColor` takes as "#RRGGBB", or "#RRGGBBAA" when it is not opaque; null for anything else. */
export function toHexColor(value: unknown): string | null {
  const c = colorChannels(value);
  if (c === null) return null;
  const rgb = `#${hexByte(c.r)}${hexByte(c.g)}${hexByte(c.b)}`;
  return c.a < 1 ? rgb + hexByte(c.a * 255) : rgb;
}
