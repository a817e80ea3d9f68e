// The look editor's small fields: ranges that send whole numbers, text that
// keeps its own value while typed, choice buttons and switches.
import { useState } from 'react';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { Caption } from './Section';

/** A short number field beside its caption. */
export const NARROW_INPUT_CLASS =
  'w-16 rounded text-xs text-white bg-[#3F3F46] border border-[#52525B] px-2 py-1.5 outline-none focus:border-accent disabled:opacity-50';

export function RangeField({
  caption,
  label,
  value,
  min,
  max,
  step = 1,
  unit,
  disabled,
  mixed,
  onChange,
}: {
  caption?: string;
  label: string;
  value: number;
  min: number;
  max: number;
  step?: number;
  unit: string;
  disabled?: boolean;
  mixed?: boolean;
  onChange(value: number): void;
}) {
  return (
    <div className="flex min-w-0 flex-col gap-1">
      {caption !== undefined && (
        <span className="flex items-center justify-between gap-1">
          <Caption text={caption} mixed={mixed} />
          <span className="text-[10px] tabular-nums text-gray-400">
            {value}
            {unit}
          </span>
        </span>
      )}
      <input
        type="range"
        aria-label={label}
        min={min}
        max={max}
        step={step}
        value={value}
        disabled={disabled}
        onChange={(e) => onChange(Math.round(Number(e.target.value)))}
        className="w-full accent-amber-400 disabled:opacity-40"
      />
    </div>
  );
}

/**
 * A text field or area that keeps what is typed while it has the focus, so a
 * change coming back from the backend never takes characters or the caret away;
 * without the focus it shows the value from outside.
 */
export function DraftText({
  value,
  onChange,
  multiline,
  ...rest
}: {
  value: string;
  onChange(value: string): void;
  multiline?: boolean;
  label: string;
  placeholder?: string;
  disabled?: boolean;
}) {
  const [draft, setDraft] = useState<string | null>(null);
  const props = {
    'aria-label': rest.label,
    placeholder: rest.placeholder,
    disabled: rest.disabled,
    value: draft ?? value,
    onFocus: () => setDraft(value),
    onBlur: () => setDraft(null),
    onChange: (e: { target: { value: string } }) => {
      setDraft(e.target.value);
      onChange(e.target.value);
    },
    className: `${ACTION_INPUT_CLASS} disabled:opacity-50`,
  };
  return multiline ? <textarea rows={2} {...props} className={`${props.className} resize-y`} /> : <input type="text" {...props} />;
}

export interface Choice<T extends string> {
  value: T;
  caption: string;
  label?: string;
}

/** A row of buttons, the current one highlighted. */
export function ChoiceButtons<T extends string>({
  choices,
  current,
  onChoose,
  group,
  columns,
}: {
  choices: readonly Choice<T>[];
  current: string | null;
  onChoose(value: T): void;
  group: string;
  columns?: number;
}) {
  return (
    <div
      role="group"
      aria-label={group}
      className={columns ? 'grid gap-1' : 'flex flex-wrap gap-1'}
      style={columns ? { gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))` } : undefined}
    >
      {choices.map((c) => (
        <button
          key={c.value}
          type="button"
          aria-label={c.label}
          aria-pressed={c.value === current}
          onClick={() => onChoose(c.value)}
          className={`min-w-0 break-words rounded border px-2 py-1 text-[11px] leading-tight ${
            c.value === current ? 'border-amber-400 bg-amber-400/15 text-amber-400' : 'border-[#52525B] text-gray-300 hover:border-gray-400'
          }`}
        >
          {c.caption}
        </button>
      ))}
    </div>
  );
}

/** An on/off switch labelled with its state ("Inner shadow on"). */
export function Switch({ on, label, onChange }: { on: boolean; label: string; onChange(on: boolean): void }) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={on}
      aria-label={`${label} ${on ? 'on' : 'off'}`}
      onClick={() => onChange(!on)}
      className={`relative h-5 w-9 shrink-0 rounded-full transition-colors ${on ? 'bg-amber-400' : 'bg-[#52525B]'}`}
    >
      <span className={`absolute top-0.5 h-4 w-4 rounded-full bg-white transition-all ${on ? 'left-[18px]' : 'left-0.5'}`} />
    </button>
  );
}
