// A short script and the shell that runs it.
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { Field, textOf } from './formParts';
import type { ActionFormProps } from './formProps';

export const SCRIPT_LIMIT = 500;

const SHELLS = [
  { value: 'cmd.exe', label: 'cmd.exe' },
  { value: 'powershell.exe', label: 'PowerShell' },
  { value: 'bash', label: 'Bash' },
];

export function ScriptForm({ config, onChange }: ActionFormProps) {
  const script = textOf(config.script);
  const shell = textOf(config.shell) || 'cmd.exe';
  return (
    <div className="flex flex-col gap-3">
      <Field label="Shell" htmlFor="script-shell">
        <select id="script-shell" value={shell} onChange={(e) => onChange({ ...config, shell: e.target.value })} className={ACTION_INPUT_CLASS}>
          {!SHELLS.some((s) => s.value === shell) && <option value={shell}>{shell}</option>}
          {SHELLS.map((s) => (
            <option key={s.value} value={s.value}>
              {s.label}
            </option>
          ))}
        </select>
      </Field>
      <Field label="Script" htmlFor="script-text">
        <textarea
          id="script-text"
          rows={5}
          maxLength={SCRIPT_LIMIT}
          value={script}
          placeholder="echo Hello World"
          onChange={(e) => onChange({ ...config, script: e.target.value.slice(0, SCRIPT_LIMIT) })}
          className={`${ACTION_INPUT_CLASS} resize-none font-mono`}
        />
        <span className="self-end text-[10px] text-gray-500">
          {script.length}/{SCRIPT_LIMIT}
        </span>
      </Field>
    </div>
  );
}
