// A keystroke step: tap, hold or let go of one key with its modifiers. "Record
// Key" catches the next key pressed in the window, before anything else sees it.
import { useId, useState } from 'react';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { keystrokeOf } from '../../../core/actions/keyCombo';
import { keystrokeKeys } from '../../../core/actions/macroSummary';
import { Field } from '../forms/formParts';
import { CaptureButton, KeyChips, useKeyCapture } from '../forms/keyCapture';
import type { StepEditorProps } from './stepEditorProps';

const ACTIONS = [
  { value: 'tap', label: 'Tap (press + release)' },
  { value: 'press', label: 'Press (hold down)' },
  { value: 'release', label: 'Release (let go)' },
];

export function KeystrokeStepEditor({ step, onChange }: StepEditorProps) {
  const id = useId();
  const [waiting, setWaiting] = useState(false);
  const action = ACTIONS.some((a) => a.value === step.action) ? String(step.action) : 'tap';
  const keys = typeof step.key === 'string' && step.key !== '' ? keystrokeKeys(step) : [];
  useKeyCapture(waiting, (caught) => {
    setWaiting(false);
    onChange({ ...step, ...keystrokeOf(caught) });
  });

  return (
    <div className="flex flex-col gap-3">
      <Field label="Action" htmlFor={`${id}-action`}>
        <select id={`${id}-action`} value={action} onChange={(e) => onChange({ ...step, action: e.target.value })} className={ACTION_INPUT_CLASS}>
          {ACTIONS.map((a) => (
            <option key={a.value} value={a.value}>
              {a.label}
            </option>
          ))}
        </select>
      </Field>
      <div className="flex flex-col items-start gap-1">
        <span className="text-[11px] text-gray-400">Key</span>
        <div className="self-stretch">
          <KeyChips keys={keys} none="No key set" label="Key" />
        </div>
        <CaptureButton waiting={waiting} idle="Record Key" busy="Press a key..." onClick={() => setWaiting((w) => !w)} />
      </div>
    </div>
  );
}
