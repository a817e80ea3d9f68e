// Records a keyboard shortcut: while recording, the window's key presses are
// caught before anything else sees them, and the combination ends the recording.
import { useState } from 'react';
import { comboKeys, comboText } from '../../../core/actions/keyCombo';
import type { ActionFormProps } from './formProps';
import { CaptureButton, KeyChips, useKeyCapture } from './keyCapture';

export interface KeyComboRecorderProps {
  value: unknown;
  onChange(combo: string): void;
  extraButton?: ActionFormProps['extraButton'];
}

export function KeyComboRecorder({ value, onChange, extraButton }: KeyComboRecorderProps) {
  const [recording, setRecording] = useState(false);
  const keys = comboKeys(value);
  useKeyCapture(recording, (caught) => {
    setRecording(false);
    onChange(comboText(caught));
  });

  return (
    <div className="flex flex-col gap-1.5">
      <span className="text-[11px] text-gray-400">Key Combo</span>
      <KeyChips keys={keys} none="No key combo set" label="Key combo" />
      <div className="flex flex-wrap items-center gap-2">
        <CaptureButton waiting={recording} idle="Record" busy="Press keys..." onClick={() => setRecording((r) => !r)} />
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
