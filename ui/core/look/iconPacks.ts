// The icon picker's list of installed icon packs: the search over names and
// tags, and each pack's count line.
import type { ContentItem } from '../../../protocol';

/** Packs whose name or a tag holds the search text, case ignored. */
export function searchIconPacks(packs: readonly ContentItem[], search: string): ContentItem[] {
  const needle = search.toLowerCase();
  if (needle === '') return [...packs];
  return packs.filter(
    (p) => String(p.name ?? '').toLowerCase().includes(needle) || (Array.isArray(p.tags) && p.tags.some((t) => typeof t === 'string' && t.toLowerCase().includes(needle))),
  );
}

/** "<n> icon" or "<n> icons", and " · <author>" when known. */
export function iconPackLine(pack: ContentItem): string {
  const n = iconFiles(pack).length;
  const author = typeof pack.author === 'string' && pack.author !== '' ? ` · ${pack.author}` : '';
  return `${n} ${n === 1 ? 'icon' : 'icons'}${author}`;
}

/** The pack's files; a record without a list has none. */
export function iconFiles(pack: ContentItem): string[] {
  return Array.isArray(pack.assetPaths) ? pack.assetPaths.filter((p): p is string => typeof p === 'string' && p !== '') : [];
}

/** The last part of an asset path. */
export function fileNameOf(assetPath: string): string {
  return assetPath.slice(assetPath.lastIndexOf('/') + 1);
}
