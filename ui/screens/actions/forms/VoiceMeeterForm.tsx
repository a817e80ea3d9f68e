// VoiceMeeter's strips and buses. The running edition, asked for whenever the
// mixer is connected, decides how the buses are named; the gain slider
// previews the gain while VoiceMeeter is connected.
import { useEffect, useId, useState, type ReactNode } from 'react';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import {
  busOptions,
  gainLabel,
  gainOf,
  gainPreview,
  layoutOf,
  stripOptions,
  UNKNOWN_LAYOUT,
  VM_COMMANDS,
  VM_DEFAULT_COMMAND,
  VM_GAIN,
  VM_ROUTING_BUSES,
  vmCommandChange,
  vmCommandOf,
  vmFieldChange,
  vmTypeChange,
  type VoiceMeeterLayout,
} from '../../../core/actions/voicemeeter';
import { useServices } from '../../../wiring/services';
import { IntegrationPanel } from '../IntegrationPanel';
import { Field, textOf } from './formParts';
import type { ActionFormProps } from './formProps';
import { useLivePreview } from './useLivePreview';

const PANEL_COMMANDS = VM_COMMANDS.map((c) => ({ value: c.value, label: c.label, group: c.group }));

function useVoiceMeeterLayout(connected: boolean): VoiceMeeterLayout {
  const { commands } = useServices();
  const [layout, setLayout] = useState<VoiceMeeterLayout>(UNKNOWN_LAYOUT);
  useEffect(() => {
    if (!connected) return;
    let current = true;
    commands.sendCommand('voicemeeter:info', {}).then(
      (ack) => {
        const next = layoutOf(ack);
        if (current && next) setLayout(next);
      },
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [commands, connected]);
  return layout;
}

function NumberSelect({ id, label, hint, value, options, onPick }: {
  id: string;
  label: string;
  hint: string;
  value: unknown;
  options: { value: number; label: string }[];
  onPick(index: number): void;
}) {
  const index = typeof value === 'number' && Number.isInteger(value) ? value : 0;
  const known = options.some((o) => o.value === index);
  return (
    <Field label={label} htmlFor={id} hint={hint}>
      <select id={id} value={index} onChange={(e) => onPick(Number(e.target.value))} className={ACTION_INPUT_CLASS}>
        {!known && <option value={index}>{index}</option>}
        {options.map((o) => (
          <option key={o.value} value={o.value}>
            {o.label}
          </option>
        ))}
      </select>
    </Field>
  );
}

export function VoiceMeeterForm({ config, onChange, context }: ActionFormProps) {
  const uid = useId();
  const connected = context.connected.voicemeeter === true;
  const layout = useVoiceMeeterLayout(connected);
  const preview = useLivePreview('voicemeeter_action');
  const command = vmCommandOf(config);
  const field = (name: string, value: unknown) => onChange(vmFieldChange(config, name, value));

  const strip = (
    <NumberSelect
      id={`${uid}-vm-strip`}
      label="Strip Index"
      hint="Hardware inputs first, then virtual inputs"
      value={config.stripIndex}
      options={stripOptions(layout)}
      onPick={(i) => field('stripIndex', i)}
    />
  );
  const bus = (
    <NumberSelect
      id={`${uid}-vm-bus`}
      label="Bus Index"
      hint="A buses are physical outputs, B buses are virtual outputs"
      value={config.busIndex}
      options={busOptions(layout)}
      onPick={(i) => field('busIndex', i)}
    />
  );
  const type = config.type === 'bus' ? 'bus' : 'strip';
  const typeSelect = (
    <Field label="Type" htmlFor={`${uid}-vm-type`}>
      <select id={`${uid}-vm-type`} value={type} onChange={(e) => onChange(vmTypeChange(config, e.target.value === 'bus' ? 'bus' : 'strip'))} className={ACTION_INPUT_CLASS}>
        <option value="strip">Strip (Input)</option>
        <option value="bus">Bus (Output)</option>
      </select>
    </Field>
  );
  const gain = gainOf(config);
  const gainSlider = (
    <Field label={`Gain: ${gainLabel(gain)}`} htmlFor={`${uid}-vm-gain`}>
      <input
        id={`${uid}-vm-gain`}
        type="range"
        min={VM_GAIN.min}
        max={VM_GAIN.max}
        step={VM_GAIN.step}
        value={gain}
        onChange={(e) => {
          const value = Number(e.target.value);
          field('gain', value);
          const previewed = gainPreview(config, value, connected);
          if (previewed) preview.schedule(previewed);
        }}
        className="accent-[#A855F7]"
      />
      <div className="flex justify-between text-[10px] text-gray-500" aria-hidden="true">
        <span>-60 dB</span>
        <span>0 dB</span>
        <span>+12 dB</span>
      </div>
    </Field>
  );

  const fields = (): ReactNode => {
    switch (command) {
      case 'toggle_mute':
        return (
          <>
            {typeSelect}
            {type === 'bus' ? bus : strip}
          </>
        );
      case 'set_mute':
        return (
          <>
            {typeSelect}
            {type === 'bus' ? bus : strip}
            <Field label="Muted" htmlFor={`${uid}-vm-muted`}>
              <select id={`${uid}-vm-muted`} value={config.muted === true ? 'true' : 'false'} onChange={(e) => field('muted', e.target.value === 'true')} className={ACTION_INPUT_CLASS}>
                <option value="true">Muted (on)</option>
                <option value="false">Unmuted (off)</option>
              </select>
            </Field>
          </>
        );
      case 'set_gain':
        return (
          <>
            {strip}
            {gainSlider}
          </>
        );
      case 'set_bus_gain':
        return (
          <>
            {bus}
            {gainSlider}
          </>
        );
      case 'toggle_bus_mute':
      case 'set_eq':
        return bus;
      case 'toggle_solo':
        return strip;
      case 'toggle_strip_routing': {
        const target = VM_ROUTING_BUSES.includes(config.bus as never) ? (config.bus as string) : 'A1';
        return (
          <>
            {strip}
            <Field label="Target Bus" htmlFor={`${uid}-vm-route`} hint="Toggle whether this strip sends audio to the selected bus">
              <select id={`${uid}-vm-route`} value={target} onChange={(e) => field('bus', e.target.value)} className={ACTION_INPUT_CLASS}>
                {VM_ROUTING_BUSES.map((b) => (
                  <option key={b} value={b}>
                    {b}
                  </option>
                ))}
              </select>
            </Field>
          </>
        );
      }
      case 'set_param':
        return (
          <>
            <Field label="Parameter" htmlFor={`${uid}-vm-param`}>
              <input id={`${uid}-vm-param`} type="text" placeholder="e.g. Strip[0].Mute" value={textOf(config.param)} onChange={(e) => field('param', e.target.value)} className={`${ACTION_INPUT_CLASS} font-mono`} />
            </Field>
            <Field label="Value" htmlFor={`${uid}-vm-value`} hint="Refer to the VoiceMeeter Remote API documentation.">
              <input id={`${uid}-vm-value`} type="text" placeholder="e.g. 1" value={textOf(config.value)} onChange={(e) => field('value', e.target.value)} className={`${ACTION_INPUT_CLASS} font-mono`} />
            </Field>
          </>
        );
      default:
        return null;
    }
  };

  return (
    <IntegrationPanel
      type="voicemeeter_action"
      name="VoiceMeeter"
      context={context}
      config={config}
      onChange={onChange}
      commandField="vmCommand"
      defaultCommand={VM_DEFAULT_COMMAND}
      commands={PANEL_COMMANDS}
      onCommand={(value) => onChange(vmCommandChange(config, value))}
    >
      {() => fields()}
    </IntegrationPanel>
  );
}
