// The integration forms' shared layout: the status line and hints (each
// integration's own, from its module in core/integrations), and the command
// list grouped as the forms give it.
import type { ActionConfig } from '../../core/actions/catalog';
import type { PanelStatus } from '../../core/integrations/formStatus';
import { actionNeeds, type IntegrationActionType } from '../../core/integrations/registry';
import type { ActionFormContext } from './forms/formProps';

export type { PanelStatus, SettingsHint, StatusItem } from '../../core/integrations/formStatus';

/** The action types whose forms show a connection status: those whose integration words one. */
export type IntegrationFormType = Exclude<IntegrationActionType, 'git_action' | 'lore_action'>;

const NO_STATUS: PanelStatus = { items: [], detail: null, hints: [] };

/** The status line and hints of an integration form. */
export function panelStatus(type: IntegrationFormType, ctx: ActionFormContext): PanelStatus {
  return actionNeeds(type)?.status?.(ctx) ?? NO_STATUS;
}

/** One command of an integration form, with the parameters it starts from. */
export interface IntegrationCommand {
  value: string;
  label: string;
  group?: string;
  defaults?: ActionConfig;
  /** An italic note shown in place of fields, for commands that have none. */
  note?: string;
}

export interface CommandGroup {
  /** null: commands outside any group. */
  label: string | null;
  commands: IntegrationCommand[];
}

/** Commands grouped under their group names, groups in the order they first occur. */
export function groupCommands(commands: readonly IntegrationCommand[]): CommandGroup[] {
  const groups: CommandGroup[] = [];
  for (const command of commands) {
    const label = command.group ?? null;
    let group = groups.find((g) => g.label === label);
    if (!group) groups.push((group = { label, commands: [] }));
    group.commands.push(command);
  }
  return groups;
}

/** The selected command: the configuration's, else the form's default. */
export function selectedCommand(config: ActionConfig, commandField: string, defaultCommand: string): string {
  const value = config[commandField];
  return typeof value === 'string' && value !== '' ? value : defaultCommand;
}

/** What choosing a command reports: the command with its parameters' defaults. */
export function commandChange(commandField: string, command: IntegrationCommand | undefined, value: string): ActionConfig {
  return { [commandField]: value, ...structuredClone(command?.defaults ?? {}) };
}

export function settingsPath(key: string): string {
  return `/settings?integration=${encodeURIComponent(key)}`;
}
