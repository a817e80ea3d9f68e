// Records a keyboard shortcut: while recording, the window's key presses are
// caught before anything else sees them, and the combination ends the recording.
import { Keyboard } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { comboKeys, KeyComboRecording } from '../../../core/actions/keyCombo';
import type { ActionFormProps } from './formProps';

export interface KeyComboRecorderProps {
  value: unknown;
  onChange(combo: string): void;
  extraButton?: ActionFormProps['extraButton'];
}

export function KeyComboRecorder({ value, onChange, extraButton }: KeyComboRecorderProps) {
  const [recording, setRecording] = useState(false);
  const keys = comboKeys(value);
  // The dispatcher hands a new callback at every draw; the recording outlives draws.
  const report = useRef(onChange);
  useEffect(() => {
    report.current = onChange;
  }, [onChange]);

  useEffect(() => {
    if (!recording) return;
    const session = new KeyComboRecording();
    const finish = (combo: string | null) => {
      if (combo === null) return;
      setRecording(false);
      report.current(combo);
    };
    const down = (e: KeyboardEvent) => {
      e.preventDefault();
      e.stopPropagation();
      finish(session.keyDown(e));
    };
    const up = (e: KeyboardEvent) => {
      e.preventDefault();
      e.stopPropagation();
      finish(session.keyUp(e.key));
    };
    window.addEventListener('keydown', down, true);
    window.addEventListener('keyup', up, true);
    return () => {
      window.removeEventListener('keydown', down, true);
      window.removeEventListener('keyup', up, true);
    };
  }, [recording]);

  return (
    <div className="flex flex-col gap-1.5">
      <span className="text-[11px] text-gray-400">Key Combo</span>
      <div className="flex min-h-8 flex-wrap items-center gap-1 rounded border border-[#52525B] bg-[#3F3F46] px-2 py-1" aria-label="Key combo" role="group">
        {keys.length === 0 ? (
          <span className="text-xs italic text-gray-500">No key combo set</span>
        ) : (
          keys.map((key, i) => (
            <span key={i} className="flex items-center gap-1">
              {i > 0 && <span className="text-xs text-gray-500">+</span>}
              <kbd className="rounded border border-[#71717A] bg-[#27272A] px-1.5 py-0.5 font-mono text-[11px] text-white">{key}</kbd>
            </span>
          ))
        )}
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <button
          type="button"
          aria-pressed={recording}
          onClick={() => setRecording((r) => !r)}
          className={`flex items-center gap-1.5 rounded px-2 py-1.5 text-xs font-medium ${
            recording ? 'animate-pulse bg-red-600 text-white' : 'border border-[#52525B] text-gray-200 hover:border-accent'
          }`}
        >
          <Keyboard size={14} aria-hidden="true" />
          {recording ? 'Press keys...' : 'Record'}
        </button>
        {keys.length > 0 && (
          <button type="button" onClick={() => onChange('')} className="rounded border border-[#52525B] px-2 py-1.5 text-xs text-gray-200 hover:border-accent">
            Clear
          </button>
        )}
        {extraButton}
      </div>
    </div>
  );
}

/** The form of a keyboard shortcut button. */
export function KeyBindingForm({ config, onChange, extraButton }: ActionFormProps) {
  return <KeyComboRecorder value={config.keyCombo} onChange={(keyCombo) => onChange({ keyCombo })} extraButton={extraButton} />;
}
