// Text typed into the focused window, with an optional pause per character.
import { useId } from 'react';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { Field, Hint, textOf } from './formParts';
import type { ActionFormProps } from './formProps';

function delayOf(value: unknown): number {
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) ? n : 0;
}

export function TypeTextForm({ config, onChange }: ActionFormProps) {
  const uid = useId();
  const delay = delayOf(config.delayMs);
  return (
    <div className="flex flex-col gap-3">
      <Field label="Text to Inject" htmlFor={`${uid}-type-text`} hint="Supports any Unicode characters: accented letters, emoji, multi-line strings.">
        <textarea
          id={`${uid}-type-text`}
          rows={4}
          value={textOf(config.text)}
          placeholder="Type the text you want to inject into the focused window..."
          onChange={(e) => onChange({ ...config, text: e.target.value })}
          className={`${ACTION_INPUT_CLASS} min-h-[80px] resize-y font-mono`}
        />
      </Field>
      <Field label={`Per-character delay ${delay} ms`} htmlFor={`${uid}-type-text-delay`} hint="0 = maximum speed (recommended). Raise if the target app drops characters.">
        <input
          id={`${uid}-type-text-delay`}
          type="range"
          min={0}
          max={100}
          step={5}
          value={delay}
          onChange={(e) => onChange({ ...config, delayMs: delayOf(e.target.value) })}
          className="accent-accent"
        />
      </Field>
      <Hint>When pressed, the string is typed into whichever window has keyboard focus on this PC.</Hint>
    </div>
  );
}
