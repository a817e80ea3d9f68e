// The tab addresses a browser window of a preset opens with: web addresses only, since
// applying the preset hands each one to the browser.

export const TAB_ADDRESS_PROBLEM = 'Use a web address that starts with http:// or https://';

/** Why the entry cannot be saved as a tab, or null. */
export function tabProblem(entry: string): string | null {
  try {
    const url = new URL(entry.trim());
    if (url.protocol === 'http:' || url.protocol === 'https:') return null;
  } catch {
    // told below
  }
  return TAB_ADDRESS_PROBLEM;
}

export type TabsOutcome = { tabs: string[] } | { problems: (string | null)[] };

/**
 * The edited list as it is saved: blank entries dropped, the rest trimmed. When any
 * entry is no web address nothing is saved, and each entry's problem (or null) comes back.
 */
export function tabsToSave(entries: readonly string[]): TabsOutcome {
  const kept = entries.map((e) => e.trim()).filter((e) => e !== '');
  const problems = kept.map(tabProblem);
  return problems.some((p) => p !== null) ? { problems } : { tabs: kept };
}

/** The entries without the blank ones, as the editor keeps them after a field is left. */
export function withoutBlanks(entries: readonly string[]): string[] {
  return entries.filter((e) => e.trim() !== '');
}
