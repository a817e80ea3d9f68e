// The editor's view preferences kept in local storage: the view mode and the
// widths of the two side panels. Storage that cannot be read or written is
// passed over: the defaults apply.

export type EditorViewMode = 'mobile' | 'designer';

export const VIEW_MODE_KEY = 'vantel_editor_viewMode';

export interface PanelRow {
  key: string;
  fallback: number;
  min: number;
  max: number;
}

export const LEFT_PANEL: Readonly<PanelRow> = { key: 'vantel_leftPanel_w', fallback: 256, min: 200, max: 400 };
export const RIGHT_PANEL: Readonly<Record<EditorViewMode, PanelRow>> = {
  mobile: { key: 'vantel_rightPanel_w', fallback: 320, min: 280, max: 480 },
  designer: { key: 'vantel_rightPanel_designer_w', fallback: 560, min: 280, max: 900 },
};

function read(storage: Storage | null, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

function write(storage: Storage | null, key: string, value: string): void {
  try {
    storage?.setItem(key, value);
  } catch {
    // A full or refused storage only loses the preference.
  }
}

export function readViewMode(storage: Storage | null): EditorViewMode {
  return read(storage, VIEW_MODE_KEY) === 'designer' ? 'designer' : 'mobile';
}

export function storeViewMode(storage: Storage | null, mode: EditorViewMode): void {
  write(storage, VIEW_MODE_KEY, mode);
}

/** The stored width when it is a whole number within the row's bounds, else the default. */
export function readWidth(storage: Storage | null, row: PanelRow): number {
  const width = Number.parseInt(read(storage, row.key) ?? '', 10);
  return width >= row.min && width <= row.max ? width : row.fallback;
}

export function clampWidth(width: number, row: PanelRow): number {
  return Math.min(row.max, Math.max(row.min, width));
}

export function storeWidth(storage: Storage | null, row: PanelRow, width: number): void {
  write(storage, row.key, String(width));
}

/** The room inside the canvas column never gets narrower than this. */
export const CENTRE_MIN = 200;
/** The column's padding on its two sides, around that room. */
export const CENTRE_PADDING = 24;
/** The narrowest the canvas column is drawn, padding included. */
export const CENTRE_BOX = CENTRE_MIN + CENTRE_PADDING;
/** The two resize handles between the columns. */
const HANDLES_PX = 8;

/**
 * Whether the editor's frame is too narrow for the expanded sidebar beside both
 * panels at their minimum and the canvas column at its own.
 */
export function sidebarMustCollapse(frameWidth: number, expandedSidebar: number, rightMin: number): boolean {
  return frameWidth - expandedSidebar < LEFT_PANEL.min + rightMin + CENTRE_BOX + HANDLES_PX;
}

/**
 * The widths the panels are drawn at in a column `columnWidth` px wide (the
 * window less the sidebar): the stored ones when they leave the canvas column
 * its minimum, else narrower, the right panel first, never below a minimum.
 * What is stored does not change.
 */
export function fitPanels(columnWidth: number, left: number, right: number, rightMin: number): { left: number; right: number } {
  const room = columnWidth - CENTRE_BOX - HANDLES_PX;
  const r = Math.max(rightMin, Math.min(right, room - left));
  const l = Math.max(LEFT_PANEL.min, Math.min(left, room - r));
  return { left: l, right: r };
}
