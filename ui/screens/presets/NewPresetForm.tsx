// Names a new, empty preset; its first capture fills it.
import { Loader2 } from 'lucide-react';
import { useState } from 'react';
import { UiButton } from '../../kit/UiButton';

export interface NewPresetFormProps {
  creating: boolean;
  onCreate(name: string): void;
  onCancel(): void;
}

export function NewPresetForm({ creating, onCreate, onCancel }: NewPresetFormProps) {
  const [name, setName] = useState('');
  const blank = name.trim() === '';
  const create = () => {
    if (!blank && !creating) onCreate(name);
  };
  return (
    <section aria-labelledby="new-preset-title" className="max-w-md rounded-lg border border-edge bg-surface-raised p-4 shadow-lg">
      <h3 id="new-preset-title" className="font-semibold">
        New Preset
      </h3>
      <input
        autoFocus
        value={name}
        aria-label="Preset name"
        placeholder="Preset name (e.g. Editing Layout)"
        onChange={(e) => setName(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter') create();
          else if (e.key === 'Escape') onCancel();
        }}
        className="mt-3 w-full rounded border border-edge bg-surface-sunken px-3 py-2 text-sm"
      />
      <div className="mt-3 flex justify-end gap-2">
        <UiButton variant="secondary" onClick={onCancel}>
          Cancel
        </UiButton>
        <UiButton disabled={blank || creating} onClick={create} className="inline-flex items-center gap-2">
          {creating && <Loader2 size={16} className="animate-spin" aria-hidden />}
          Create
        </UiButton>
      </div>
    </section>
  );
}
