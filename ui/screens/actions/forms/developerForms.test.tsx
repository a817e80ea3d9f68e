import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import type { ActionConfig } from '../../../core/actions/catalog';
import type { Repo } from '../../../core/records/Repo';
import { buildStores, renderWithStores, type TestStores } from '../../../test/renderWithStores';
import { ActionConfigForm } from '../ActionConfigForm';
import { jetBrainsChoice, jetBrainsEntry, vsCodeChoice, vsCodeEntry } from './developerCommands';
import { MISSING_REPO } from './RepositoryTargetPicker';

afterEach(cleanup);

function Host({ type, initial, seen }: { type: string; initial: ActionConfig; seen: ActionConfig[] }) {
  const [config, setConfig] = useState<ActionConfig>(initial);
  return (
    <ActionConfigForm
      actionType={type}
      actionConfig={config}
      githubAuthenticated={false}
      onChange={(next) => {
        seen.push(next);
        setConfig(next);
      }}
    />
  );
}

function show(type: string, initial: ActionConfig = {}, built: TestStores = buildStores()) {
  const seen: ActionConfig[] = [];
  renderWithStores(<Host type={type} initial={initial} seen={seen} />, { with: built });
  return { seen, last: () => seen.at(-1), built };
}

const A: Repo = { id: 'r-a', label: 'Alpha', path: '/src/alpha' };
const B: Repo = { id: 'r-b', label: 'Tool', path: '/src/tool', githubSlug: 'owner/tool' };

async function withRepos(repos: Repo[], activeRepoId: string | null): Promise<TestStores> {
  const built = buildStores();
  built.channel.answer('repos:list', { success: true, repos, activeRepoId });
  await built.stores.repoStore.loadRepos();
  return built;
}

const choose = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });
const type = (label: string | RegExp, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });
const selectedText = (label: string) => (screen.getByLabelText(label) as HTMLSelectElement).selectedOptions[0]?.textContent;
const mode = (name: string) => fireEvent.click(screen.getByRole('radio', { name }));

describe('the JetBrains select', () => {
  it.each<[string, ActionConfig, string]>([
    ['a missing id shows the default preset', {}, 'Run'],
    ['a preset id', { actionId: 'StepOver' }, 'StepOver'],
    ['an id with a dot', { actionId: 'Debugger.PopFrame' }, 'Debugger.PopFrame'],
    ['an empty id is being typed', { actionId: '' }, 'custom'],
    ['any other id', { actionId: 'ReformatCode' }, 'custom'],
    ['an id of another case', { actionId: 'run' }, 'custom'],
    ['an id that is not text', { actionId: 7 }, 'custom'],
  ])('%s', (_, config, entry) => {
    expect(jetBrainsEntry(config)).toBe(entry);
  });

  it('reports a preset by its id and the custom entry as an empty id', () => {
    expect(jetBrainsChoice('Debug')).toEqual({ actionId: 'Debug' });
    expect(jetBrainsChoice('custom')).toEqual({ actionId: '' });
  });

  it('shows the Action ID field for a custom id, and follows a typed id that is a preset', () => {
    const { last } = show('jetbrains_action', { jetbrainsCommand: 'run_action', actionId: 'ReformatCode', runConfigName: '' });
    expect(selectedText('JetBrains IDE action')).toBe('Custom Action ID…');
    expect(screen.queryByLabelText(/Run\/Debug Configuration Name/)).toBeNull();
    type('Action ID', 'Debug');
    expect(last()).toMatchObject({ actionId: 'Debug' });
    expect(selectedText('JetBrains IDE action')).toBe('Debug');
    expect(screen.queryByLabelText('Action ID')).toBeNull();
    expect(screen.getByLabelText(/Run\/Debug Configuration Name/)).toBeTruthy();
    choose('JetBrains IDE action', 'custom');
    expect(last()).toMatchObject({ actionId: '' });
    expect((screen.getByLabelText('Action ID') as HTMLInputElement).value).toBe('');
  });

  it('pins a port as a number and removes it when the field is cleared', () => {
    const { last } = show('jetbrains_action', { jetbrainsCommand: 'run_action', actionId: 'Run', runConfigName: '' });
    const port = screen.getByLabelText(/IDE Port/);
    fireEvent.change(port, { target: { value: '63342' } });
    expect(last()).toEqual({ jetbrainsCommand: 'run_action', actionId: 'Run', runConfigName: '', port: 63342 });
    fireEvent.change(port, { target: { value: '' } });
    expect(last()).toEqual({ jetbrainsCommand: 'run_action', actionId: 'Run', runConfigName: '' });
    expect('port' in last()!).toBe(false);
  });
});

describe('the VS Code select', () => {
  it.each<[string, ActionConfig, string]>([
    ['the default', { vscodeCommand: 'execute_command', commandId: 'workbench.action.debug.start' }, 'workbench.action.debug.start'],
    ['a Debug id without the command field', { commandId: 'workbench.action.debug.stop' }, 'workbench.action.debug.stop'],
    ['another id', { vscodeCommand: 'execute_command', commandId: 'editor.action.formatDocument' }, 'custom'],
    ['no id at all', {}, 'custom'],
    ['an empty id', { vscodeCommand: 'execute_command', commandId: '' }, 'custom'],
    ['the terminal, whatever the id', { vscodeCommand: 'execute_terminal', commandId: 'workbench.action.debug.stop' }, 'terminal'],
  ])('%s', (_, config, entry) => {
    expect(vsCodeEntry(config)).toBe(entry);
  });

  it.each<[string, string, ActionConfig, ActionConfig]>([
    ['the terminal keeps its text', 'terminal', { text: 'make', args: '[1]' }, { vscodeCommand: 'execute_terminal', text: 'make' }],
    ['the terminal starts empty', 'terminal', {}, { vscodeCommand: 'execute_terminal', text: '' }],
    ['a custom command keeps the arguments', 'custom', { commandId: 'x', args: '[1]' }, { vscodeCommand: 'execute_command', commandId: '', args: '[1]' }],
    ['a preset', 'workbench.action.debug.pause', {}, { vscodeCommand: 'execute_command', commandId: 'workbench.action.debug.pause', args: '' }],
  ])('choosing: %s', (_, entry, config, reported) => {
    expect(vsCodeChoice(entry, config)).toEqual(reported);
  });

  it('a custom id typed as a Debug id switches to that preset; the terminal keeps the arguments stored but hidden', () => {
    const { last } = show('vscode_action', { vscodeCommand: 'execute_command', commandId: 'editor.action.formatDocument', args: '{"a":1}' });
    expect(selectedText('VS Code action')).toBe('Custom Command…');
    expect((screen.getByLabelText(/Arguments \(JSON\)/) as HTMLInputElement).value).toBe('{"a":1}');
    choose('VS Code action', 'terminal');
    expect(last()).toEqual({ vscodeCommand: 'execute_terminal', commandId: 'editor.action.formatDocument', args: '{"a":1}', text: '' });
    expect(screen.queryByLabelText(/Arguments/)).toBeNull();
    type('Terminal Command', 'npm test');
    choose('VS Code action', 'custom');
    type('Command ID', 'workbench.action.debug.stop');
    expect(selectedText('VS Code action')).toBe('Stop');
    expect(screen.queryByLabelText('Command ID')).toBeNull();
    expect(last()).toEqual({ vscodeCommand: 'execute_command', commandId: 'workbench.action.debug.stop', args: '{"a":1}', text: 'npm test' });
  });

  it('shows whether VS Code is connected and leads to its settings', () => {
    show('vscode_action', {});
    expect(screen.getByText('VS Code Not Connected')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Open Settings to connect VS Code' })).toBeTruthy();
  });
});

describe('the GitHub form', () => {
  it('stores the empty text for a cleared number and a number otherwise', () => {
    const { last } = show('github_action', { githubCommand: 'close_issue', issueNumber: 42 });
    const field = screen.getByLabelText('Issue Number') as HTMLInputElement;
    expect(field.value).toBe('42');
    fireEvent.change(field, { target: { value: '' } });
    expect(last()).toMatchObject({ issueNumber: '' });
    fireEvent.change(field, { target: { value: '7' } });
    expect(last()).toMatchObject({ issueNumber: 7 });
  });

  it('starts each command at its defaults and shows "main" for a missing base or ref', () => {
    const { last } = show('github_action', { githubCommand: 'create_branch' });
    expect((screen.getByLabelText('From Branch') as HTMLInputElement).value).toBe('main');
    choose('GitHub action to perform', 'merge_pr');
    expect(last()).toEqual({ githubCommand: 'merge_pr', prNumber: '', mergeMethod: 'merge' });
    choose('Pull request merge method', 'squash');
    expect(last()).toMatchObject({ mergeMethod: 'squash' });
    expect(screen.getByText('GitHub Not Connected')).toBeTruthy();
    expect(within(screen.getByRole('group', { name: 'Target repository' })).getByRole('radio', { name: 'Global active' }).getAttribute('aria-checked')).toBe('true');
  });
});

describe('the repository target', () => {
  it('switching to a specific repository takes the first one when none is chosen; back to global removes the id', async () => {
    const built = await withRepos([A, B], A.id);
    const { last } = show('git_action', { gitCommand: 'status', repoMode: 'global' }, built);
    expect(screen.getByText('Alpha')).toBeTruthy();
    mode('Specific repo');
    expect(last()).toEqual({ gitCommand: 'status', repoMode: 'specific', repoId: A.id });
    choose('Select target repository', B.id);
    expect(last()).toEqual({ gitCommand: 'status', repoMode: 'specific', repoId: B.id });
    expect(selectedText('Select target repository')).toBe('Tool (owner/tool)');
    mode('Global active');
    expect(last()).toEqual({ gitCommand: 'status', repoMode: 'global' });
    expect('repoId' in last()!).toBe(false);
  });

  it('shows a chosen repository that was removed as missing, not as the first one, and never keeps it when switching', async () => {
    const built = await withRepos([A, B], B.id);
    const { last } = show('lore_action', { loreCommand: 'status', repoMode: 'specific', repoId: 'r-gone' }, built);
    expect(selectedText('Select target repository')).toBe(MISSING_REPO);
    expect(screen.getByText(/no longer registered/)).toBeTruthy();
    cleanup();
    // With none registered at all, it says both.
    show('git_action', { repoMode: 'specific', repoId: 'r-gone' });
    expect(screen.getByText(/No repositories registered yet/)).toBeTruthy();
    expect(screen.getByText(/no longer registered/)).toBeTruthy();
    cleanup();
    // An id left over beside global mode is not taken up when switching.
    const again = show('lore_action', { loreCommand: 'status', repoMode: 'global', repoId: 'r-gone' }, built);
    expect(screen.getByText('Tool (owner/tool)')).toBeTruthy();
    mode('Specific repo');
    expect(again.last()).toMatchObject({ repoMode: 'specific', repoId: A.id });
    expect(last()).toBeUndefined();
  });

  it('with no repository registered, stores none and says where to add one; follows the store as repositories come', async () => {
    const built = buildStores();
    const { last } = show('github_action', {}, built);
    expect(screen.getByText(/No global active repo set/)).toBeTruthy();
    mode('Specific repo');
    expect(last()).toEqual({ repoMode: 'specific', repoId: null });
    expect(screen.getByText(/No repositories registered yet/)).toBeTruthy();
    expect(screen.queryByText(/no longer registered/)).toBeNull();
    built.channel.answer('repos:add', { success: true, repos: [A], activeRepoId: A.id, repo: A });
    await act(async () => built.stores.repoStore.addRepo({ label: A.label, path: A.path }));
    // A new repository is listed, and none is shown as chosen until the user picks one.
    expect(selectedText('Select target repository')).toBe('Select a repository…');
    mode('Global active');
    expect(screen.getByText('Alpha')).toBeTruthy();
  });
});

describe('the Git and Lore forms', () => {
  it.each<[string, string, string, string, ActionConfig]>([
    ['git commit', 'git_action', 'Git action', 'commit', { gitCommand: 'commit', message: '' }],
    ['git soft reset', 'git_action', 'Git action', 'reset_soft', { gitCommand: 'reset_soft', ref: '' }],
    ['git stash', 'git_action', 'Git action', 'stash', { gitCommand: 'stash' }],
    ['lore merge', 'lore_action', 'Lore command', 'merge', { loreCommand: 'merge', branch: '', message: '' }],
    ['lore lock', 'lore_action', 'Lore command', 'lock_acquire', { loreCommand: 'lock_acquire', path: '' }],
  ])('%s starts at its defaults', (_, actionType, select, command, stored) => {
    const { last } = show(actionType, {});
    choose(select, command);
    expect(last()).toEqual(stored);
  });

  it('shows a command\'s field or its note, marking only the optional field', () => {
    show('git_action', { gitCommand: 'reset_soft' });
    expect(screen.getByText('(optional)')).toBeTruthy();
    expect(screen.getByLabelText('Reset to Ref')).toBeTruthy();
    choose('Git action', 'tag');
    expect(screen.queryByText('(optional)')).toBeNull();
    type('Tag Name', 'v1.0.0');
    choose('Git action', 'pull');
    expect(screen.getByText('Pulls and merges changes from the tracked remote branch.')).toBeTruthy();
    cleanup();
    show('lore_action', { loreCommand: 'stage' });
    expect(screen.getByLabelText('File or directory path to stage')).toBeTruthy();
    expect(screen.getByText('Separate multiple paths with a space.')).toBeTruthy();
    choose('Lore command', 'login');
    expect(screen.getByText('Opens an interactive browser login for Epic account authentication.')).toBeTruthy();
  });
});
