// The Git form: a git command the backend runs in the button's repository.
import { useId } from 'react';
import { CommandNote, CommandSelect } from '../IntegrationPanel';
import { commandChange, selectedCommand } from '../integrationPanel';
import { GIT_COMMANDS } from './developerCommands';
import { TextField, bindFields } from './fieldViews';
import type { ActionFormProps } from './formProps';
import { RepositoryTargetPicker } from './RepositoryTargetPicker';

export function GitForm({ config, onChange }: ActionFormProps) {
  const { text, set } = bindFields(config, onChange);
  const id = useId();
  const command = selectedCommand(config, 'gitCommand', 'status');
  const current = GIT_COMMANDS.find((c) => c.value === command);
  const field = current?.field;
  return (
    <div className="flex flex-col gap-2">
      <CommandSelect
        id={id}
        caption="Git Action"
        ariaLabel="Git action"
        value={command}
        commands={GIT_COMMANDS}
        onSelect={(value) => onChange(commandChange('gitCommand', GIT_COMMANDS.find((c) => c.value === value), value))}
      />
      {field ? (
        <TextField
          label={field.label}
          ariaLabel={field.label}
          optional={field.optional}
          value={text(field.name)}
          onText={set(field.name)}
          placeholder={field.placeholder}
        />
      ) : (
        current?.note && <CommandNote text={current.note} />
      )}
      <RepositoryTargetPicker value={config} onChange={onChange} />
    </div>
  );
}
