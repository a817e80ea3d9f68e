// Per-page geometry, text and colour of a pinned button.
import { useState, type ChangeEvent } from 'react';
import type { PinnedOverride, Placement } from '../../core/records/Page';
import { Modal } from '../../kit/Modal';
import { UiButton } from '../../kit/UiButton';
import { overrideFields, overrideFromFields, pickerColor, type OverrideFields } from './pinnedOverride';

export interface PinnedOverrideDialogProps {
  placement: Placement;
  existing: PinnedOverride | undefined;
  onSave(override: PinnedOverride): void;
  onClose(): void;
}

const INPUT = 'w-full rounded-sm border border-edge bg-surface-sunken px-2 py-1.5 text-sm text-white focus:border-amber-500 focus:outline-none';

export function PinnedOverrideDialog({ placement, existing, onSave, onClose }: PinnedOverrideDialogProps) {
  const [fields, setFields] = useState<OverrideFields>(() => overrideFields(placement, existing));
  const set = (key: keyof OverrideFields) => (e: ChangeEvent<HTMLInputElement>) => setFields({ ...fields, [key]: e.target.value });
  const number = (key: 'x' | 'y' | 'width' | 'height', label: string, min: number) => (
    <label className="block text-xs text-gray-400">
      {label}
      <input type="number" min={min} max={100} step={1} value={fields[key]} onChange={set(key)} className={`mt-1 ${INPUT}`} />
    </label>
  );
  return (
    <Modal isOpen onClose={onClose} title="Override on this page" label="Override pinned button on this page" width="420px">
      {/* The bounds are hints: a fractional or outlying value is taken as typed. */}
      <form
        noValidate
        onSubmit={(e) => {
          e.preventDefault();
          onSave(overrideFromFields(fields, placement));
          onClose();
        }}
      >
        <p className="mb-4 text-sm text-gray-400">These settings apply to this page only. Edit the source button to change all pages.</p>
        <div className="grid grid-cols-2 gap-3">
          {number('x', 'X (%)', 0)}
          {number('y', 'Y (%)', 0)}
          {number('width', 'Width (%)', 1)}
          {number('height', 'Height (%)', 1)}
        </div>
        <label className="mt-3 block text-xs text-gray-400">
          Label (this page)
          <input type="text" value={fields.label} onChange={set('label')} className={`mt-1 ${INPUT}`} />
        </label>
        <div className="mt-3 text-xs text-gray-400">
          Color
          <div className="mt-1 flex items-center gap-2">
            <input
              type="color"
              aria-label="Override button color for this page"
              value={pickerColor(fields.color)}
              onChange={set('color')}
              className="h-8 w-12 cursor-pointer rounded-sm border border-edge bg-transparent"
            />
            <span className="font-mono text-sm text-gray-300">{fields.color}</span>
          </div>
        </div>
        <div className="mt-6 flex justify-end gap-3">
          <UiButton variant="secondary" onClick={onClose}>
            Cancel
          </UiButton>
          <UiButton type="submit">Save override</UiButton>
        </div>
      </form>
    </Modal>
  );
}
