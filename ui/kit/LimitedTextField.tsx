// A text field that says under it how long its text may be and, once the text
// is longer, by how much: the form refuses it rather than cutting it.
import { useId, type Ref } from 'react';
import { textLength, tooLong } from '../core/records/textLimits';

export interface LengthHintProps {
  text: string;
  max: number;
  id?: string;
}

export function LengthHint({ text, max, id }: LengthHintProps) {
  const length = textLength(text);
  if (length <= max) {
    return (
      <span id={id} className="mt-1 block text-xs font-normal text-gray-500">
        Up to {max} characters.
      </span>
    );
  }
  return (
    <span id={id} role="alert" className="mt-1 block text-xs font-normal text-red-400">
      Up to {max} characters: this has {length}.
    </span>
  );
}

export interface LimitedTextFieldProps {
  label: string;
  value: string;
  max: number;
  placeholder?: string;
  /** A text area of this many lines; a one-line input without. */
  rows?: number;
  inputRef?: Ref<HTMLInputElement>;
  onChange(text: string): void;
}

const FIELD = 'mt-1 w-full rounded border border-edge bg-surface-sunken px-3 py-2 font-normal';

/** A labelled field of a dialog's form, with its length hint. */
export function LimitedTextField({ label, value, max, placeholder, rows, inputRef, onChange }: LimitedTextFieldProps) {
  const hintId = useId();
  const common = {
    value,
    placeholder,
    'aria-invalid': tooLong(value, max),
    'aria-describedby': hintId,
    className: FIELD,
  };
  return (
    <div>
      <label className="block text-sm font-medium">
        {label}
        {rows ? (
          <textarea rows={rows} {...common} onChange={(e) => onChange(e.target.value)} />
        ) : (
          <input ref={inputRef} {...common} onChange={(e) => onChange(e.target.value)} />
        )}
      </label>
      <LengthHint id={hintId} text={value} max={max} />
    </div>
  );
}
