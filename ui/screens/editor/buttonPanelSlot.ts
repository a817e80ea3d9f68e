// The right panel's slot. The button editor (one placement selected) and the
// batch editor (several) belong to another area, so the app's routes fill this
// slot: `PageEditorScreen` calls the slot with the selection and the editor's
// edit operations whenever something is selected, and shows its own hint when
// nothing is. The panels never write button data to a store themselves: every
// change goes through `edits`, which writes the placement and its library button.
import type { ReactNode } from 'react';
import type { ButtonFields } from '../../../protocol';
import type { Page, Placement, Position, Size } from '../../core/records/Page';
import type { CommandResult } from '../../core/services/ButtonService';

export interface ButtonPanelEdits {
  /**
   * Changes to one selected placement's button. Fields that one control changes
   * together (an alignment with its percentage) belong in one call: each call is
   * one change set, sent as a whole.
   */
  updateButton(placementId: string, changes: ButtonFields): void;
  /** The same changes to every selected placement (the batch editor). */
  updateSelectedButtons(changes: ButtonFields): void;
  /** {position} or {size}, both coordinates, for the one selected placement. */
  updatePlacementGeometry(changes: { position?: Position; size?: Size }): void;
  /** One coordinate, merged into each selected placement's own position or size. */
  batchGeometry(partial: { position?: Partial<Position>; size?: Partial<Size> }): void;
  /** Opens the "Remove Button" confirmation for the selection. */
  askRemoveSelection(): void;
  /** Closes the panel: the selection is emptied. */
  close(): void;
  /** Follows what a test run asks for: `navigatePage`, `navigateRelative` "next" / "prev". */
  applyResult(result: CommandResult): void;
}

export interface ButtonPanelProps {
  /** The selected placements, one or more, own or pinned ("pinned-" ids, `_isPinned`). */
  selected: readonly Placement[];
  /** The page shown, edits in flight included. */
  page: Page;
  profileId: string;
  /** The same object for as long as the screen is open. */
  edits: ButtonPanelEdits;
}

/** Called while rendering: return an element (`(p) => <Panel {...p} />`) so the panel may use hooks. */
export type ButtonPanelSlot = (props: ButtonPanelProps) => ReactNode;
