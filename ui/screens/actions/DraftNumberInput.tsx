// A number field that keeps what is being typed ("-", "12.") while it reports
// each entry. While it has the focus a value from outside never replaces the
// text (it may answer an earlier keystroke: the "1" of "12.5" stored late),
// except the maximum for an entry above it, which no further typing brings back
// in range. Without the focus, and once it is left, the field shows the stored
// value.
import { useState, type InputHTMLAttributes } from 'react';
import { heldAtMaximum, sameNumberText } from '../../core/look/numberEntry';

export interface DraftNumberInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type'> {
  /** The stored value as text; '' shows the field empty. */
  value: string;
  onText(text: string): void;
}

export function DraftNumberInput({ value, onText, onFocus, onBlur, ...rest }: DraftNumberInputProps) {
  const [text, setText] = useState(value);
  const [shown, setShown] = useState(value);
  const [focused, setFocused] = useState(false);
  if (value !== shown) {
    setShown(value);
    if (!sameNumberText(text, value) && (!focused || heldAtMaximum(text, value, rest.max))) setText(value);
  }
  return (
    <input
      {...rest}
      type="number"
      value={text}
      onFocus={(e) => {
        setFocused(true);
        onFocus?.(e);
      }}
      onBlur={(e) => {
        setFocused(false);
        setText(value);
        onBlur?.(e);
      }}
      onChange={(e) => {
        setText(e.target.value);
        onText(e.target.value);
      }}
    />
  );
}
