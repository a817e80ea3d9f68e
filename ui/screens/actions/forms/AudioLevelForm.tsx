// Sets one audio target to a fixed level. While the slider moves, the level is
// previewed 50 ms after the last movement, whatever is connected.
import { useId } from 'react';
import {
  AUDIO_LEVEL_KINDS,
  audioKindChange,
  audioPercentChange,
  audioPercentOf,
  audioRefChange,
  audioTargetOf,
} from '../../../core/actions/audioLevel';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { Field } from './formParts';
import type { ActionFormProps } from './formProps';
import { useLivePreview } from './useLivePreview';

const REF_FIELDS: Readonly<Record<string, { label: string; aria: string; hint: string; number: boolean; placeholder?: string }>> = {
  voicemeeter: { label: 'Strip Index', aria: 'VoiceMeeter strip index', hint: 'Strip index 0–7 (left to right in VoiceMeeter).', number: true },
  voicemeeter_bus: { label: 'Bus Index', aria: 'VoiceMeeter bus index', hint: 'Bus index 0–7 (A1, A2, ... then B1, B2, ... in VoiceMeeter).', number: true },
  obs: { label: 'Input Name', aria: 'OBS input name', hint: 'Must match the input name exactly as shown in OBS.', number: false, placeholder: 'e.g. Desktop Audio' },
};

export function AudioLevelForm({ config, onChange }: ActionFormProps) {
  const uid = useId();
  const preview = useLivePreview('set_audio_level');
  const target = audioTargetOf(config);
  const percent = audioPercentOf(config);
  const ref = REF_FIELDS[target.kind];
  const kindKnown = AUDIO_LEVEL_KINDS.some((k) => k.value === target.kind);

  return (
    <div className="flex flex-col gap-3">
      <p className="rounded border border-accent/40 bg-accent/10 px-2 py-1.5 text-[11px] text-gray-300">
        <strong>Press = sets to a fixed value.</strong> For a draggable slider on your phone, open the <strong>Look &amp; Feel</strong> tab and pick a{' '}
        <span className="text-accent">Slider ↔</span> or <span className="text-accent">Slider ↕</span> shape.
      </p>
      <Field label="Target" htmlFor={`${uid}-audio-level-kind`}>
        <select
          id={`${uid}-audio-level-kind`}
          aria-label="Audio target kind"
          value={target.kind}
          onChange={(e) => onChange(audioKindChange(config, e.target.value))}
          className={ACTION_INPUT_CLASS}
        >
          {!kindKnown && <option value={target.kind}>{target.kind}</option>}
          {AUDIO_LEVEL_KINDS.map((k) => (
            <option key={k.value} value={k.value}>
              {k.label}
            </option>
          ))}
        </select>
      </Field>
      {ref && (
        <Field label={ref.label} htmlFor={`${uid}-audio-level-ref`} hint={ref.hint}>
          <input
            id={`${uid}-audio-level-ref`}
            aria-label={ref.aria}
            type={ref.number ? 'number' : 'text'}
            min={ref.number ? 0 : undefined}
            max={ref.number ? 7 : undefined}
            step={ref.number ? 1 : undefined}
            placeholder={ref.placeholder}
            value={target.ref === undefined ? '' : String(target.ref)}
            onChange={(e) => onChange(audioRefChange(config, e.target.value))}
            className={ACTION_INPUT_CLASS}
          />
        </Field>
      )}
      <Field label={`Value — ${percent}%`} htmlFor={`${uid}-audio-level-value`} hint="Fixed volume level applied when this button is pressed.">
        <input
          id={`${uid}-audio-level-value`}
          aria-label={`Set audio level to ${percent} percent`}
          type="range"
          min={0}
          max={100}
          step={1}
          value={percent}
          onChange={(e) => {
            const next = audioPercentChange(config, Number(e.target.value));
            onChange(next);
            preview.schedule(next);
          }}
          className="accent-accent"
        />
      </Field>
    </div>
  );
}
