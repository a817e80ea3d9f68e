// What every action form gets from the dispatcher. A form reads the fields of
// its type from `config` and reports through `onChange` in the way the
// dispatcher's table names for its type (configChange.ts).
//
// An integration's form learns what it needs (connections, live lists, the
// account's name) from the integration's module in core/integrations, through
// the dispatcher's table; its status line is that module's too (panelStatus).
import type { ReactNode } from 'react';
import type { ActionConfig, ActionType } from '../../../core/actions/catalog';
import type { FormFacts } from '../../../core/integrations/formStatus';
import type { Page } from '../../../core/records/Page';

export interface ActionFormContext extends FormFacts {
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
