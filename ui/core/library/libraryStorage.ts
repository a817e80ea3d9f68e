// The library's view preferences in local storage, each a JSON list of texts:
// the manual order (one for every profile), and per profile the groups made
// without buttons yet and the collapsed groups. A missing or unreadable entry
// is an empty list; storage that cannot be reached keeps nothing.

export const ORDER_KEY = 'vantel_buttonLibrary_order';

const perProfile = (base: string, profileId: string | null | undefined) => (profileId ? `${base}_${profileId}` : base);

export const groupsKey = (profileId: string | null | undefined): string => perProfile('vantel_buttonLibrary_groups', profileId);
export const collapsedKey = (profileId: string | null | undefined): string => perProfile('vantel_buttonLibrary_collapsed', profileId);

export function readList(storage: Storage | null, key: string): string[] {
  try {
    const parsed: unknown = JSON.parse(storage?.getItem(key) ?? '[]');
    return Array.isArray(parsed) ? parsed.filter((v): v is string => typeof v === 'string') : [];
  } catch {
    return [];
  }
}

export function writeList(storage: Storage | null, key: string, list: readonly string[]): void {
  try {
    storage?.setItem(key, JSON.stringify(list));
  } catch {
    // Full or blocked storage: the list lasts as long as the editor.
  }
}
