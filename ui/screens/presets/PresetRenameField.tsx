// The name of a preset turned into a field: Enter or the check keeps the trimmed name.
import { Check, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';

export interface PresetRenameFieldProps {
  name: string;
  onCommit(name: string): void;
  onCancel(): void;
}

export function PresetRenameField({ name, onCommit, onCancel }: PresetRenameFieldProps) {
  const [value, setValue] = useState(name);
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, []);
  const commit = () => {
    if (value.trim() !== '') onCommit(value.trim());
  };
  return (
    <div className="flex min-w-0 items-center gap-1">
      <input
        ref={input}
        value={value}
        aria-label="Rename preset"
        onChange={(e) => setValue(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter') commit();
          else if (e.key === 'Escape') onCancel();
        }}
        className="min-w-0 flex-1 rounded border border-edge bg-surface-sunken px-2 py-1 text-sm font-semibold"
      />
      <button type="button" aria-label="Confirm rename" onClick={commit} className="shrink-0 rounded p-1 text-green-400 hover:bg-surface-hover">
        <Check size={16} aria-hidden />
      </button>
      <button type="button" aria-label="Cancel rename" onClick={onCancel} className="shrink-0 rounded p-1 text-gray-400 hover:bg-surface-hover hover:text-white">
        <X size={16} aria-hidden />
      </button>
    </div>
  );
}
