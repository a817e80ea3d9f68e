// The commands and presets of the developer-tool forms, and how the JetBrains
// and VS Code selects follow the stored configuration.
import type { ActionConfig } from '../../../core/actions/catalog';
import type { IntegrationCommand } from '../integrationPanel';

/** A command with one text field, or a note when it has none. */
export interface FieldCommand extends IntegrationCommand {
  field?: { name: string; label: string; placeholder: string; optional?: boolean };
}

const gitField = (name: string, label: string, placeholder: string, optional = false) => ({ name, label, placeholder, optional });
const withField = (c: Omit<FieldCommand, 'defaults'>): FieldCommand => (c.field ? { ...c, defaults: { [c.field.name]: '' } } : c);

export const GIT_COMMANDS: readonly FieldCommand[] = [
  { group: 'Basic', label: 'Status', value: 'status', note: 'Shows the working-tree status of the selected repository.' },
  { group: 'Basic', label: 'Fetch', value: 'fetch', note: 'Fetches changes from all remotes without merging.' },
  { group: 'Basic', label: 'Pull', value: 'pull', note: 'Pulls and merges changes from the tracked remote branch.' },
  { group: 'Basic', label: 'Push', value: 'push', note: 'Pushes committed changes to the tracked remote branch.' },
  { group: 'Commit', label: 'Commit', value: 'commit', field: gitField('message', 'Commit Message', 'feat: ...') },
  { group: 'Commit', label: 'Stage all & commit', value: 'commit_all', field: gitField('message', 'Commit Message', 'feat: ...') },
  { group: 'Branch', label: 'Checkout branch', value: 'checkout', field: gitField('branch', 'Branch Name', 'main') },
  { group: 'Branch', label: 'Create branch', value: 'create_branch', field: gitField('branch', 'New Branch Name', 'feat/my-feature') },
  { group: 'Branch', label: 'Merge branch', value: 'merge', field: gitField('branch', 'Branch to Merge', 'feat/my-feature') },
  { group: 'Stash', label: 'Stash', value: 'stash', note: 'Stashes all uncommitted changes in the working tree.' },
  { group: 'Stash', label: 'Stash pop', value: 'stash_pop', note: 'Pops the most recent stash entry back into the working tree.' },
  { group: 'Advanced', label: 'Tag', value: 'tag', field: gitField('tag', 'Tag Name', 'v1.0.0') },
  { group: 'Advanced', label: 'Soft reset', value: 'reset_soft', field: gitField('ref', 'Reset to Ref', 'HEAD~1', true) },
].map(withField);

const lore = (group: string, label: string, value: string, fields: string[] = [], note?: string): IntegrationCommand => ({
  group,
  label,
  value,
  ...(fields.length ? { defaults: Object.fromEntries(fields.map((f) => [f, ''])) } : {}),
  ...(note ? { note } : {}),
});

export const LORE_COMMANDS: readonly IntegrationCommand[] = [
  lore('Source Control', 'Status', 'status', [], 'Shows the current working tree status.'),
  lore('Source Control', 'Stage', 'stage', ['paths']),
  lore('Source Control', 'Unstage', 'unstage', ['paths']),
  lore('Source Control', 'Commit', 'commit', ['message']),
  lore('Source Control', 'Push', 'push', [], 'Pushes local commits to the remote server.'),
  lore('Source Control', 'Sync', 'sync', [], 'Pulls the latest changes and pushes local commits.'),
  lore('Source Control', 'History', 'history', [], 'Displays the commit history for the repository.'),
  lore('Source Control', 'Diff', 'diff', [], 'Shows changes between the working tree and the latest snapshot.'),
  lore('Source Control', 'Reset', 'reset', ['paths']),
  lore('Branches', 'Create Branch', 'branch_create', ['branch']),
  lore('Branches', 'Switch Branch', 'branch_switch', ['branch']),
  lore('Branches', 'List Branches', 'branch_list', [], 'Lists all branches in the repository.'),
  lore('Branches', 'Merge', 'merge', ['branch', 'message']),
  lore('File Locks', 'Lock File', 'lock_acquire', ['path']),
  lore('File Locks', 'Unlock File', 'lock_release', ['path']),
  lore('File Locks', 'Lock Status', 'lock_status', [], 'Reports which files are currently locked.'),
  lore('Account', 'Login', 'login', [], 'Opens an interactive browser login for Epic account authentication.'),
];

export const GITHUB_COMMANDS: readonly IntegrationCommand[] = [
  { group: 'Issues', label: 'Create Issue', value: 'create_issue', defaults: { title: '', body: '' } },
  { group: 'Issues', label: 'Close Issue', value: 'close_issue', defaults: { issueNumber: '' } },
  { group: 'Issues', label: 'Comment (Issue / PR)', value: 'comment', defaults: { issueNumber: '', body: '' } },
  { group: 'Pull Requests', label: 'Create PR', value: 'create_pr', defaults: { title: '', head: '', base: '', body: '' } },
  { group: 'Pull Requests', label: 'Merge PR', value: 'merge_pr', defaults: { prNumber: '', mergeMethod: 'merge' } },
  { group: 'Branches', label: 'Create Branch', value: 'create_branch', defaults: { branch: '', base: 'main' } },
  { group: 'Actions / CI', label: 'Trigger Workflow', value: 'trigger_workflow', defaults: { workflowId: '', ref: 'main' } },
  { group: 'Actions / CI', label: 'Re-run Failed Jobs', value: 'rerun_failed', defaults: { runId: '' } },
  { group: 'Actions / CI', label: 'Cancel Run', value: 'cancel_run', defaults: { runId: '' } },
];

export const MERGE_METHODS = [
  { value: 'merge', label: 'Merge commit' },
  { value: 'squash', label: 'Squash and merge' },
  { value: 'rebase', label: 'Rebase and merge' },
] as const;

// ---- JetBrains IDE ----

export const JETBRAINS_CUSTOM = 'custom';
export const JETBRAINS_DEFAULT_ACTION = 'Run';

export const JETBRAINS_PRESETS: readonly IntegrationCommand[] = [
  { group: 'Run & Debug', label: 'Run', value: 'Run' },
  { group: 'Run & Debug', label: 'Debug', value: 'Debug' },
  { group: 'Run & Debug', label: 'Stop', value: 'Stop' },
  { group: 'Run & Debug', label: 'Step Over', value: 'StepOver' },
  { group: 'Run & Debug', label: 'Step Into', value: 'StepInto' },
  { group: 'Run & Debug', label: 'Step Out', value: 'StepOut' },
  { group: 'Run & Debug', label: 'Resume', value: 'Resume' },
  { group: 'Run & Debug', label: 'Pause', value: 'Pause' },
  { group: 'Run & Debug', label: 'Reset Frame', value: 'Debugger.PopFrame' },
  { group: 'Project', label: 'Update Project (VCS Pull)', value: 'Vcs.UpdateProject' },
  { group: 'Project', label: 'Search Everywhere', value: 'SearchEverywhere' },
  { group: 'Project', label: 'Project Structure', value: 'ShowProjectStructureSettings' },
  { group: 'Project', label: 'New Project', value: 'NewProject' },
  { group: 'Project', label: 'Terminal', value: 'ActivateTerminalToolWindow' },
  { group: 'Project', label: 'Open Action Browser', value: 'vantel.show.action.browser' },
  { group: 'Custom', label: 'Custom Action ID…', value: JETBRAINS_CUSTOM },
];

const JETBRAINS_IDS = new Set(JETBRAINS_PRESETS.filter((p) => p.value !== JETBRAINS_CUSTOM).map((p) => p.value));

/** The entry the JetBrains select shows: the preset of `actionId` ("Run" while it is missing), else custom. */
export function jetBrainsEntry(config: ActionConfig): string {
  const id = config.actionId;
  if (id === undefined || id === null) return JETBRAINS_DEFAULT_ACTION;
  return typeof id === 'string' && JETBRAINS_IDS.has(id) ? id : JETBRAINS_CUSTOM;
}

/** What choosing a JetBrains entry reports: its id, or an empty one to type in. */
export function jetBrainsChoice(entry: string): ActionConfig {
  return { actionId: entry === JETBRAINS_CUSTOM ? '' : entry };
}

/** What the IDE port field reports: a cleared field removes the port. */
export function jetBrainsPort(value: number | null): ActionConfig {
  return { port: value === null ? undefined : value };
}

// ---- VS Code ----

export const VSCODE_CUSTOM = 'custom';
export const VSCODE_TERMINAL = 'terminal';

export const VSCODE_PRESETS: readonly IntegrationCommand[] = [
  { group: 'Debug', label: 'Start Debugging', value: 'workbench.action.debug.start' },
  { group: 'Debug', label: 'Run Without Debugging', value: 'workbench.action.debug.run' },
  { group: 'Debug', label: 'Step Over', value: 'workbench.action.debug.stepOver' },
  { group: 'Debug', label: 'Step Into', value: 'workbench.action.debug.stepInto' },
  { group: 'Debug', label: 'Step Out', value: 'workbench.action.debug.stepOut' },
  { group: 'Debug', label: 'Continue', value: 'workbench.action.debug.continue' },
  { group: 'Debug', label: 'Pause', value: 'workbench.action.debug.pause' },
  { group: 'Debug', label: 'Stop', value: 'workbench.action.debug.stop' },
  { group: 'Debug', label: 'Restart', value: 'workbench.action.debug.restart' },
  { group: 'Other', label: 'Custom Command…', value: VSCODE_CUSTOM },
  { group: 'Other', label: 'Terminal Command…', value: VSCODE_TERMINAL },
];

const VSCODE_DEBUG_IDS = new Set(VSCODE_PRESETS.filter((p) => p.group === 'Debug').map((p) => p.value));

const textOr = (value: unknown) => (typeof value === 'string' ? value : '');

/** The entry the VS Code select shows for a configuration. */
export function vsCodeEntry(config: ActionConfig): string {
  if (config.vscodeCommand === 'execute_terminal') return VSCODE_TERMINAL;
  const id = config.commandId;
  return typeof id === 'string' && VSCODE_DEBUG_IDS.has(id) ? id : VSCODE_CUSTOM;
}

/** What choosing a VS Code entry reports; the fields of the other kind stay stored. */
export function vsCodeChoice(entry: string, config: ActionConfig): ActionConfig {
  if (entry === VSCODE_TERMINAL) return { vscodeCommand: 'execute_terminal', text: textOr(config.text) };
  return { vscodeCommand: 'execute_command', commandId: entry === VSCODE_CUSTOM ? '' : entry, args: textOr(config.args) };
}
