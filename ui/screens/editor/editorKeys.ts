// The editor's keys, listened on the whole document: which key does what, and
// where the key is left to the control it goes to (typing in a field, choosing
// in a list) rather than acting on the page or its placements.

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  /** The element the key goes to. */
  target: EventTarget | null;
}

export type PageKeyAction = 'previous' | 'next';
export type EditorKeyAction = 'clearSelection' | 'removeSelection' | 'selectAll' | 'copy' | 'paste';

interface KeyTarget {
  tagName?: string;
  isContentEditable?: boolean;
}

function tagOf(target: EventTarget | null): string {
  const tag = (target as KeyTarget | null)?.tagName;
  return typeof tag === 'string' ? tag.toUpperCase() : '';
}

const isTextEntry = (target: EventTarget | null) => ['INPUT', 'TEXTAREA'].includes(tagOf(target));
const isChoiceList = (target: EventTarget | null) => tagOf(target) === 'SELECT';
const isEditable = (target: EventTarget | null) => (target as KeyTarget | null)?.isContentEditable === true;
const TEXT_INPUTS = ['', 'text', 'search', 'url', 'tel', 'email', 'password', 'number'];
// A field whose own typing an undo key takes back (a switch, range or colour input has none).
const editsOwnText = (target: EventTarget | null) =>
  tagOf(target) === 'TEXTAREA' ||
  isEditable(target) ||
  (tagOf(target) === 'INPUT' && TEXT_INPUTS.includes(String((target as { type?: unknown }).type ?? '').toLowerCase()));

/** Page Up / Ctrl+← and Page Down / Ctrl+→; left to inputs, text areas and choice lists. */
export function pageKeyAction(press: KeyPress): PageKeyAction | null {
  if (isTextEntry(press.target) || isChoiceList(press.target)) return null;
  if (press.key === 'PageUp' || (press.ctrlKey && press.key === 'ArrowLeft')) return 'previous';
  if (press.key === 'PageDown' || (press.ctrlKey && press.key === 'ArrowRight')) return 'next';
  return null;
}

/**
 * Ctrl/Meta+Z, Ctrl/Meta+Shift+Z and Ctrl/Meta+Y away from a text field: the
 * editor has no undo, and the browser's own would replay earlier typing into
 * whichever field it remembers, which then saves it.
 */
export function isForeignUndo(press: KeyPress): boolean {
  if (!(press.ctrlKey || press.metaKey) || editsOwnText(press.target)) return false;
  const key = press.key.toLowerCase();
  return key === 'z' || key === 'y';
}

/** The selection's keys; `hasSelection` tells whether there is anything to remove or copy. */
export function editorKeyAction(press: KeyPress, hasSelection: boolean): EditorKeyAction | null {
  const { key, target } = press;
  if (isTextEntry(target)) return null;
  if (key === 'Escape' || key === 'Delete' || key === 'Backspace') {
    if (isChoiceList(target)) return null;
    if (key === 'Escape') return 'clearSelection';
    return hasSelection ? 'removeSelection' : null;
  }
  if (!(press.ctrlKey || press.metaKey) || isEditable(target)) return null;
  switch (key.toLowerCase()) {
    case 'a':
      return 'selectAll';
    case 'c':
      return hasSelection ? 'copy' : null;
    case 'v':
      return 'paste';
    default:
      return null;
  }
}
