// The Lore form: a command of the lore version-control client, run by the
// backend in the button's repository.
import { useId } from 'react';
import { CommandNote, CommandSelect } from '../IntegrationPanel';
import { commandChange, selectedCommand } from '../integrationPanel';
import { LORE_COMMANDS } from './developerCommands';
import { TextField, bindFields } from './fieldViews';
import type { ActionFormProps } from './formProps';
import { RepositoryTargetPicker } from './RepositoryTargetPicker';

export function LoreForm({ config, onChange }: ActionFormProps) {
  const { text, set } = bindFields(config, onChange);
  const id = useId();
  const command = selectedCommand(config, 'loreCommand', 'status');
  const current = LORE_COMMANDS.find((c) => c.value === command);

  const paths = (ariaLabel: string, placeholder: string, hint: string) => (
    <TextField label="File / directory path" ariaLabel={ariaLabel} value={text('paths')} onText={set('paths')} placeholder={placeholder} hint={hint} />
  );
  const filePath = (ariaLabel: string) => (
    <TextField label="File path" ariaLabel={ariaLabel} value={text('path')} onText={set('path')} placeholder="e.g. Content/Textures/HeroSkin.png" />
  );
  const branch = (ariaLabel: string, placeholder: string, label = 'Branch name') => (
    <TextField label={label} ariaLabel={ariaLabel} value={text('branch')} onText={set('branch')} placeholder={placeholder} />
  );

  const fields = () => {
    switch (command) {
      case 'stage':
        return paths('File or directory path to stage', 'e.g. Content/Maps/Level01.umap', 'Separate multiple paths with a space.');
      case 'unstage':
        return paths('File or directory path to unstage', 'e.g. Content/Maps/Level01.umap', 'Separate multiple paths with a space.');
      case 'reset':
        return paths('File or directory path to reset', 'e.g. Content/Blueprints/', 'Discards local changes to the specified path(s).');
      case 'commit':
        return (
          <TextField label="Commit message" ariaLabel="Commit message" value={text('message')} onText={set('message')} placeholder="e.g. WIP: updated level geometry" />
        );
      case 'branch_create':
        return branch('New branch name', 'e.g. feature/new-map');
      case 'branch_switch':
        return branch('Branch to switch to', 'e.g. main');
      case 'merge':
        return (
          <>
            {branch('Branch to merge from', 'e.g. feature/new-map', 'Source branch')}
            <TextField
              label="Merge message"
              optional
              ariaLabel="Merge commit message"
              value={text('message')}
              onText={set('message')}
              placeholder="e.g. Merge feature/new-map into main"
            />
          </>
        );
      case 'lock_acquire':
        return filePath('File path to lock');
      case 'lock_release':
        return filePath('File path to unlock');
      default:
        return current?.note ? <CommandNote text={current.note} /> : null;
    }
  };

  return (
    <div className="flex flex-col gap-2">
      <p className="text-[11px] text-gray-400">
        Lore is Epic&apos;s VCS — requires the <code className="text-gray-200">lore</code> CLI on PATH.
      </p>
      <RepositoryTargetPicker value={config} onChange={onChange} />
      <CommandSelect
        id={id}
        caption="Lore Action"
        ariaLabel="Lore command"
        value={command}
        commands={LORE_COMMANDS}
        onSelect={(value) => onChange(commandChange('loreCommand', LORE_COMMANDS.find((c) => c.value === value), value))}
      />
      {fields()}
    </div>
  );
}
