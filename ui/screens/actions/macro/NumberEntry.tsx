// A duration field: each entry is reported as a number (not a number counts as
// 0, nothing below 0), while the text typed stays as it is until the field
// loses the focus, so a value the step corrects (a maximum below the minimum)
// does not overwrite what is being typed.
import { useState, type InputHTMLAttributes } from 'react';
import { durationEntry } from '../../../core/actions/macroEdits';

export interface NumberEntryProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type'> {
  value: number;
  onValue(value: number): void;
}

export function NumberEntry({ value, onValue, onBlur, ...rest }: NumberEntryProps) {
  const [draft, setDraft] = useState<string | null>(null);
  return (
    <input
      {...rest}
      type="number"
      min={0}
      value={draft ?? String(value)}
      onChange={(e) => {
        setDraft(e.target.value);
        onValue(durationEntry(e.target.value));
      }}
      onBlur={(e) => {
        setDraft(null);
        onBlur?.(e);
      }}
    />
  );
}
