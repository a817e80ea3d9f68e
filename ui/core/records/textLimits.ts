// How long the names and descriptions the user types may be. The forms say so
// and refuse longer text instead of cutting it; longer text from an older
// record is shown cut with an ellipsis and can be shortened.

// One cap each, in the contract: the backend's record checks refuse the same lengths.
export { DESCRIPTION_MAX_LENGTH, NAME_MAX_LENGTH } from '../../../protocol';

/** The length the user sees: characters, not UTF-16 units, of the text as it is saved (trimmed). */
export function textLength(text: string): number {
  return [...text.trim()].length;
}

export function tooLong(text: string, max: number): boolean {
  return textLength(text) > max;
}
