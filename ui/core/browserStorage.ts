/** The web view's local storage, or null where it cannot be reached (blocked, or no window). */
export function browserStorage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}
