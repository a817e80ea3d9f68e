// The rules of the publish dialogs' form: the images they take, the price field,
// the texts by content type, and decoding a profile's saved images into files.
export const MAX_IMAGE_BYTES = 10 * 1024 * 1024;
export const MAX_PREVIEW_IMAGES = 5;
export const PAID_START_CENTS = 99;
export const IMAGE_ACCEPT = 'image/jpeg,image/png,image/webp,image/gif,image/svg+xml,.svg';
export const NAME_MAX = 100;
export const DESCRIPTION_MAX = 2000;

const IMAGE_TYPE = /^image\/(jpeg|png|webp|gif|svg\+xml)$/;

export function isAcceptedImage(file: { type: string }): boolean {
  return IMAGE_TYPE.test(file.type);
}

/** Why a thumbnail cannot be used, or null. */
export function thumbnailRefusal(file: { type: string; size: number }): string | null {
  if (!isAcceptedImage(file)) return 'Please select a JPEG, PNG, WebP, GIF, or SVG image';
  if (file.size > MAX_IMAGE_BYTES) return 'Image must be 10 MB or smaller';
  return null;
}

/** The previews that may join the ones there: as many as there is room for, the others skipped quietly. */
export function acceptedPreviews<F extends { type: string; size: number }>(picked: readonly F[], present: number): F[] {
  return picked.slice(0, Math.max(0, MAX_PREVIEW_IMAGES - present)).filter((f) => isAcceptedImage(f) && f.size <= MAX_IMAGE_BYTES);
}

/**
 * The price typed into the dollars field, in whole cents. An empty field counts as 0
 * (which makes the listing free); an unreadable one is null and asks for a price.
 */
export function typedPriceCents(text: string): number | null {
  const trimmed = text.trim();
  if (trimmed === '') return 0;
  const dollars = Number(trimmed);
  if (!Number.isFinite(dollars) || dollars < 0) return null;
  return Math.round(dollars * 100);
}

/** True when a paid price stands in the way of submitting. */
export function priceBlocksSubmit(paid: boolean, cents: number | null): boolean {
  return paid && (cents === null || cents < PAID_START_CENTS);
}

export function contentTypeLabel(type: string): string {
  switch (type) {
    case 'iconpacks':
      return 'Icon Pack';
    case 'backgrounds':
      return 'Background';
    case 'screensavers':
      return 'Screensaver';
    default:
      return 'Content';
  }
}

/** The extension of a data URL's image: its media subtype up to any "+", else "png". */
export function dataUrlExtension(dataUrl: string): string {
  const match = /^data:[^/;,]+\/([^;,+]+)/.exec(dataUrl);
  return match ? match[1] : 'png';
}

/** A saved image as a file; throws when it is no base64 data URL. */
export function dataUrlToFile(dataUrl: string, baseName: string): File {
  const match = /^data:([^;,]*)(;base64)?,(.*)$/s.exec(dataUrl);
  if (!match || !match[2]) throw new Error('Not a base64 data URL');
  const binary = atob(match[3]);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return new File([bytes], `${baseName}.${dataUrlExtension(dataUrl)}`, { type: match[1] || 'image/png' });
}

/** The estimated size of a bundle from its base64 text. */
export function bundleSizeEstimate(base64Length: number): number {
  return Math.round(base64Length * 0.75);
}

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

export function packSummary(type: string, name: string, assetCount: number): string {
  return `${contentTypeLabel(type)}: ${name}${assetCount > 0 ? ` (${plural(assetCount, 'file')})` : ''}`;
}
