// What the profile list and form derive from a profile and from the form's input.
import type { IdleTimeoutMinutes, MarketplaceDraft, Profile, ProfileTrigger } from '../../core/records';

export type ScreensaverMode = 'inherit' | 'override' | 'disabled';

export const IDLE_TIMEOUT_CHOICES: readonly { label: string; value: IdleTimeoutMinutes }[] = [
  { label: 'Off', value: null },
  { label: '1 min', value: 1 },
  { label: '2 min', value: 2 },
  { label: '5 min', value: 5 },
  { label: '10 min', value: 10 },
];

export const TRIGGER_EXIT_CHOICES = [
  { value: 'back', label: 'Return to previous profile' },
  { value: 'none', label: 'Keep this profile active' },
] as const;

export type TriggerExit = (typeof TRIGGER_EXIT_CHOICES)[number]['value'];

export const IMAGE_TYPES = ['image/jpeg', 'image/png', 'image/webp', 'image/gif', 'image/svg+xml'] as const;
export const IMAGE_PICKER_ACCEPT = [...IMAGE_TYPES, '.svg'].join(',');
export const MAX_IMAGE_BYTES = 10 * 1024 * 1024;
export const MAX_PREVIEWS = 5;

/** Pages shown on a card: `pageCount` when non-zero, else the length of `pages`. */
export function profilePageCount(profile: Pick<Profile, 'pageCount' | 'pages'>): number {
  if (typeof profile.pageCount === 'number' && profile.pageCount !== 0) return profile.pageCount;
  return Array.isArray(profile.pages) ? profile.pages.length : 0;
}

/** Profiles whose name holds the search text, ignoring case; all of them for an empty text. */
export function matchingProfiles<P extends Pick<Profile, 'name'>>(profiles: readonly P[], search: string): P[] {
  if (search === '') return [...profiles];
  const needle = search.toLowerCase();
  return profiles.filter((p) => typeof p.name === 'string' && p.name !== '' && p.name.toLowerCase().includes(needle));
}

/** The list with the item at `from` moved to `to`, the others keeping their order. */
export function moveItem<T>(list: readonly T[], from: number, to: number): T[] {
  const next = [...list];
  const [item] = next.splice(from, 1);
  next.splice(to, 0, item);
  return next;
}

export function screensaverMode(enabled: unknown): ScreensaverMode {
  if (enabled === true) return 'override';
  if (enabled === false) return 'disabled';
  return 'inherit';
}

/** The three screensaver fields a save sends for a mode; only "override" keeps a timeout and asset. */
export function screensaverFields(
  mode: ScreensaverMode,
  timeout: IdleTimeoutMinutes,
  assetId: string | null,
): Pick<Profile, 'screensaverEnabled' | 'screensaverIdleTimeoutMinutes' | 'screensaverAssetId'> {
  if (mode === 'override') return { screensaverEnabled: true, screensaverIdleTimeoutMinutes: timeout, screensaverAssetId: assetId };
  return { screensaverEnabled: mode === 'disabled' ? false : null, screensaverIdleTimeoutMinutes: null, screensaverAssetId: null };
}

/** "4.99" gives 499; an empty or unreadable text gives 0, and so does a negative price. */
export function priceCents(text: string): number {
  const trimmed = text.trim();
  const value = trimmed === '' ? 0 : Number(trimmed);
  if (!Number.isFinite(value)) return 0;
  return Math.max(0, Math.round(value * 100));
}

export function priceText(cents: unknown): string {
  return typeof cents === 'number' && Number.isFinite(cents) ? (cents / 100).toFixed(2) : '0.00';
}

/** Comma-separated text as a list, each entry trimmed, empty ones dropped. */
export function splitList(text: string): string[] {
  return text
    .split(',')
    .map((t) => t.trim())
    .filter((t) => t !== '');
}

export interface MarketplaceInput {
  priceText: string;
  categories: string[];
  tagsText: string;
  ageRestricted: boolean;
  hasThumbnail: boolean;
  previewCount: number;
}

/** The marketplace details to keep, or null when nothing was given (which clears earlier ones). */
export function marketplaceDraft(input: MarketplaceInput): MarketplaceDraft | null {
  const cents = priceCents(input.priceText);
  const tags = splitList(input.tagsText);
  const given =
    cents > 0 || input.categories.length > 0 || tags.length > 0 || input.previewCount > 0 || input.ageRestricted || input.hasThumbnail;
  return given ? { priceCents: cents, categories: [...input.categories], tags, ageRestricted: input.ageRestricted } : null;
}

export function acceptsImage(file: Pick<File, 'type' | 'size'>): boolean {
  return (IMAGE_TYPES as readonly string[]).includes(file.type) && file.size <= MAX_IMAGE_BYTES;
}

/** Of the picked files, the first that still fit beside those chosen, less the unacceptable ones. */
export function previewsToAdd<F extends Pick<File, 'type' | 'size'>>(picked: readonly F[], alreadyChosen: number): F[] {
  return picked.slice(0, Math.max(0, MAX_PREVIEWS - alreadyChosen)).filter(acceptsImage);
}

/** A profile's triggers; anything but a list reads as none. */
export function profileTriggers(profile: Pick<Profile, 'triggers'> | null): ProfileTrigger[] {
  return Array.isArray(profile?.triggers) ? profile.triggers : [];
}

/** Every trigger of the same process and type goes. */
export function withoutTrigger(triggers: readonly ProfileTrigger[], removed: ProfileTrigger): ProfileTrigger[] {
  return triggers.filter((t) => !(t.processName === removed.processName && t.type === removed.type));
}

export function triggerExitLabel(onExit: unknown): string {
  return (TRIGGER_EXIT_CHOICES.find((c) => c.value === onExit) ?? TRIGGER_EXIT_CHOICES[0]).label;
}

export function triggerCountText(count: number): string {
  return `${count} ${count === 1 ? 'trigger' : 'triggers'}`;
}

/** Whether a file name plays as a video tile. */
export function isVideoFile(path: string): boolean {
  return /\.(mp4|webm)$/i.test(path);
}
