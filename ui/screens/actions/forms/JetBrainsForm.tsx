// The JetBrains IDE form: an IDE action by preset or by its id, sent through
// the IDE plugin; optionally pinned to the IDE on one port.
import { useId } from 'react';
import { CommandSelect, PanelStatusView } from '../IntegrationPanel';
import { panelStatus } from '../integrationPanel';
import { JETBRAINS_CUSTOM, JETBRAINS_PRESETS, jetBrainsChoice, jetBrainsEntry, jetBrainsPort } from './developerCommands';
import { NumberField, TextField, bindFields, numberTextOf } from './fieldViews';
import type { ActionFormProps } from './formProps';

const RUN_CONFIG_ENTRIES = new Set(['Run', 'Debug']);

export function JetBrainsForm({ config, onChange, context }: ActionFormProps) {
  const { text, set } = bindFields(config, onChange);
  const id = useId();
  const entry = jetBrainsEntry(config);
  return (
    <div className="flex flex-col gap-2">
      <PanelStatusView status={panelStatus('jetbrains_action', context)} />
      <CommandSelect
        id={id}
        caption="JetBrains Action"
        ariaLabel="JetBrains IDE action"
        value={entry}
        commands={JETBRAINS_PRESETS}
        onSelect={(chosen) => onChange(jetBrainsChoice(chosen))}
      />
      {entry === JETBRAINS_CUSTOM && (
        <TextField
          label="Action ID"
          value={text('actionId')}
          onText={set('actionId')}
          placeholder="e.g. ReformatCode"
          hint="Find any action's ID via Help → Open Action Browser in your IDE."
        />
      )}
      {RUN_CONFIG_ENTRIES.has(entry) && (
        <TextField
          label="Run/Debug Configuration Name"
          optional
          value={text('runConfigName')}
          onText={set('runConfigName')}
          placeholder="Leave blank to use the currently selected configuration"
        />
      )}
      <NumberField
        label="IDE Port (pin to one IDE)"
        optional
        value={numberTextOf(config, 'port')}
        onNumber={(n) => onChange(jetBrainsPort(n))}
        min={1}
        placeholder="Leave blank for global behavior"
        hint="Only needed when multiple JetBrains IDEs are open at once and this button should always target one specific instance."
      />
    </div>
  );
}
