// A short script and the shell that runs it.
import { useId } from 'react';
import type { ActionConfig } from '../../../core/actions/catalog';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { Field, textOf } from './formParts';
import type { ActionFormProps } from './formProps';

export const SCRIPT_LIMIT = 500;

const SHELLS = [
  { value: 'cmd.exe', label: 'cmd.exe' },
  { value: 'powershell.exe', label: 'PowerShell' },
  { value: 'bash', label: 'Bash' },
];

export interface ScriptFieldsProps<T extends ActionConfig> {
  /** What holds `script` and `shell`: a configuration, or a macro step. */
  fields: T;
  onChange(fields: T): void;
  limit: number;
  rows: number;
  resizable: boolean;
}

/** The shell select and the script with its counter, each change reported with the one field replaced. */
export function ScriptFields<T extends ActionConfig>({ fields, onChange, limit, rows, resizable }: ScriptFieldsProps<T>) {
  const id = useId();
  const script = textOf(fields.script);
  const shell = textOf(fields.shell) || 'cmd.exe';
  return (
    <div className="flex flex-col gap-3">
      <Field label="Shell" htmlFor={`${id}-shell`}>
        <select id={`${id}-shell`} value={shell} onChange={(e) => onChange({ ...fields, shell: e.target.value })} className={ACTION_INPUT_CLASS}>
          {!SHELLS.some((s) => s.value === shell) && <option value={shell}>{shell}</option>}
          {SHELLS.map((s) => (
            <option key={s.value} value={s.value}>
              {s.label}
            </option>
          ))}
        </select>
      </Field>
      <Field label="Script" htmlFor={`${id}-script`}>
        <textarea
          id={`${id}-script`}
          rows={rows}
          maxLength={limit}
          value={script}
          placeholder="echo Hello World"
          onChange={(e) => onChange({ ...fields, script: e.target.value.slice(0, limit) })}
          className={`${ACTION_INPUT_CLASS} ${resizable ? 'resize-y' : 'resize-none'} font-mono`}
        />
        <span className="self-end text-[10px] text-gray-500">
          {script.length}/{limit}
        </span>
      </Field>
    </div>
  );
}

export function ScriptForm({ config, onChange }: ActionFormProps) {
  return <ScriptFields fields={config} onChange={onChange} limit={SCRIPT_LIMIT} rows={5} resizable={false} />;
}
