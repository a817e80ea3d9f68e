// A live CPU or memory reading on the button's face.
import { useId } from 'react';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { Field, textOf } from './formParts';
import type { ActionFormProps } from './formProps';

export function SystemMonitorForm({ config, onChange }: ActionFormProps) {
  const uid = useId();
  const metric = textOf(config.metric) === 'memory' ? 'memory' : 'cpu';
  return (
    <Field
      label="Metric"
      htmlFor={`${uid}-system-metric`}
      hint={`Displays live ${metric === 'cpu' ? 'CPU' : 'RAM'} usage percentage on the button face. Updates every 5 seconds.`}
    >
      <select id={`${uid}-system-metric`} value={metric} onChange={(e) => onChange({ ...config, metric: e.target.value })} className={ACTION_INPUT_CLASS}>
        <option value="cpu">CPU Usage</option>
        <option value="memory">RAM Usage</option>
      </select>
    </Field>
  );
}
