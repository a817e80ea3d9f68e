import { X } from 'lucide-react';
import { useEffect, useId, useRef, useState } from 'react';
import { NAME_MAX_LENGTH, tooLong } from '../../core/records/textLimits';
import { LengthHint } from '../../kit/LimitedTextField';
import { UiButton } from '../../kit/UiButton';
import { DEFAULT_GROUP_COLOR } from './pageGroups';

export function GroupForm({ onCreate, onClose }: { onCreate: (group: { name: string; color: string }) => void; onClose: () => void }) {
  const [name, setName] = useState('');
  const [color, setColor] = useState(DEFAULT_GROUP_COLOR);
  const input = useRef<HTMLInputElement>(null);
  const hintId = useId();
  useEffect(() => input.current?.focus(), []);
  const ready = name.trim() !== '' && !tooLong(name, NAME_MAX_LENGTH);
  const create = () => {
    if (!ready) return;
    onCreate({ name: name.trim(), color });
  };
  return (
    <form
      onSubmit={(e) => {
        e.preventDefault();
        create();
      }}
      className="rounded-lg border border-edge-subtle bg-surface-raised p-3"
    >
      <div className="flex items-center gap-2">
        <input type="color" aria-label="Group color" value={color} onChange={(e) => setColor(e.target.value)} className="h-9 w-12 cursor-pointer rounded border border-edge bg-surface-sunken" />
        <input
          ref={input}
          value={name}
          aria-label="Group name"
          aria-invalid={tooLong(name, NAME_MAX_LENGTH)}
          aria-describedby={hintId}
          placeholder="Group name…"
          onChange={(e) => setName(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Escape') onClose();
          }}
          className="flex-1 rounded border border-edge bg-surface-sunken px-3 py-2"
        />
        <UiButton type="submit" disabled={!ready}>
          Create
        </UiButton>
        <button type="button" aria-label="Close group form" onClick={onClose} className="rounded p-2 text-gray-400 hover:bg-surface-hover hover:text-white">
          <X size={16} />
        </button>
      </div>
      <LengthHint id={hintId} text={name} max={NAME_MAX_LENGTH} />
    </form>
  );
}
