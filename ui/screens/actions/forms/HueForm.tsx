// The Philips Hue form: a group of lights (all of them when left blank) and what
// to do with it. The group stays across command changes. Hue buttons cannot be
// made any more; existing ones keep this form.
import type { ActionConfig } from '../../../core/actions/catalog';
import { IntegrationPanel } from '../IntegrationPanel';
import { ColorField, hexColorOf } from './ColorField';
import { RangeField, SelectField, TextField, bindFields, rangeValueOf } from './fieldViews';
import type { ActionFormProps } from './formProps';
import { HUE_ALERTS, HUE_COMMANDS } from './mediaCommands';

export function HueForm({ config, onChange, context }: ActionFormProps) {
  const { text, set } = bindFields(config, onChange);
  const report = (changes: ActionConfig) => onChange('hueCommand' in changes ? { ...changes, groupId: text('groupId') } : changes);

  const fields = (command: string) => {
    let own = null;
    switch (command) {
      case 'set_brightness':
        own = (
          <RangeField
            caption="Brightness: "
            value={rangeValueOf(config, 'brightness', 100)}
            min={1}
            max={100}
            scale={['1%', '100%']}
            onNumber={(brightness) => onChange({ brightness })}
          />
        );
        break;
      case 'set_color':
        own = <ColorField value={hexColorOf(config)} onColor={(hexColor) => onChange({ hexColor })} />;
        break;
      case 'set_scene':
        own = (
          <TextField
            label="Scene ID"
            mono
            value={text('sceneId')}
            onText={set('sceneId')}
            placeholder='e.g. "Ab3cDeFgHi1J2K3"'
            hint="Find scene IDs via the Hue bridge REST API."
          />
        );
        break;
      case 'set_alert':
        own = <SelectField label="Alert Type" value={text('alertType') || 'select'} options={HUE_ALERTS} onSelect={set('alertType')} />;
        break;
    }
    return (
      <>
        <TextField
          label="Group ID"
          optional
          value={text('groupId')}
          onText={set('groupId')}
          placeholder="Leave blank for all lights"
          hint="Group 0 = all lights. Use bridge app to find group IDs."
        />
        {own}
      </>
    );
  };

  return (
    <IntegrationPanel
      type="hue_action"
      name="Hue"
      context={context}
      config={config}
      onChange={report}
      commandField="hueCommand"
      defaultCommand="turn_on"
      commands={HUE_COMMANDS}
    >
      {fields}
    </IntegrationPanel>
  );
}
