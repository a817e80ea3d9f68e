// The rules of uploading the user's own files as content: what may be picked, the
// size limits (checked on the sizes the chooser gives, before a byte is read), the
// default names, the tags and the progress texts.
import { CONTENT_UPLOAD_EXTENSIONS, MAX_CONTENT_UPLOAD_BYTES, type ContentType } from '../../../protocol';

const MIB = 1024 * 1024;
const MAX_UPLOAD_TAGS = 5;
const MAX_TAG_CHARS = 20;

/** What the file chooser offers for each type. */
export function uploadAccept(type: ContentType): string {
  return CONTENT_UPLOAD_EXTENSIONS[type].map((e) => `.${e}`).join(',');
}

const FILTER_NAMES: Readonly<Record<ContentType, string>> = {
  iconpacks: 'Icon',
  backgrounds: 'Background',
  screensavers: 'Screensaver',
};

/** The filters of the shell's open dialog: the type's own files, then every file. */
export function uploadFilters(type: ContentType): { name: string; extensions: string[] }[] {
  return [
    { name: FILTER_NAMES[type], extensions: [...CONTENT_UPLOAD_EXTENSIONS[type]] },
    { name: 'All Files', extensions: ['*'] },
  ];
}

/** Several files make an icon pack; the other types take one. */
export function picksSeveral(type: ContentType): boolean {
  return type === 'iconpacks';
}

export const UPLOAD_KIND_WORDS: Readonly<Record<ContentType, string>> = {
  iconpacks: 'icon pack',
  backgrounds: 'background',
  screensavers: 'screensaver',
};

const mb1 = (bytes: number) => (bytes / MIB).toFixed(1);

/** Why the picked files cannot be uploaded, from their sizes alone, or null. */
export function uploadSizeRefusal(type: ContentType, sizes: readonly number[]): string | null {
  if (type === 'iconpacks') {
    const total = sizes.reduce((sum, s) => sum + s, 0);
    return total > MAX_CONTENT_UPLOAD_BYTES ? `Total size (${mb1(total)} MB) exceeds the 150 MB limit.` : null;
  }
  const size = sizes[0] ?? 0;
  return size > MAX_CONTENT_UPLOAD_BYTES ? `File is too large (${mb1(size)} MB). Maximum allowed size is 150 MB.` : null;
}

/** The last component of a path, split at "/" or "\". */
export function fileNameOfPath(path: string): string {
  return path.split(/[\\/]/).pop() ?? '';
}

/** The name a new pack starts with in the details form. */
export function defaultDisplayName(type: ContentType, fileName: string): string {
  if (type === 'iconpacks') return 'My Icon Pack';
  const dot = fileName.lastIndexOf('.');
  return (dot < 0 ? fileName : fileName.slice(0, dot)) || 'Untitled';
}

/** The tags an upload sends: trimmed, none empty, the first five, each cut to 20 characters. */
export function uploadTags(text: string): string[] {
  return splitTags(text)
    .slice(0, MAX_UPLOAD_TAGS)
    .map((t) => t.slice(0, MAX_TAG_CHARS));
}

/** The entries of a comma-separated tags text, trimmed, empty ones dropped. */
export function splitTags(text: string): string[] {
  return text
    .split(',')
    .map((t) => t.trim())
    .filter((t) => t !== '');
}

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

export function readingText(index: number, count: number): string {
  return `Reading file ${index + 1} of ${count}...`;
}

export function encodingText(count: number, totalBytes: number): string {
  return `Encoding ${plural(count, 'file')} (${mb1(totalBytes)} MB)...`;
}

export function installingText(fileCount: number | null): string {
  return fileCount === null ? 'Installing...' : `Installing ${plural(fileCount, 'file')}...`;
}

export function installedNotice(name: string, intoPack: boolean): string {
  return `"${name}" ${intoPack ? 'updated' : 'installed'} successfully.`;
}

export function alreadyInstalledNotice(existingName: string): string {
  return `Already installed as "${existingName}"`;
}

/** A byte count as the publish dialogs show it. */
export function sizeText(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < MIB) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / MIB).toFixed(2)} MB`;
}
