// The fixed audio level a button sets: a target (a VoiceMeeter strip or bus,
// an OBS input, the system master or the microphone) and a value from 0 to 1,
// which the form shows in percent.
import type { ActionConfig } from './catalog';

export type AudioLevelKind = 'voicemeeter' | 'voicemeeter_bus' | 'obs' | 'system_master' | 'mic';

export const AUDIO_LEVEL_KINDS: readonly { value: AudioLevelKind; label: string }[] = [
  { value: 'voicemeeter', label: 'VoiceMeeter Strip' },
  { value: 'voicemeeter_bus', label: 'VoiceMeeter Bus' },
  { value: 'obs', label: 'OBS Input' },
  { value: 'system_master', label: 'System Master Volume' },
  { value: 'mic', label: 'Microphone Volume' },
];

export interface AudioTarget {
  kind: string;
  ref?: number | string;
}

const DEFAULT_VALUE = 0.5;

function isIndexKind(kind: string): boolean {
  return kind === 'voicemeeter' || kind === 'voicemeeter_bus';
}

/** The stored target, or the system master volume the form shows when there is none. */
export function audioTargetOf(config: ActionConfig): AudioTarget {
  const target = config.target;
  if (target && typeof target === 'object' && !Array.isArray(target) && typeof (target as AudioTarget).kind === 'string') {
    return target as AudioTarget;
  }
  return { kind: 'system_master' };
}

export function audioValueOf(config: ActionConfig): number {
  const value = config.value;
  return typeof value === 'number' && Number.isFinite(value) ? value : DEFAULT_VALUE;
}

/** The value in whole percent, as the slider shows it. */
export function audioPercentOf(config: ActionConfig): number {
  return Math.round(audioValueOf(config) * 100);
}

/** A new kind starts without a reference, the VoiceMeeter ones at index 0; the value stays. */
export function audioKindChange(config: ActionConfig, kind: string): ActionConfig {
  return { target: isIndexKind(kind) ? { kind, ref: 0 } : { kind }, value: audioValueOf(config) };
}

/** An index is read as a whole number (unreadable: 0); an OBS input name is kept as typed. */
export function audioRefChange(config: ActionConfig, typed: string): ActionConfig {
  const target = audioTargetOf(config);
  const parsed = Number.parseInt(typed, 10);
  const ref = isIndexKind(target.kind) ? (Number.isFinite(parsed) ? parsed : 0) : typed;
  return { target: { ...target, ref }, value: audioValueOf(config) };
}

export function audioPercentChange(config: ActionConfig, percent: number): ActionConfig {
  const whole = Math.min(100, Math.max(0, Math.round(percent)));
  return { target: audioTargetOf(config), value: whole / 100 };
}
