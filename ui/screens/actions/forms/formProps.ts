// What every action form gets from the dispatcher. A form reads the fields of
// its type from `config` and reports through `onChange` in the way the
// dispatcher's table names for its type (configChange.ts).
import type { ReactNode } from 'react';
import type { ActionConfig, ActionType } from '../../../core/actions/catalog';
import type { Page } from '../../../core/records/Page';

export interface ActionFormContext {
  /** Connection state of each integration the type's row names. */
  connected: Readonly<Record<string, boolean>>;
  /** The settings lists the row names (an empty list or map when missing). */
  lists: Readonly<Record<string, unknown>>;
  /** The signed-in account's name the row names, or null. */
  accountName: string | null;
  githubAuthenticated: boolean;
  /** The profile's pages without the one being edited (page targets). */
  pages: readonly Page[];
}

export interface ActionFormProps {
  actionType: ActionType;
  /** Never missing: an absent configuration arrives as {}. */
  config: ActionConfig;
  onChange(reported: ActionConfig): void;
  /** A control to place inside the form (the editor's test button, for key bindings). */
  extraButton?: ReactNode;
  context: ActionFormContext;
}
