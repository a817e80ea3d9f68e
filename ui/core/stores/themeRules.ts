// What a theme may hold. A theme is a map of CSS custom properties that goes into
// the page's style as one text, so a token must be a custom property and its
// value must stay inside its own declaration and fetch nothing. A theme file is
// held to a size no real theme comes near (the presets have 29 tokens of a few
// dozen characters each), so that reading and applying one stays quick.
import type { ThemeTokens } from './theme';

/** The most tokens a theme may have. */
export const MAX_THEME_TOKENS = 256;
/** The largest theme file, in bytes of UTF-8. */
export const MAX_THEME_FILE_BYTES = 64 * 1024;
/** The longest value of one token, in characters. */
export const MAX_TOKEN_VALUE_LENGTH = 512;

// A custom property's name, in the plain letters every theme uses.
const TOKEN_NAME = /^--[A-Za-z0-9_-]{1,100}$/;
// Characters that could end the declaration, open a block, escape a name or mark
// a priority; control characters, comments and brackets come in nothing a theme needs.
const FORBIDDEN = /[;{}\\!<>@[\]]|\/\*/;
const hasControlCharacter = (text: string) => [...text].some((ch) => ch.charCodeAt(0) < 0x20 || ch.charCodeAt(0) === 0x7f);
// The functions a colour, length, font or gradient is written with; every other
// one (url, image-set, src...) could reach out of the page.
const FUNCTIONS = new Set([
  'rgb',
  'rgba',
  'hsl',
  'hsla',
  'hwb',
  'lab',
  'lch',
  'oklab',
  'oklch',
  'color',
  'color-mix',
  'linear-gradient',
  'radial-gradient',
  'conic-gradient',
  'repeating-linear-gradient',
  'repeating-radial-gradient',
  'repeating-conic-gradient',
  'calc',
  'min',
  'max',
  'clamp',
  'var',
]);

export function isTokenName(name: string): boolean {
  return TOKEN_NAME.test(name);
}

/**
 * True when the value stays inside its own declaration (quotes and parentheses
 * closed, nothing that ends or escapes it) and calls only the functions of
 * colours, lengths and gradients, so that it cannot fetch anything.
 */
export function isSafeTokenValue(value: unknown): value is string {
  if (typeof value !== 'string' || value.length > MAX_TOKEN_VALUE_LENGTH || FORBIDDEN.test(value) || hasControlCharacter(value)) return false;
  let depth = 0;
  let quote: string | null = null;
  let outside = '';
  for (const ch of value) {
    if (quote) {
      if (ch === quote) quote = null;
      continue;
    }
    if (ch === '"' || ch === "'") {
      quote = ch;
      outside += ' ';
      continue;
    }
    if (ch === '(') depth += 1;
    else if (ch === ')' && --depth < 0) return false;
    outside += ch;
  }
  if (quote || depth !== 0) return false;
  for (const [, name] of outside.matchAll(/([A-Za-z0-9_-]*)\s*\(/g)) {
    if (name !== '' && !FUNCTIONS.has(name.toLowerCase())) return false;
  }
  return true;
}

/** The tokens that may go into the page's style, and the names of the others. */
export function safeTokens(tokens: Readonly<ThemeTokens>): { kept: ThemeTokens; dropped: string[] } {
  const kept: ThemeTokens = {};
  const dropped: string[] = [];
  for (const [name, value] of Object.entries(tokens)) {
    if (isTokenName(name) && isSafeTokenValue(value)) kept[name] = value;
    else dropped.push(name);
  }
  return { kept, dropped };
}

function sizeText(bytes: number): string {
  return bytes >= 1024 * 1024 ? `${(bytes / (1024 * 1024)).toFixed(1)} MB` : `${Math.ceil(bytes / 1024)} KB`;
}

/** Why a theme file of this many bytes is refused, or null when its size is fine. */
export function fileSizeProblem(bytes: number): string | null {
  if (bytes <= MAX_THEME_FILE_BYTES) return null;
  return `This theme file is too large (${sizeText(bytes)}): a theme file holds at most ${sizeText(MAX_THEME_FILE_BYTES)}.`;
}

/** Why a theme of this many tokens is refused, or null when it is fine. */
export function tokenCountProblem(count: number): string | null {
  if (count <= MAX_THEME_TOKENS) return null;
  return `This theme file has too many tokens (${count}): a theme holds at most ${MAX_THEME_TOKENS}.`;
}

/** Why a theme file's text is refused for its size, or null when its size is fine. */
export function textSizeProblem(text: string): string | null {
  // A UTF-16 unit is at most 3 bytes of UTF-8: a short text needs no count.
  if (text.length * 3 <= MAX_THEME_FILE_BYTES) return null;
  return fileSizeProblem(new TextEncoder().encode(text).length);
}
