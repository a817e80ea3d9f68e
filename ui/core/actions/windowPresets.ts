// The window presets a button can apply, as the preset picker lists them. In
// this family an acknowledgement whose `success` is exactly false is a failure.
import type { CommandAck, WindowPreset } from '../../../protocol';

/** "Work (3 windows)", or a note that the first press will capture. */
export function presetOptionLabel(preset: WindowPreset): string {
  const snapshot = preset.snapshot;
  const count = Array.isArray(snapshot) ? snapshot.length : 0;
  if (count === 0) return `${preset.name} (empty — first press will capture)`;
  return `${preset.name} (${count} window${count === 1 ? '' : 's'})`;
}

/** A preset record: an id and a name; what else it holds is read with care. */
export function isPreset(value: unknown): value is WindowPreset {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return false;
  const p = value as Record<string, unknown>;
  return typeof p.id === 'string' && p.id !== '' && typeof p.name === 'string';
}

/** A refusal as an error with the backend's text, or the fallback. */
export function presetFailure(ack: CommandAck | undefined, fallback: string): Error | null {
  return ack?.success === false ? new Error(ack.error || fallback) : null;
}

/** The presets of a list answer; malformed entries are left out. */
export function presetsOf(ack: CommandAck | undefined): WindowPreset[] {
  const failure = presetFailure(ack, 'Failed to load presets');
  if (failure) throw failure;
  return Array.isArray(ack?.presets) ? ack.presets.filter(isPreset) : [];
}

/** The preset a create answer holds, or null. */
export function createdPreset(ack: CommandAck | undefined): WindowPreset | null {
  const failure = presetFailure(ack, 'Failed to create preset');
  if (failure) throw failure;
  return isPreset(ack?.preset) ? ack.preset : null;
}
