// The export and import panel's rules, apart from React: how many writes the
// choices make, what the manifest line and the buttons read, the downloaded file's
// name, and the failure text of every answer.
import type { ImportChoice, ImportConflicts, ImportItem, ImportMode, ImportSelections, BundleManifest } from '../../../../protocol';
import { BUNDLE_KINDS } from '../../../../protocol';

export type Conflicts = Partial<Record<keyof ImportConflicts, ImportItem[] | undefined>>;
export type Choices = Record<string, ImportChoice>;

function items(conflicts: Conflicts | undefined): ImportItem[] {
  return BUNDLE_KINDS.flatMap((kind) => (Array.isArray(conflicts?.[kind]) ? conflicts![kind]! : []));
}

function own<T>(map: Record<string, T>, key: string): T | undefined {
  return Object.prototype.hasOwnProperty.call(map, key) ? map[key] : undefined;
}

/** The mode an item ends up with: its own choice unless that is "default", else the default mode. */
export function effectiveMode(id: string, defaultMode: ImportMode, selections: Choices): ImportMode {
  const chosen = own(selections, id);
  return chosen && chosen !== 'default' ? chosen : defaultMode;
}

/** How many items an import writes: new ones, and conflicts that overwrite or duplicate. */
export function countImportWrites(conflicts: Conflicts | undefined, defaultMode: ImportMode, selections: Choices): number {
  let n = 0;
  for (const item of items(conflicts)) {
    if (item.action === 'new') n += 1;
    else if (item.action === 'identical' || item.action === 'invalid') continue;
    else if (effectiveMode(item.id, defaultMode, selections) !== 'skip') n += 1;
  }
  return n;
}

/** Whether the import replaces existing items, which asks first. */
export function needsOverwriteConfirm(defaultMode: ImportMode, selections: Choices): boolean {
  return defaultMode === 'overwrite' || Object.values(selections).includes('overwrite');
}

/** The choices as sent: only the explicit ones. */
export function sentSelections(selections: Choices): ImportSelections {
  const sent: ImportSelections = {};
  for (const [id, choice] of Object.entries(selections)) {
    if (choice !== 'default') Object.defineProperty(sent, id, { value: choice, enumerable: true, writable: true, configurable: true });
  }
  return sent;
}

export function counted(n: number, noun: string): string {
  return `${n} ${noun}${n === 1 ? '' : 's'}`;
}

/** "Vantel v2.8.3 • 1 profile, 0 pages, 2 buttons, 1 pack"; null without a manifest. */
export function manifestLine(manifest: Partial<BundleManifest> | undefined | null): string | null {
  if (!manifest || typeof manifest !== 'object') return null;
  let line = `Vantel v${manifest.vantelVersion ?? ''}`;
  const c = manifest.counts;
  if (c && typeof c === 'object') {
    const n = (v: unknown) => (typeof v === 'number' ? v : 0);
    line += ` • ${counted(n(c.profiles), 'profile')}, ${counted(n(c.pages), 'page')}, ${counted(n(c.buttons), 'button')}, ${counted(n(c.contentPacks), 'pack')}`;
  }
  return line;
}

/** "Import" or "Import (3 items)". */
export function importLabel(n: number): string {
  return n > 0 ? `Import (${counted(n, 'item')})` : 'Import';
}

export const ERROR_SHOWN_LENGTH = 40;

/** An invalid item's error as its row shows it: the first 40 characters and "…". */
export function shortError(error: string): string {
  return error.length > ERROR_SHOWN_LENGTH ? `${error.slice(0, ERROR_SHOWN_LENGTH)}…` : error;
}

/** The name an export is saved under: the Content-Disposition's filename, else vantel-export-<UTC date>.zip. */
export function exportFileName(contentDisposition: string | null, now: Date = new Date()): string {
  const at = contentDisposition?.indexOf('filename=') ?? -1;
  if (contentDisposition && at >= 0) {
    const name = contentDisposition.slice(at + 'filename='.length).split(';')[0].replace(/"/g, '').trim();
    if (name !== '') return name;
  }
  return `vantel-export-${now.toISOString().slice(0, 10)}.zip`;
}

export interface Answer {
  status: number;
  ok: boolean;
  /** The parsed body, or undefined when it was not JSON. */
  json: unknown;
}

interface FailureTexts {
  tooLarge: string;
  failed: (status: number) => string;
  unexpected: string;
}

export const ANALYSIS_TEXTS: FailureTexts = {
  tooLarge: 'File is too large (limit 200 MB). Please choose a smaller bundle.',
  failed: (status) => `Analysis failed (${status}).`,
  unexpected: 'Analysis returned an unexpected response.',
};

export const APPLY_TEXTS: FailureTexts = {
  tooLarge: 'File is too large (limit 200 MB).',
  failed: (status) => `Import failed (${status}).`,
  unexpected: 'Import returned an unexpected response.',
};

/** The body's own `error`, else its `message`, else null. */
export function bodyText(json: unknown): string | null {
  if (!json || typeof json !== 'object') return null;
  const { error, message } = json as { error?: unknown; message?: unknown };
  if (typeof error === 'string' && error !== '') return error;
  if (typeof message === 'string' && message !== '') return message;
  return null;
}

/**
 * An import answer: the body when it succeeded, else the failure text. 413 is
 * checked first, whatever its body; then a body that is not JSON, a failed status,
 * and an answer without success.
 */
export function importOutcome<T>(answer: Answer, texts: FailureTexts): { ok: true; body: T } | { ok: false; error: string } {
  if (answer.status === 413) return { ok: false, error: texts.tooLarge };
  if (answer.json === undefined) return { ok: false, error: `Server returned status ${answer.status} with non-JSON body.` };
  if (!answer.ok) return { ok: false, error: bodyText(answer.json) ?? texts.failed(answer.status) };
  if ((answer.json as { success?: unknown } | null)?.success !== true) return { ok: false, error: bodyText(answer.json) ?? texts.unexpected };
  return { ok: true, body: answer.json as T };
}

/** The done view's line: "Imported 3 items, skipped 1 (already up to date), duplicated 1." */
export function doneLine(result: { applied?: number; skipped?: number; duplicated?: number }): string {
  const n = (v: unknown) => (typeof v === 'number' ? v : 0);
  let line = `Imported ${counted(n(result.applied), 'item')}`;
  if (n(result.skipped) > 0) line += `, skipped ${n(result.skipped)} (already up to date)`;
  if (n(result.duplicated) > 0) line += `, duplicated ${n(result.duplicated)}`;
  return line + '.';
}
