// A keystroke step: tap, hold or let go of one key with its modifiers. "Record
// Key" catches the next key pressed in the window, before anything else sees it.
import { Keyboard } from 'lucide-react';
import { useEffect, useId, useRef, useState } from 'react';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { KeyRecording, keystrokeOf, type RecordedKey } from '../../../core/actions/keyCombo';
import { keystrokeKeys } from '../../../core/actions/macroSummary';
import { Field } from '../forms/formParts';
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
  // The caught key lands on the step as it is then, through the latest callback.
  const latest = useRef({ step, onChange });
  useEffect(() => {
    latest.current = { step, onChange };
  }, [step, onChange]);

  useEffect(() => {
    if (!waiting) return;
    const recording = new KeyRecording();
    const finish = (caught: RecordedKey | null) => {
      if (!caught) return;
      setWaiting(false);
      latest.current.onChange({ ...latest.current.step, ...keystrokeOf(caught) });
    };
    const down = (e: KeyboardEvent) => {
      e.preventDefault();
      e.stopPropagation();
      finish(recording.keyDown(e));
    };
    const up = (e: KeyboardEvent) => {
      e.preventDefault();
      e.stopPropagation();
      finish(recording.keyUp(e.key));
    };
    window.addEventListener('keydown', down, true);
    window.addEventListener('keyup', up, true);
    return () => {
      window.removeEventListener('keydown', down, true);
      window.removeEventListener('keyup', up, true);
    };
  }, [waiting]);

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
      <div className="flex flex-col gap-1">
        <span className="text-[11px] text-gray-400">Key</span>
        <div role="group" aria-label="Key" className="flex min-h-8 flex-wrap items-center gap-1 rounded border border-[#52525B] bg-[#3F3F46] px-2 py-1">
          {keys.length === 0 ? (
            <span className="text-xs italic text-gray-500">No key set</span>
          ) : (
            keys.map((key, i) => (
              <span key={i} className="flex items-center gap-1">
                {i > 0 && <span className="text-xs text-gray-500">+</span>}
                <kbd className="rounded border border-[#71717A] bg-[#27272A] px-1.5 py-0.5 font-mono text-[11px] text-white">{key}</kbd>
              </span>
            ))
          )}
        </div>
        <button
          type="button"
          aria-pressed={waiting}
          onClick={() => setWaiting((w) => !w)}
          className={`flex items-center gap-1.5 self-start rounded px-2 py-1.5 text-xs font-medium ${
            waiting ? 'animate-pulse bg-red-600 text-white' : 'border border-[#52525B] text-gray-200 hover:border-accent'
          }`}
        >
          <Keyboard size={14} aria-hidden="true" />
          {waiting ? 'Press a key...' : 'Record Key'}
        </button>
      </div>
    </div>
  );
}
