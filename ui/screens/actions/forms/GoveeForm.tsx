// The Govee form: one of the account's devices and what to do with it. The
// device stays chosen across command changes.
import { panelStatus } from '../integrationPanel';
import { IntegrationPanel, SettingsHintBox } from '../IntegrationPanel';
import type { ActionConfig } from '../../../core/actions/catalog';
import { ColorField, hexColorOf } from './ColorField';
import { NumberField, RangeField, SelectField, bindFields, numberTextOf, rangeValueOf } from './fieldViews';
import type { ActionFormProps } from './formProps';
import { GOVEE_COMMANDS, goveeDevicesOf } from './mediaCommands';

export function GoveeForm({ config, onChange, context }: ActionFormProps) {
  const { text } = bindFields(config, onChange);
  const devices = goveeDevicesOf(context.lists.goveeDevices);
  const connected = !!context.connected.govee;
  const hints = panelStatus('govee_action', context).hints;

  // A new command keeps the device (its fields empty when none was chosen).
  const report = (changes: ActionConfig) =>
    onChange('goveeCommand' in changes ? { ...changes, deviceId: text('deviceId'), model: text('model') } : changes);

  const deviceArea =
    !connected || devices.length === 0 ? (
      hints.map((hint) => <SettingsHintBox key={hint.text} hint={hint} />)
    ) : (
      <SelectField
        label="Device"
        value={text('deviceId')}
        none="— Select device —"
        options={devices.map((d) => ({ value: d.deviceId, label: d.label }))}
        onSelect={(deviceId) => onChange({ deviceId, model: devices.find((d) => d.deviceId === deviceId)?.model ?? '' })}
      />
    );

  const fields = (command: string) => {
    let own = null;
    switch (command) {
      case 'set_brightness':
        own = (
          <RangeField
            caption="Brightness: "
            value={rangeValueOf(config, 'brightness', 100)}
            min={0}
            max={100}
            scale={['0%', '100%']}
            onNumber={(brightness) => onChange({ brightness })}
          />
        );
        break;
      case 'set_color':
        own = <ColorField value={hexColorOf(config)} onColor={(hexColor) => onChange({ hexColor })} />;
        break;
      case 'set_color_temp':
        own = (
          <NumberField
            label="Color Temperature (K)"
            value={numberTextOf(config, 'colorTemp', 4000)}
            onNumber={(colorTemp) => colorTemp !== null && onChange({ colorTemp })}
            min={2000}
            max={9000}
            step={100}
            placeholder="4000"
            hint="2000K (warm) – 9000K (cool)"
          />
        );
        break;
    }
    return (
      <>
        {deviceArea}
        {own}
      </>
    );
  };

  return (
    <IntegrationPanel
      type="govee_action"
      name="Govee"
      context={context}
      config={config}
      onChange={report}
      commandField="goveeCommand"
      defaultCommand="turn_on"
      commands={GOVEE_COMMANDS}
      ownHints
    >
      {fields}
    </IntegrationPanel>
  );
}
