// A page background from an image file the user picked: its size checked
// before a byte of it is read, then its Base64 installed by the backend as a
// background pack. A pack uploaded for a background that this upload replaced
// goes once no page shows it any longer.
import type { PageBackground } from '../../../protocol';
import { toContentPath } from '../backendUrls';
import { encodeBlobBase64 } from '../base64';
import type { ContentClient, ContentItem } from '../services/ContentClient';
import { backgroundPackId, fileNameOf, uploadSizeProblem } from './pageFields';

export type BackgroundContent = Pick<ContentClient, 'installLocal' | 'listContent' | 'getBackgroundUsage' | 'deleteContent'>;

/** The file as the chooser gives it: its name and size are known before it is read. */
export type PickedBackground = Blob & { name: string };

const UPLOADED = 'local-upload';

/** Installs the file as a background pack: the pack, and the content path of its image. */
export async function installBackground(
  file: PickedBackground,
  content: BackgroundContent,
  encode = encodeBlobBase64,
): Promise<{ pack: ContentItem; path: string }> {
  const tooLarge = uploadSizeProblem(file.size);
  if (tooLarge) throw new Error(tooLarge);
  const fileBase64 = await encode(file);
  const pack = await content.installLocal({ type: 'backgrounds', filename: fileNameOf(file.name), fileBase64 });
  const first = Array.isArray(pack?.assetPaths) ? pack.assetPaths[0] : undefined;
  if (typeof first !== 'string' || first === '') throw new Error('The installed background has no image');
  return { pack, path: toContentPath(first) };
}

/**
 * Removes the pack of the background an upload replaced when it is one the user
 * uploaded and no page shows it any more; the id of the pack removed, or null.
 * Failures leave the pack where it is.
 */
export async function removeReplacedUpload(replaced: PageBackground | null | undefined, now: string, content: BackgroundContent): Promise<string | null> {
  const packId = backgroundPackId(replaced);
  if (!packId || packId === backgroundPackId({ type: 'url', value: now })) return null;
  try {
    const packs = (await content.listContent('backgrounds')).backgrounds ?? [];
    if (packs.find((p) => p.id === packId)?.source !== UPLOADED) return null;
    if ((await content.getBackgroundUsage(packId)) !== 0) return null;
    await content.deleteContent('backgrounds', packId);
    return packId;
  } catch {
    return null;
  }
}
