// The EVE Online form: in-game navigation and windows of the signed-in pilot.
// The ids are kept as typed.
import { IntegrationPanel } from '../IntegrationPanel';
import { TextField, bindFields } from './fieldViews';
import type { ActionFormProps } from './formProps';
import { EVE_COMMANDS, EVE_FIELDS } from './mediaCommands';

export function EveForm({ config, onChange, context }: ActionFormProps) {
  const { text, set } = bindFields(config, onChange);
  const fields = (command: string) => {
    const f = EVE_FIELDS[command];
    if (!f) return null;
    return <TextField label={f.label} ariaLabel={f.ariaLabel} value={text(f.field)} onText={set(f.field)} placeholder={f.placeholder} hint={f.hint} />;
  };
  return (
    <IntegrationPanel
      type="eve_action"
      name="EVE"
      selectAriaLabel="EVE Online action type"
      context={context}
      config={config}
      onChange={onChange}
      commandField="eveCommand"
      defaultCommand="set_destination"
      commands={EVE_COMMANDS}
    >
      {fields}
    </IntegrationPanel>
  );
}
