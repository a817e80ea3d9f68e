// A number field that keeps what is being typed ("-", "12.") while it reports
// each entry; a new value from outside replaces the text.
import { useState, type InputHTMLAttributes } from 'react';

export interface DraftNumberInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type'> {
  /** The stored value as text; '' shows the field empty. */
  value: string;
  onText(text: string): void;
}

export function DraftNumberInput({ value, onText, ...rest }: DraftNumberInputProps) {
  const [text, setText] = useState(value);
  const [shown, setShown] = useState(value);
  if (value !== shown) {
    setShown(value);
    if (value === '' || Number(text) !== Number(value)) setText(value);
  }
  return (
    <input
      {...rest}
      type="number"
      value={text}
      onChange={(e) => {
        setText(e.target.value);
        onText(e.target.value);
      }}
    />
  );
}
