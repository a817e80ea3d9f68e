// Colours as records carry them: "#RRGGBB" and "#RRGGBBAA" from the colour inputs, and
// what CSS also calls a colour (short hex, rgb(), rgba(), hsl(), hsla(), a named colour,
// "transparent"). A colour goes into a style, so nothing else passes: no url(), no
// var(), no second declaration after a ";". Plain TypeScript, for both ends.

export const NAMED_COLORS: ReadonlySet<string> = new Set([
  'aliceblue', 'antiquewhite', 'aqua', 'aquamarine', 'azure', 'beige', 'bisque', 'black', 'blanchedalmond',
  'blue', 'blueviolet', 'brown', 'burlywood', 'cadetblue', 'chartreuse', 'chocolate', 'coral', 'cornflowerblue',
  'cornsilk', 'crimson', 'cyan', 'darkblue', 'darkcyan', 'darkgoldenrod', 'darkgray', 'darkgreen', 'darkgrey',
  'darkkhaki', 'darkmagenta', 'darkolivegreen', 'darkorange', 'darkorchid', 'darkred', 'darksalmon',
  'darkseagreen', 'darkslateblue', 'darkslategray', 'darkslategrey', 'darkturquoise', 'darkviolet', 'deeppink',
  'deepskyblue', 'dimgray', 'dimgrey', 'dodgerblue', 'firebrick', 'floralwhite', 'forestgreen', 'fuchsia',
  'gainsboro', 'ghostwhite', 'gold', 'goldenrod', 'gray', 'green', 'greenyellow', 'grey', 'honeydew', 'hotpink',
  'indianred', 'indigo', 'ivory', 'khaki', 'lavender', 'lavenderblush', 'lawngreen', 'lemonchiffon', 'lightblue',
  'lightcoral', 'lightcyan', 'lightgoldenrodyellow', 'lightgray', 'lightgreen', 'lightgrey', 'lightpink',
  'lightsalmon', 'lightseagreen', 'lightskyblue', 'lightslategray', 'lightslategrey', 'lightsteelblue',
  'lightyellow', 'lime', 'limegreen', 'linen', 'magenta', 'maroon', 'mediumaquamarine', 'mediumblue',
  'mediumorchid', 'mediumpurple', 'mediumseagreen', 'mediumslateblue', 'mediumspringgreen', 'mediumturquoise',
  'mediumvioletred', 'midnightblue', 'mintcream', 'mistyrose', 'moccasin', 'navajowhite', 'navy', 'oldlace',
  'olive', 'olivedrab', 'orange', 'orangered', 'orchid', 'palegoldenrod', 'palegreen', 'paleturquoise',
  'palevioletred', 'papayawhip', 'peachpuff', 'peru', 'pink', 'plum', 'powderblue', 'purple', 'rebeccapurple',
  'red', 'rosybrown', 'royalblue', 'saddlebrown', 'salmon', 'sandybrown', 'seagreen', 'seashell', 'sienna',
  'silver', 'skyblue', 'slateblue', 'slategray', 'slategrey', 'snow', 'springgreen', 'steelblue', 'tan', 'teal',
  'thistle', 'tomato', 'turquoise', 'violet', 'wheat', 'white', 'whitesmoke', 'yellow', 'yellowgreen',
]);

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
