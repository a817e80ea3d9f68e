// The program and script steps: typed in place (no file dialog), a script of up
// to 2000 characters.
import { useId } from 'react';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { Field, textOf } from '../forms/formParts';
import { ScriptFields } from '../forms/ScriptForm';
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
  return <ScriptFields fields={step} onChange={onChange} limit={SCRIPT_STEP_LIMIT} rows={6} resizable />;
}
