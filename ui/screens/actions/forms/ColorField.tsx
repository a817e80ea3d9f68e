// A light's colour: a colour picker and the "#rrggbb" text, both bound to `hexColor`.
import { useId } from 'react';
import type { ActionConfig } from '../../../core/actions/catalog';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { pickerColor } from './mediaCommands';

/** The stored colour as its text field shows it: white while none is stored. */
export function hexColorOf(config: ActionConfig): string {
  return typeof config.hexColor === 'string' ? config.hexColor : '#ffffff';
}

export function ColorField({ value, onColor }: { value: string; onColor(hex: string): void }) {
  const id = useId();
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={id} className="text-[11px] text-gray-400">
        Color
      </label>
      <div className="flex items-center gap-2">
        <input
          type="color"
          aria-label="Color picker"
          value={pickerColor(value)}
          onChange={(e) => onColor(e.target.value)}
          className="h-7 w-10 shrink-0 cursor-pointer rounded border border-[#52525B] bg-transparent"
        />
        <input
          id={id}
          value={value}
          maxLength={7}
          placeholder="#ffffff"
          onChange={(e) => onColor(e.target.value)}
          className={`${ACTION_INPUT_CLASS} font-mono`}
        />
      </div>
    </div>
  );
}
