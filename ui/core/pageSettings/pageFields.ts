// The page settings' rules: what the fields show for a page and what an entry
// sends, and which background pack a page's background comes from.
import { CONTENT_UPLOAD_EXTENSIONS, MAX_CONTENT_UPLOAD_BYTES, type PageBackground } from '../../../protocol';
import { toContentPath } from '../backendUrls';
import type { Page } from '../records/Page';

export const PAGE_COLOR_DEFAULT = '#5588FF';
export const GRID_COLOR_DEFAULT = '#ffffff';
export const LAYOUT_MIN = 2;
export const LAYOUT_MAX = 20;
const HEX = /^#[0-9a-f]{6}(?:[0-9a-f]{2})?$/i;

/** The page's image background ("image" or "url" with a value), or null. */
export function imageBackground(page: Pick<Page, 'background'>): PageBackground | null {
  const bg = page.background;
  return bg && (bg.type === 'image' || bg.type === 'url') && typeof bg.value === 'string' && bg.value !== '' ? bg : null;
}

/** The colour "Page Color" shows: a colour background's, else the page's colour, else the default. */
export function shownPageColor(page: Pick<Page, 'background' | 'color'>): string {
  const bg = page.background;
  if (bg?.type === 'color' && typeof bg.value === 'string' && bg.value !== '') return bg.value;
  return typeof page.color === 'string' && page.color !== '' ? page.color : PAGE_COLOR_DEFAULT;
}

/** What a colour picker can show of a colour: its "#rrggbb" part, black for what is no colour. */
export function pickerColor(value: string): string {
  return HEX.test(value) ? value.slice(0, 7).toLowerCase() : '#000000';
}

/** A grid size typed into "Cols" or "Rows": a whole number from 2 to 20, else null (nothing is sent). */
export function layoutEntry(text: string): number | null {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return null;
  const value = Number(trimmed);
  return value >= LAYOUT_MIN && value <= LAYOUT_MAX ? value : null;
}

/** What the chooser offers for a background. */
export const BACKGROUND_ACCEPT = CONTENT_UPLOAD_EXTENSIONS.backgrounds.map((e) => `.${e}`).join(',');

/** The part of a path after its last "\" or "/". */
export function fileNameOf(path: string): string {
  return path.split(/[\\/]/).pop() ?? '';
}

/** Why a file of this size cannot be uploaded, or null. */
export function uploadSizeProblem(bytes: number): string | null {
  if (bytes <= MAX_CONTENT_UPLOAD_BYTES) return null;
  return `File is too large (${(bytes / 1024 / 1024).toFixed(1)} MB). Maximum is 150 MB.`;
}

/** The background pack a page background is taken from ("backgrounds/<pack id>/..."), or null. */
export function backgroundPackId(background: PageBackground | null | undefined): string | null {
  if (background?.type !== 'url' || typeof background.value !== 'string') return null;
  const match = /^\/?backgrounds\/([^/]+)\//.exec(toContentPath(background.value));
  return match ? match[1] : null;
}

/** The packs whose name or one of whose tags holds the text, case ignored. */
export function searchBackgroundPacks<P extends { name?: unknown; tags?: unknown }>(packs: readonly P[], text: string): P[] {
  const wanted = text.trim().toLowerCase();
  if (!wanted) return [...packs];
  const holds = (value: unknown) => typeof value === 'string' && value.toLowerCase().includes(wanted);
  return packs.filter((p) => holds(p.name) || (Array.isArray(p.tags) && p.tags.some(holds)));
}
