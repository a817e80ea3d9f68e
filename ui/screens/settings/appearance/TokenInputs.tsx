// The theme editor's controls, one per kind of token: a colour with its picker, a
// number on a slider, or a choice from a list.
import { useId } from 'react';
import type { ThemeControl } from '../../../core/stores/SettingsStore';
import { hasPickerSwatch, pickerHex, sliderNumber, sliderValue, swatchFill } from './themeLook';

interface TokenInputProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
}

export function ColorTokenInput({ label, value, onChange }: TokenInputProps) {
  const id = useId();
  return (
    <div className="flex items-center justify-between gap-3 min-w-0">
      <label htmlFor={id} className="text-sm text-gray-300 truncate">
        {label}
      </label>
      <div className="flex items-center gap-2 shrink-0">
        {hasPickerSwatch(value) && (
          <span
            className="relative w-7 h-7 rounded border border-edge-subtle overflow-hidden shrink-0"
            style={{ background: swatchFill(value) }}
          >
            <input
              type="color"
              aria-label={`Pick ${label}`}
              value={pickerHex(value)}
              onChange={(e) => onChange(e.target.value)}
              className="absolute inset-0 w-full h-full opacity-0 cursor-pointer"
            />
          </span>
        )}
        <input
          id={id}
          value={value}
          spellCheck={false}
          onChange={(e) => onChange(e.target.value)}
          className="w-36 sm:w-44 px-2 py-1 rounded bg-surface-sunken border border-edge-subtle font-mono text-xs text-white focus:outline-none focus:border-accent"
        />
      </div>
    </div>
  );
}

export function SliderTokenInput({
  label,
  value,
  onChange,
  control,
}: TokenInputProps & { control: Extract<ThemeControl, { type: 'slider' }> }) {
  const id = useId();
  const n = sliderNumber(value);
  return (
    <div className="flex flex-col gap-1">
      <div className="flex items-center justify-between gap-3">
        <label htmlFor={id} className="text-sm text-gray-300">
          {label}
        </label>
        <span className="font-mono text-xs text-gray-400">
          {n}
          {control.unit}
        </span>
      </div>
      <input
        id={id}
        type="range"
        min={control.min}
        max={control.max}
        step={control.step}
        value={n}
        onChange={(e) => onChange(sliderValue(Number(e.target.value), control.unit))}
        className="w-full accent-[var(--accent)]"
      />
    </div>
  );
}

export function SelectTokenInput({
  label,
  value,
  onChange,
  control,
}: TokenInputProps & { control: Extract<ThemeControl, { type: 'select' }> }) {
  const id = useId();
  const known = control.options.some((o) => o.value === value);
  return (
    <div className="flex items-center justify-between gap-3">
      <label htmlFor={id} className="text-sm text-gray-300">
        {label}
      </label>
      <select
        id={id}
        value={value}
        onChange={(e) => onChange(e.target.value)}
        className="max-w-[12rem] px-2 py-1 rounded bg-surface-sunken border border-edge-subtle text-sm text-white focus:outline-none focus:border-accent"
      >
        {/* A value from a theme file that no option names still shows as it is. */}
        {!known && <option value={value}>{value || '—'}</option>}
        {control.options.map((o) => (
          <option key={o.value} value={o.value}>
            {o.label}
          </option>
        ))}
      </select>
    </div>
  );
}
