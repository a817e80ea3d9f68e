// How long the names and descriptions the user types may be. The forms say so
// and refuse longer text instead of cutting it; longer text from an older
// record is shown cut with an ellipsis and can be shortened.

/** A profile's, page's, page group's or repository's name. */
export const NAME_MAX_LENGTH = 100;
/** A profile's or page's description. */
export const DESCRIPTION_MAX_LENGTH = 500;

/** The length the user sees: characters, not UTF-16 units, of the text as it is saved (trimmed). */
export function textLength(text: string): number {
  return [...text.trim()].length;
}

export function tooLong(text: string, max: number): boolean {
  return textLength(text) > max;
}
