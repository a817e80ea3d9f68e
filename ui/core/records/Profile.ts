import type { Position, Size } from './Page';

/** A pinned button: its id alone, or with the page and geometry it was pinned from. */
export type PinnedButtonRef =
  | string
  | {
      buttonId: string;
      sourcePageId?: string;
      sourcePlacementSize?: Size;
      sourcePlacementPosition?: Position;
    };

export interface Profile {
  id: string;
  name?: string;
  pages?: string[];
  pinnedButtons?: PinnedButtonRef[];
  [key: string]: unknown;
}
