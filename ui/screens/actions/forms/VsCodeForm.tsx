// The VS Code form: a debug control, any editor command by id, or a command
// typed into the active terminal, sent through the editor extension.
import { useId } from 'react';
import { CommandSelect, PanelStatusView } from '../IntegrationPanel';
import { panelStatus } from '../integrationPanel';
import { VSCODE_CUSTOM, VSCODE_PRESETS, VSCODE_TERMINAL, vsCodeChoice, vsCodeEntry } from './developerCommands';
import { TextField, bindFields } from './fieldViews';
import type { ActionFormProps } from './formProps';

export function VsCodeForm({ config, onChange, context }: ActionFormProps) {
  const { text, set } = bindFields(config, onChange);
  const id = useId();
  const entry = vsCodeEntry(config);
  return (
    <div className="flex flex-col gap-2">
      <PanelStatusView status={panelStatus('vscode_action', context)} />
      <CommandSelect
        id={id}
        caption="VS Code Action"
        ariaLabel="VS Code action"
        value={entry}
        commands={VSCODE_PRESETS}
        onSelect={(chosen) => onChange(vsCodeChoice(chosen, config))}
      />
      {entry === VSCODE_CUSTOM && (
        <>
          <TextField
            label="Command ID"
            value={text('commandId')}
            onText={set('commandId')}
            placeholder="e.g. editor.action.formatDocument"
            hint={'Find any command\u2019s ID via the Command Palette (Ctrl+Shift+P) → "Copy Command ID".'}
          />
          <TextField label="Arguments (JSON)" optional mono value={text('args')} onText={set('args')} placeholder={'e.g. {"path": "/foo"}'} />
        </>
      )}
      {entry === VSCODE_TERMINAL && (
        <TextField
          label="Terminal Command"
          mono
          value={text('text')}
          onText={set('text')}
          placeholder="e.g. npm run build"
          hint="Sends to the active integrated terminal, as if typed and submitted."
        />
      )}
    </div>
  );
}
