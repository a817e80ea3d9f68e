// A number field that keeps its own text while it has the focus: a readable
// number goes out at once, held within the range; leaving it empty puts the
// fallback back. Without the focus it shows the value from outside.
import { useState } from 'react';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { numberEntry, numberOnLeave } from '../../../core/look/numberEntry';

export interface NumberInputProps {
  value: number | undefined;
  fallback: number;
  min?: number;
  max?: number;
  step?: number;
  onChange(value: number): void;
  label: string;
  disabled?: boolean;
  placeholder?: string;
  className?: string;
}

const text = (value: number | undefined) => (value === undefined ? '' : String(value));

export function NumberInput({ value, fallback, min, max, step = 1, onChange, label, disabled, placeholder, className }: NumberInputProps) {
  const [draft, setDraft] = useState<string | null>(null);
  const options = { min, max, step };
  return (
    <input
      type="number"
      inputMode={String(step).includes('.') ? 'decimal' : 'numeric'}
      aria-label={label}
      min={min}
      max={max}
      step={step}
      disabled={disabled}
      placeholder={placeholder}
      value={draft ?? text(value)}
      onFocus={() => setDraft(text(value))}
      onChange={(e) => {
        setDraft(e.target.value);
        const entry = numberEntry(e.target.value, options);
        if (entry.kind === 'emit') onChange(entry.value);
      }}
      onBlur={(e) => {
        // A readable entry went out as it was typed; only an emptied field has more to send.
        // Text the field cannot read ("-", "1e") reports itself empty: it is no emptied field.
        const emptied = !e.target.validity?.badInput && e.target.value.trim() === '';
        setDraft(null);
        if (emptied) onChange(numberOnLeave('', { ...options, fallback })!);
      }}
      className={className ?? `${ACTION_INPUT_CLASS} disabled:opacity-50`}
    />
  );
}
