import type { Button } from './Button';

export interface Position {
  x: number;
  y: number;
}

export interface Size {
  width: number;
  height: number;
}

/** A button placed on a page; geometry in percent of the page canvas. */
export interface Placement {
  id: string;
  button: Button;
  position: Position;
  size: Size;
  /** Set on the pinned copies that `mergePinnedButtons` adds. */
  _isPinned?: boolean;
  _sourceButtonId?: string;
  [key: string]: unknown;
}

/** Per-page replacement of a pinned button's fields and geometry. */
export interface PinnedOverride {
  button?: Partial<Button>;
  position?: Position;
  size?: Size;
}

export interface Page {
  id: string;
  profileId: string;
  tags?: string[];
  buttons?: Placement[];
  unpinnedButtonIds?: string[];
  pinnedOverrides?: Record<string, PinnedOverride>;
  [key: string]: unknown;
}
