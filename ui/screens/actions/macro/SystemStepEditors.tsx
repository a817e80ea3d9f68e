// The program and script steps: typed in place (no file dialog), a script of up
// to 2000 characters.
import { useId } from 'react';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { Field, textOf } from '../forms/formParts';
import { SCRIPT_SHELLS } from '../forms/ScriptForm';
import type { StepEditorProps } from './stepEditorProps';

export const SCRIPT_STEP_LIMIT = 2000;

export function AppLaunchStepEditor({ step, onChange }: StepEditorProps) {
  const id = useId();
  return (
    <div className="flex flex-col gap-3">
      <Field label="Path" htmlFor={`${id}-path`}>
        <input
          id={`${id}-path`}
          type="text"
          value={textOf(step.path)}
          placeholder="C:\Program Files\..."
          onChange={(e) => onChange({ ...step, path: e.target.value })}
          className={`${ACTION_INPUT_CLASS} font-mono`}
        />
      </Field>
      <Field label="Arguments" htmlFor={`${id}-args`}>
        <input
          id={`${id}-args`}
          type="text"
          value={textOf(step.args)}
          placeholder="--flag value"
          onChange={(e) => onChange({ ...step, args: e.target.value })}
          className={`${ACTION_INPUT_CLASS} font-mono`}
        />
      </Field>
    </div>
  );
}

export function ScriptStepEditor({ step, onChange }: StepEditorProps) {
  const id = useId();
  const script = textOf(step.script);
  const shell = textOf(step.shell) || 'cmd.exe';
  return (
    <div className="flex flex-col gap-3">
      <Field label="Shell" htmlFor={`${id}-shell`}>
        <select id={`${id}-shell`} value={shell} onChange={(e) => onChange({ ...step, shell: e.target.value })} className={ACTION_INPUT_CLASS}>
          {!SCRIPT_SHELLS.some((s) => s.value === shell) && <option value={shell}>{shell}</option>}
          {SCRIPT_SHELLS.map((s) => (
            <option key={s.value} value={s.value}>
              {s.label}
            </option>
          ))}
        </select>
      </Field>
      <Field label="Script" htmlFor={`${id}-script`}>
        <textarea
          id={`${id}-script`}
          rows={6}
          maxLength={SCRIPT_STEP_LIMIT}
          value={script}
          placeholder="echo Hello World"
          onChange={(e) => onChange({ ...step, script: e.target.value.slice(0, SCRIPT_STEP_LIMIT) })}
          className={`${ACTION_INPUT_CLASS} resize-y font-mono`}
        />
        <span className="self-end text-[10px] text-gray-500">
          {script.length}/{SCRIPT_STEP_LIMIT}
        </span>
      </Field>
    </div>
  );
}
