// What the content library pages share: when a failure means the backend is out of
// reach, how a pack's record is read safely, the card texts, the first asset.
import type { ContentItem } from '../../../protocol';

/** True when a failure's text says the backend cannot be reached. */
export function isBackendUnreachable(message: string | null | undefined): boolean {
  if (!message) return false;
  const lower = message.toLowerCase();
  return lower.includes('unable to reach desktop backend') || lower.includes('not connected');
}

/** What a card shows of a pack; throws on a record it cannot show, which then costs only its card. */
export interface PackView {
  id: string;
  name: string;
  author: string | null;
  assets: string[];
  uploaded: boolean;
}

export function packView(item: ContentItem): PackView {
  if (!item || typeof item.id !== 'string' || item.id === '') throw new Error('This pack record has no id');
  const assets = Array.isArray(item.assetPaths) ? item.assetPaths.filter((a): a is string => typeof a === 'string' && a !== '') : [];
  return {
    id: item.id,
    name: typeof item.name === 'string' && item.name !== '' ? item.name : item.id,
    author: typeof item.author === 'string' && item.author !== '' ? item.author : null,
    assets,
    uploaded: item.source === 'local-upload',
  };
}

/** The first asset of a pack, or null. */
export function firstAsset(item: ContentItem): string | null {
  const first = Array.isArray(item?.assetPaths) ? item.assetPaths[0] : undefined;
  return typeof first === 'string' && first !== '' ? first : null;
}

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

/** "3 icons · by Ann" on a card, "3 icons by Ann" in the detail view. */
export function iconCountLine(count: number, author: string | null, joiner: ' · by ' | ' by '): string {
  return plural(count, 'icon') + (author ? joiner + author : '');
}

export function usedOnText(pages: number): string {
  return `Used on ${plural(pages, 'page')}`;
}

/** A screensaver file is a video by its extension. */
export function isVideoFile(name: string): boolean {
  return /\.(mp4|webm)$/i.test(name);
}

/** The last component of an asset path. */
export function assetFileName(assetPath: string): string {
  return assetPath.split('/').pop() ?? assetPath;
}

/** Puts a new or changed pack in the list: in place when it is there, else at the front. */
export function withPack(list: readonly ContentItem[], item: ContentItem): ContentItem[] {
  return list.some((p) => p.id === item.id) ? list.map((p) => (p.id === item.id ? item : p)) : [item, ...list];
}

/** A placement's label in the apply dialog. */
export function placementLabel(placement: { id: string; button?: { name?: unknown } | null }): string {
  const name = placement.button?.name;
  return typeof name === 'string' && name !== '' ? name : `Button ${placement.id.slice(0, 6)}`;
}
