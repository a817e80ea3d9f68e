// Git and Lore: command-line programs the backend runs. There is nothing to
// connect; the row says whether the program was found and which repository
// is active.
import { defineIntegration, type StatusEntry } from './descriptor';
import { textOrNull, type ConnectionSession } from './session';

export interface CliRow {
  available: boolean;
  activeRepo: string | null;
}

function cliTool(name: 'git' | 'lore') {
  const status: StatusEntry<CliRow> = {
    query: `${name}:status`,
    apply: (s: ConnectionSession<CliRow>, ack) => {
      const repo = ack.activeRepo as { label?: unknown } | null | undefined;
      s.patch({ available: ack[`${name}Available`] === true, activeRepo: textOrNull(repo?.label) });
    },
  };
  return {
    initialRow: (): CliRow => ({ available: false, activeRepo: null }),
    rowFlags: (row: CliRow) => ({ pending: false, connected: row.available, cliAvailable: row.available }),
    status: [status],
    flows: () => ({}),
  };
}

export const git = defineIntegration({
  key: 'git',
  group: 'Developer',
  state: {},
  actions: { git_action: {} },
  connection: cliTool('git'),
});

export const lore = defineIntegration({
  key: 'lore',
  group: 'Developer',
  state: {},
  actions: { lore_action: {} },
  connection: cliTool('lore'),
});
