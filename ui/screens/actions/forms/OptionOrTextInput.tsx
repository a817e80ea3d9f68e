// A choice from a list the integration reported, or free text while the list
// is empty, so a button can be set up without the program connected. A stored
// value that is not in the list shows the empty choice and stays stored.
import { inputKindLabel } from '../../../core/actions/obs';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';

export interface OptionOrTextInputProps {
  value: unknown;
  onChange(text: string): void;
  /** Names, or records named by valueKey and labelKey. */
  options: readonly unknown[];
  placeholder?: string;
  valueKey?: string;
  labelKey?: string;
  id?: string;
  'aria-label'?: string;
}

function field(entry: unknown, key: string | undefined): string {
  if (key === undefined) return typeof entry === 'string' ? entry : '';
  const value = entry && typeof entry === 'object' ? (entry as Record<string, unknown>)[key] : undefined;
  return typeof value === 'string' ? value : '';
}

/** The options as {value, label}; entries without a value are left out, each value once. */
export function optionEntries(options: readonly unknown[], valueKey?: string, labelKey?: string): { value: string; label: string }[] {
  const seen = new Set<string>();
  const out: { value: string; label: string }[] = [];
  for (const entry of options) {
    const value = field(entry, valueKey);
    if (value === '' || seen.has(value)) continue;
    seen.add(value);
    let label = field(entry, labelKey ?? valueKey) || value;
    if (valueKey !== undefined) {
      const kind = inputKindLabel((entry as Record<string, unknown>).inputKind);
      if (kind) label += ` (${kind})`;
    }
    out.push({ value, label });
  }
  return out;
}

export function OptionOrTextInput({ value, onChange, options, placeholder, valueKey, labelKey, id, 'aria-label': ariaLabel }: OptionOrTextInputProps) {
  const text = typeof value === 'string' ? value : '';
  const entries = optionEntries(options, valueKey, labelKey);
  if (entries.length === 0) {
    return (
      <input
        id={id}
        aria-label={ariaLabel}
        type="text"
        value={text}
        placeholder={placeholder}
        onChange={(e) => onChange(e.target.value)}
        className={ACTION_INPUT_CLASS}
      />
    );
  }
  const shown = entries.some((e) => e.value === text) ? text : '';
  return (
    <select id={id} aria-label={ariaLabel} value={shown} onChange={(e) => onChange(e.target.value)} className={ACTION_INPUT_CLASS}>
      <option value="">— Select —</option>
      {entries.map((e) => (
        <option key={e.value} value={e.value}>
          {e.label}
        </option>
      ))}
    </select>
  );
}
