// The fields the integration forms are made of: a caption (with "(optional)"
// where the form says so), the control in the forms' compact look, and a hint
// under it; the message box with its counter, number entry that never stores
// what is not a number, notes and the red box of destructive commands.
import { useId, useState, type ReactNode } from 'react';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import type { ActionConfig } from '../../../core/actions/catalog';
import { DraftNumberInput } from '../DraftNumberInput';

/** A stored text field, or empty when it is missing or not text. */
export function textOf(config: ActionConfig, field: string): string {
  const value = config[field];
  return typeof value === 'string' ? value : '';
}

/** A form's readers and writers of its text fields. */
export function bindFields(config: ActionConfig, onChange: (changes: ActionConfig) => void) {
  return {
    text: (field: string) => textOf(config, field),
    set: (field: string) => (value: unknown) => onChange({ [field]: value }),
  };
}

/** A stored number field as a number field shows it: the fallback when missing, empty when cleared. */
export function numberTextOf(config: ActionConfig, field: string, fallback?: number): string {
  const value = config[field];
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  if (value === '') return '';
  return fallback === undefined ? '' : String(fallback);
}

/** What a number field's text stands for: a number, or null for an empty or unfinished entry. */
export function numberEntry(text: string): number | null {
  if (text.trim() === '') return null;
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
}

/** An entry stored as a number, as the live-platform forms store it: an empty one is 0. */
export function numberOrZero(entry: number | null): number {
  return entry ?? 0;
}

export function Hint({ children }: { children: ReactNode }) {
  return <p className="text-[10px] text-gray-500">{children}</p>;
}

export function Note({ children }: { children: ReactNode }) {
  return <p className="text-[11px] italic text-gray-500">{children}</p>;
}

/** A notice about what a command needs (a permission, a reconnection). */
export function Notice({ children }: { children: ReactNode }) {
  return <p className="rounded border border-amber-500/30 bg-amber-500/10 px-2 py-1.5 text-[11px] text-amber-200">{children}</p>;
}

export function DestructiveBox({ children }: { children: ReactNode }) {
  return (
    <div role="note" className="rounded border border-red-500/40 bg-red-500/10 px-2 py-1.5">
      <p className="text-[11px] font-semibold text-red-400">Destructive Action</p>
      <p className="text-[11px] text-red-300">{children}</p>
    </div>
  );
}

interface CaptionProps {
  label: string;
  /** Shows "(optional)" after the caption. */
  optional?: boolean;
  /** A small mark of its own after the caption ("(comma-separated)"). */
  mark?: string;
}

function Caption({ label, optional, mark }: CaptionProps) {
  const small = mark ?? (optional ? '(optional)' : null);
  return (
    <span>
      {label}
      {small && <span className="ml-1 text-gray-500">{small}</span>}
    </span>
  );
}

interface FieldFrameProps extends CaptionProps {
  hint?: ReactNode;
  children: ReactNode;
}

/** The caption over the control; the hint stays outside the control's name. */
function FieldFrame({ label, optional, mark, hint, children }: FieldFrameProps) {
  return (
    <div className="flex flex-col gap-1">
      <label className="flex flex-col gap-1 text-[11px] text-gray-400">
        <Caption label={label} optional={optional} mark={mark} />
        {children}
      </label>
      {hint && <Hint>{hint}</Hint>}
    </div>
  );
}

const MONO = ' font-mono';

export interface TextFieldProps extends CaptionProps {
  value: string;
  onText(text: string): void;
  placeholder?: string;
  maxLength?: number;
  hint?: ReactNode;
  ariaLabel?: string;
  mono?: boolean;
  type?: 'text' | 'url';
}

export function TextField({ label, optional, mark, value, onText, placeholder, maxLength, hint, ariaLabel, mono, type = 'text' }: TextFieldProps) {
  return (
    <FieldFrame label={label} optional={optional} mark={mark} hint={hint}>
      <input
        type={type}
        aria-label={ariaLabel}
        value={value}
        placeholder={placeholder}
        maxLength={maxLength}
        onChange={(e) => onText(e.target.value)}
        className={ACTION_INPUT_CLASS + (mono ? MONO : '')}
      />
    </FieldFrame>
  );
}

export interface TextAreaFieldProps extends CaptionProps {
  value: string;
  onText(text: string): void;
  rows?: number;
  placeholder?: string;
  maxLength?: number;
  hint?: ReactNode;
  ariaLabel?: string;
  mono?: boolean;
}

export function TextAreaField({ label, optional, mark, value, onText, rows = 3, placeholder, maxLength, hint, ariaLabel, mono }: TextAreaFieldProps) {
  return (
    <FieldFrame label={label} optional={optional} mark={mark} hint={hint}>
      <textarea
        aria-label={ariaLabel}
        rows={rows}
        value={value}
        placeholder={placeholder}
        maxLength={maxLength}
        onChange={(e) => onText(e.target.value)}
        className={`${ACTION_INPUT_CLASS} resize-none${mono ? MONO : ''}`}
      />
    </FieldFrame>
  );
}

export interface SelectOption {
  value: string;
  label: string;
}

export interface SelectFieldProps extends CaptionProps {
  value: string;
  options: readonly SelectOption[];
  onSelect(value: string): void;
  /** A first entry for no choice ("— Select device —"), chosen by the empty value. */
  none?: string;
  hint?: ReactNode;
  ariaLabel?: string;
}

/** A select whose stored value it does not list still shows as that value, never as the first entry. */
export function SelectField({ label, optional, mark, value, options, onSelect, none, hint, ariaLabel }: SelectFieldProps) {
  const listed = options.some((o) => o.value === value) || (none !== undefined && value === '');
  return (
    <FieldFrame label={label} optional={optional} mark={mark} hint={hint}>
      <select aria-label={ariaLabel} value={value} onChange={(e) => onSelect(e.target.value)} className={ACTION_INPUT_CLASS}>
        {none !== undefined && <option value="">{none}</option>}
        {!listed && <option value={value}>{value}</option>}
        {options.map((o) => (
          <option key={o.value} value={o.value}>
            {o.label}
          </option>
        ))}
      </select>
    </FieldFrame>
  );
}

export interface MessageFieldProps {
  label?: string;
  value: string;
  onText(text: string): void;
  /** The most characters it takes; the counter reads "<n>/<limit>". */
  limit: number;
  rows?: number;
  placeholder?: string;
}

/** A chat message or announcement: a fixed-size box, and a counter once it holds text. */
export function MessageField({ label = 'Message', value, onText, limit, rows = 2, placeholder }: MessageFieldProps) {
  return (
    <div className="flex flex-col gap-1">
      <label className="flex flex-col gap-1 text-[11px] text-gray-400">
        {label}
        <textarea
          rows={rows}
          value={value}
          placeholder={placeholder}
          maxLength={limit}
          onChange={(e) => onText(e.target.value)}
          className={`${ACTION_INPUT_CLASS} resize-none`}
        />
      </label>
      {value.length > 0 && (
        <span className="self-end text-[10px] text-gray-500">
          {value.length}/{limit}
        </span>
      )}
    </div>
  );
}

export interface NumberFieldProps extends CaptionProps {
  /** The field's text: the stored number, its fallback, or empty (numberTextOf). */
  value: string;
  /** Each entry that is a number; an empty or unfinished entry is reported as null. */
  onNumber(value: number | null): void;
  min?: number;
  max?: number;
  step?: number;
  placeholder?: string;
  hint?: ReactNode;
  ariaLabel?: string;
}

export function NumberField({ label, optional, mark, value, onNumber, min, max, step, placeholder, hint, ariaLabel }: NumberFieldProps) {
  // Left, the field is drawn anew from what is stored: an entry that stored
  // nothing, or stored 0 for an empty field, does not stay on show.
  const [drawn, setDrawn] = useState(0);
  return (
    <FieldFrame label={label} optional={optional} mark={mark} hint={hint}>
      <DraftNumberInput
        key={drawn}
        onBlur={() => setDrawn((n) => n + 1)}
        aria-label={ariaLabel}
        value={value}
        min={min}
        max={max}
        step={step}
        placeholder={placeholder}
        onText={(text) => onNumber(numberEntry(text))}
        className={ACTION_INPUT_CLASS}
      />
    </FieldFrame>
  );
}

export interface RangeFieldProps {
  /** The caption before the value ("Volume — "), followed by the value and "%". */
  caption: string;
  value: number;
  min: number;
  max: number;
  step?: number;
  /** The marks under the range ("0%", "100%"). */
  scale: readonly string[];
  onNumber(value: number): void;
  hint?: ReactNode;
}

export function RangeField({ caption, value, min, max, step = 1, scale, onNumber, hint }: RangeFieldProps) {
  const id = useId();
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={id} className="text-[11px] text-gray-400">
        {caption}
        {value}%
      </label>
      <input
        id={id}
        type="range"
        min={min}
        max={max}
        step={step}
        value={value}
        onChange={(e) => onNumber(Number(e.target.value))}
        className="w-full accent-[var(--accent)]"
      />
      <div className="flex justify-between text-[10px] text-gray-500" aria-hidden="true">
        {scale.map((mark) => (
          <span key={mark}>{mark}</span>
        ))}
      </div>
      {hint && <Hint>{hint}</Hint>}
    </div>
  );
}

/** A stored number for a range: the fallback when missing or not a number. */
export function rangeValueOf(config: ActionConfig, field: string, fallback: number): number {
  const value = config[field];
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}
