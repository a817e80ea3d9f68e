// A system volume or media key.
import { useId } from 'react';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { Field, textOf } from './formParts';
import type { ActionFormProps } from './formProps';

const GROUPS = [
  {
    label: 'Volume',
    commands: [
      ['volume_up', 'Volume Up'],
      ['volume_down', 'Volume Down'],
      ['volume_mute', 'Volume Mute/Unmute'],
    ],
  },
  {
    label: 'Media',
    commands: [
      ['media_play_pause', 'Play / Pause'],
      ['media_next', 'Next Track'],
      ['media_prev', 'Previous Track'],
      ['media_stop', 'Stop'],
    ],
  },
] as const;

const KNOWN: readonly string[] = GROUPS.flatMap((g) => g.commands.map(([value]) => value));

export function SystemAudioForm({ config, onChange }: ActionFormProps) {
  const uid = useId();
  const stored = textOf(config.audioCommand) || 'volume_mute';
  return (
    <Field label="Audio Command" htmlFor={`${uid}-system-audio-command`} hint="Sends a system-level audio key. Works regardless of which app is focused.">
      <select id={`${uid}-system-audio-command`} value={stored} onChange={(e) => onChange({ ...config, audioCommand: e.target.value })} className={ACTION_INPUT_CLASS}>
        {!KNOWN.includes(stored) && <option value={stored}>{stored}</option>}
        {GROUPS.map((group) => (
          <optgroup key={group.label} label={group.label}>
            {group.commands.map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </optgroup>
        ))}
      </select>
    </Field>
  );
}
