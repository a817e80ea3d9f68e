// The fields delays are entered with, in a step and in the bulk tools.
import { useId, useState, type InputHTMLAttributes } from 'react';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { DELAY_UNITS, durationEntry } from '../../../core/actions/macroEdits';

export interface NumberEntryProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type'> {
  value: number;
  onValue(value: number): void;
}

/**
 * A duration: each entry is reported as a number (not a number counts as 0,
 * nothing below 0), while the text typed stays as it is until the field loses
 * the focus, so a value the step corrects (a maximum below the minimum) does
 * not overwrite what is being typed.
 */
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

/** "Unit": ms, s or min; a stored unit of another name is shown as it is. */
export function DelayUnitSelect({ value, onUnit }: { value: string; onUnit(unit: string): void }) {
  const id = useId();
  return (
    <div className="flex min-w-16 flex-col gap-1">
      <label htmlFor={id} className="text-[11px] text-gray-400">
        Unit
      </label>
      <select id={id} value={value} onChange={(e) => onUnit(e.target.value)} className={ACTION_INPUT_CLASS}>
        {!(DELAY_UNITS as readonly string[]).includes(value) && <option value={value}>{value}</option>}
        {DELAY_UNITS.map((u) => (
          <option key={u} value={u}>
            {u}
          </option>
        ))}
      </select>
    </div>
  );
}
