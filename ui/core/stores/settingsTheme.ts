// The theme part of the settings record: the current preset, the overrides laid
// over it, and the user's custom themes. Each operation reads the theme settings
// and returns the changes to make (null: nothing to change); the settings store
// applies, saves and announces them.
import { customThemeId, resolveThemePreset, type CustomTheme, type ThemeTokens } from './theme';
import type { SettingsRecord } from './settingsSchema';
import { safeTokens, textSizeProblem, tokenCountProblem } from './themeRules';

export type ThemeSettings = Pick<SettingsRecord, 'themePreset' | 'themeOverrides' | 'customThemes'>;
export type ThemeChanges = Partial<ThemeSettings>;

function ownEntry<T>(record: Record<string, T>, key: string): T | undefined {
  return Object.prototype.hasOwnProperty.call(record, key) ? record[key] : undefined;
}

export function themePreset(s: ThemeSettings): string {
  return s.themePreset || 'classic';
}

export function themeOverrides(s: ThemeSettings): ThemeTokens {
  return s.themeOverrides ?? {};
}

export function customThemes(s: ThemeSettings): Record<string, CustomTheme> {
  return s.customThemes ?? {};
}

/** A custom theme's tokens, or the built-in preset's, with the overrides laid over them. */
export function effectiveTheme(s: ThemeSettings): ThemeTokens {
  const id = themePreset(s);
  const custom = ownEntry(customThemes(s), id);
  if (custom) return { ...custom.tokens, ...themeOverrides(s) };
  return resolveThemePreset(id, themeOverrides(s));
}

export function choosePreset(s: ThemeSettings, id: string): ThemeChanges | null {
  if (id === themePreset(s)) return null;
  return { themePreset: id, themeOverrides: {} };
}

export function setOverride(s: ThemeSettings, token: string, value: string): ThemeChanges {
  return { themeOverrides: { ...themeOverrides(s), [token]: value } };
}

export function clearOverrides(): ThemeChanges {
  return { themeOverrides: {} };
}

/** Keeps the current effective theme under the name's id, replacing a theme of that id. */
export function saveCustom(s: ThemeSettings, name: string): { id: string; changes: ThemeChanges } {
  const id = customThemeId(name);
  return {
    id,
    changes: {
      customThemes: { ...customThemes(s), [id]: { name, tokens: effectiveTheme(s) } },
      themePreset: id,
      themeOverrides: {},
    },
  };
}

export function updateCustom(s: ThemeSettings, id: string): ThemeChanges | null {
  const themes = customThemes(s);
  const theme = ownEntry(themes, id);
  if (!theme) return null;
  return { customThemes: { ...themes, [id]: { name: theme.name, tokens: effectiveTheme(s) } }, themeOverrides: {} };
}

export function deleteCustom(s: ThemeSettings, id: string): ThemeChanges | null {
  const themes = customThemes(s);
  if (!ownEntry(themes, id)) return null;
  const rest = { ...themes };
  delete rest[id];
  if (themePreset(s) === id) return { customThemes: rest, themePreset: 'classic', themeOverrides: {} };
  return { customThemes: rest };
}

export function exportCustom(s: ThemeSettings, id: string): string | null {
  const theme = ownEntry(customThemes(s), id);
  if (!theme) return null;
  return JSON.stringify({ name: theme.name, tokens: theme.tokens }, null, 2);
}

/** Reads a theme file; a parse error goes to the caller, a file without name or tokens is refused. */
export function importCustom(s: ThemeSettings, text: string): { id: string; changes: ThemeChanges } {
  const { name, tokens } = parseThemeFile(text);
  const id = customThemeId(name);
  return {
    id,
    changes: {
      customThemes: { ...customThemes(s), [id]: { name, tokens } },
      themePreset: id,
      themeOverrides: {},
    },
  };
}

/**
 * A theme file's name and tokens. Other members are ignored; a file whose name is
 * missing or empty, or whose tokens are not an object of text values, is refused,
 * and so is one far larger than any real theme. Only tokens that may go into the
 * page's style are kept (custom properties whose values fetch nothing).
 */
export function parseThemeFile(text: string): CustomTheme {
  const tooLarge = textSizeProblem(text);
  if (tooLarge) throw new Error(tooLarge);
  const file: unknown = JSON.parse(text);
  const theme = asCustomTheme(file);
  if (!theme) throw new Error('Invalid theme file');
  const tooMany = tokenCountProblem(Object.keys(theme.tokens).length);
  if (tooMany) throw new Error(tooMany);
  const { kept, dropped } = safeTokens(theme.tokens);
  if (dropped.length > 0) console.warn('Theme tokens left out (not custom properties, or values that could fetch):', dropped);
  return { name: theme.name, tokens: kept };
}

/**
 * The custom themes of a stored map, each held to the theme file's rules: one
 * that is not (an old version's, a hand edit) is left out rather than costing
 * the others or the screens that draw them, and so are tokens that may not go
 * into the page's style.
 */
export function wellFormedThemes(value: unknown): Record<string, CustomTheme> {
  if (!isObject(value)) return {};
  // fromEntries keeps an id such as "__proto__" an id of its own.
  return Object.fromEntries(
    Object.entries(value).flatMap(([id, entry]) => {
      const theme = asCustomTheme(entry);
      if (!theme || tokenCountProblem(Object.keys(theme.tokens).length)) return [];
      return [[id, { name: theme.name, tokens: safeTokens(theme.tokens).kept }]];
    }),
  );
}

// A theme's name and tokens, or null when the name is not text or empty or the tokens are not all text.
function asCustomTheme(value: unknown): CustomTheme | null {
  const { name, tokens } = (isObject(value) ? value : {}) as { name?: unknown; tokens?: unknown };
  if (typeof name !== 'string' || name === '' || !isTextMap(tokens)) return null;
  return { name, tokens: { ...tokens } };
}

function isObject(value: unknown): value is object {
  return !!value && typeof value === 'object' && !Array.isArray(value);
}

// Every value a text: a token goes into the page's style as it stands.
function isTextMap(value: unknown): value is ThemeTokens {
  return isObject(value) && Object.values(value).every((v) => typeof v === 'string');
}
