// What the button editor derives from an action and its configuration: whether
// it can be tested, which live state a toggle button can follow, and which
// audio target a slider drives.
import type { ActionConfig } from './catalog';

/** A toggle button's second look follows this live state of an integration. */
export type StateBinding = {
  source: 'obs' | 'voicemeeter' | 'spotify';
  stateName: string;
};

export type AudioTargetKind = 'voicemeeter' | 'voicemeeter_bus' | 'obs' | 'system_master' | 'mic';

export interface AudioSliderRange {
  min: number;
  max: number;
  unitLabel: string;
}

// The VoiceMeeter floor here is -57 dB, above the gain field's -60 dB: the
// lowest stretch of a fader is silence anyway.
export const AUDIO_SLIDER_RANGES: Readonly<Record<AudioTargetKind, Readonly<AudioSliderRange>>> = Object.freeze({
  voicemeeter: Object.freeze({ min: -57, max: 12, unitLabel: 'dB' }),
  voicemeeter_bus: Object.freeze({ min: -57, max: 12, unitLabel: 'dB' }),
  obs: Object.freeze({ min: -95.9, max: 0, unitLabel: 'dB' }),
  system_master: Object.freeze({ min: 0, max: 100, unitLabel: '%' }),
  mic: Object.freeze({ min: 0, max: 100, unitLabel: '%' }),
});

type Config = ActionConfig | null | undefined;

function filled(value: unknown): boolean {
  return typeof value === 'string' && value.trim() !== '';
}

// OBS commands that name what they act on; every other OBS command needs nothing.
const OBS_REQUIRED: Readonly<Record<string, readonly string[]>> = {
  toggle_source: ['sceneName', 'sourceName'],
  switch_scene: ['sceneName'],
  toggle_mute: ['inputName'],
  set_input_volume: ['inputName'],
  switch_profile: ['profileName'],
  set_scene_transition: ['transitionName'],
};

/** Whether the editor's test buttons may send this action. */
export function isActionConfigComplete(actionType: string | null | undefined, actionConfig: Config): boolean {
  if (!actionType || !actionConfig) return false;
  if (actionType !== 'obs_action') return true;
  const required = OBS_REQUIRED[String(actionConfig.obsCommand)] ?? [];
  return required.every((field) => filled(actionConfig[field]));
}

function nonEmpty(value: unknown): boolean {
  return value !== undefined && value !== null && value !== '';
}

// An index as the backend names it: a whole decimal number, 0 when unset.
function index(...candidates: unknown[]): string {
  for (const c of candidates) {
    if (typeof c === 'number' && Number.isFinite(c)) return String(c);
    if (typeof c === 'string' && /^\s*-?\d+\s*$/.test(c)) return String(Number(c));
  }
  return '0';
}

/** The live state a toggle button of this action can follow, or null. */
export function deriveStateBinding(actionType: string | null | undefined, actionConfig: Config): StateBinding | null {
  if (!actionType || !actionConfig) return null;
  const c = actionConfig;
  if (actionType === 'obs_action') {
    if (c.obsCommand === 'toggle_mute' && nonEmpty(c.inputName)) return { source: 'obs', stateName: `inputMute:${String(c.inputName)}` };
    if (c.obsCommand === 'toggle_source' && nonEmpty(c.sceneName) && nonEmpty(c.sourceName)) {
      return { source: 'obs', stateName: `sceneItem:${String(c.sceneName)}:${String(c.sourceName)}` };
    }
    return null;
  }
  if (actionType === 'voicemeeter_action') {
    const vm = (stateName: string): StateBinding => ({ source: 'voicemeeter', stateName });
    switch (c.vmCommand) {
      case 'toggle_mute':
        return c.type === 'bus' ? vm(`Bus[${index(c.busIndex, c.stripIndex)}].Mute`) : vm(`Strip[${index(c.stripIndex)}].Mute`);
      case 'toggle_bus_mute':
        return vm(`Bus[${index(c.busIndex)}].Mute`);
      case 'toggle_solo':
        return vm(`Strip[${index(c.stripIndex)}].Solo`);
      case 'set_eq':
        return vm(`Bus[${index(c.busIndex)}].EQ.on`);
      default:
        return null;
    }
  }
  if (actionType === 'spotify_action' && c.spotifyCommand === 'get_now_playing') return { source: 'spotify', stateName: 'isPlaying' };
  return null;
}

function targetKind(config: ActionConfig): string | null {
  const target = config.target;
  if (!target || typeof target !== 'object') return null;
  const kind = (target as { kind?: unknown }).kind;
  return typeof kind === 'string' && kind !== '' ? kind : null;
}

/** The audio target a slider of this action drives, or null. */
export function getAudioTargetKind(actionType: string | null | undefined, actionConfig: Config): string | null {
  if (!actionConfig) return null;
  switch (actionType) {
    case 'set_audio_level':
      return targetKind(actionConfig);
    case 'voicemeeter_action':
      return actionConfig.vmCommand === 'set_bus_gain' ? 'voicemeeter_bus' : 'voicemeeter';
    case 'obs_action':
      return 'obs';
    case 'system_audio':
      return targetKind(actionConfig) ?? 'system_master';
    default:
      return null;
  }
}

/** The slider range of an audio target kind, when it has one. */
export function audioSliderRange(kind: string | null): AudioSliderRange | null {
  if (!kind || !Object.prototype.hasOwnProperty.call(AUDIO_SLIDER_RANGES, kind)) return null;
  return AUDIO_SLIDER_RANGES[kind as AudioTargetKind];
}
