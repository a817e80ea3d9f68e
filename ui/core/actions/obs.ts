// The OBS Studio and Streamer.bot actions' rules: OBS's commands, which inputs
// count as audio and how input kinds are named, the sources of a scene, and
// Streamer.bot's actions in their groups. The lists are what the settings
// store learnt on connecting; entries of the wrong shape are left out.
import type { ActionConfig } from './catalog';

export interface ObsCommand {
  value: string;
  label: string;
  group: string;
  defaults: ActionConfig;
}

export const OBS_COMMANDS: readonly ObsCommand[] = [
  { value: 'switch_scene', label: 'Switch Scene', group: 'Scenes', defaults: { sceneName: '' } },
  { value: 'set_scene_transition', label: 'Set Scene Transition', group: 'Scenes', defaults: { transitionName: '' } },
  { value: 'toggle_source', label: 'Toggle Source Visibility', group: 'Sources', defaults: { sceneName: '', sourceName: '' } },
  { value: 'toggle_mute', label: 'Toggle Mute', group: 'Audio', defaults: { inputName: '' } },
  { value: 'set_input_volume', label: 'Set Input Volume', group: 'Audio', defaults: { inputName: '', volumePct: 100 } },
  { value: 'start_stream', label: 'Start Streaming', group: 'Streaming', defaults: {} },
  { value: 'stop_stream', label: 'Stop Streaming', group: 'Streaming', defaults: {} },
  { value: 'start_recording', label: 'Start Recording', group: 'Recording', defaults: {} },
  { value: 'stop_recording', label: 'Stop Recording', group: 'Recording', defaults: {} },
  { value: 'toggle_replay_buffer', label: 'Toggle Replay Buffer', group: 'Replay', defaults: {} },
  { value: 'save_replay_buffer', label: 'Save Replay (Highlight)', group: 'Replay', defaults: {} },
  { value: 'toggle_virtual_cam', label: 'Toggle Virtual Camera', group: 'Virtual Cam', defaults: {} },
  { value: 'toggle_studio_mode', label: 'Toggle Studio Mode', group: 'Studio', defaults: {} },
  { value: 'switch_profile', label: 'Switch Profile', group: 'Profile', defaults: { profileName: '' } },
];

export const OBS_DEFAULT_COMMAND = 'switch_scene';

const AUDIO_KINDS = new Set([
  'wasapi_input_capture',
  'wasapi_output_capture',
  'pulse_input_capture',
  'pulse_output_capture',
  'coreaudio_input_capture',
  'coreaudio_output_capture',
  'alsa_input_capture',
]);

export function isAudioInputKind(kind: unknown): boolean {
  if (typeof kind !== 'string') return false;
  return AUDIO_KINDS.has(kind) || kind.includes('audio') || kind.includes('capture');
}

const EXACT_LABELS: Readonly<Record<string, string>> = {
  dshow_input: 'Camera/Capture',
  game_capture: 'Game Capture',
  screen_capture: 'Screen',
  monitor_capture: 'Screen',
  browser_source: 'Browser',
  image_source: 'Image',
  vlc_source: 'Media',
  ffmpeg_source: 'Media',
};

/** The short name shown after an input or source, or null. */
export function inputKindLabel(kind: unknown): string | null {
  if (typeof kind !== 'string') return null;
  if (['wasapi_input', 'coreaudio_input', 'pulse_input'].some((k) => kind.includes(k))) return 'Mic';
  if (['wasapi_output', 'coreaudio_output', 'pulse_output'].some((k) => kind.includes(k))) return 'Desktop Audio';
  if (Object.hasOwn(EXACT_LABELS, kind)) return EXACT_LABELS[kind];
  if (kind.includes('text')) return 'Text';
  return null;
}

export interface ObsInput {
  inputName: string;
  inputKind?: string;
}

export interface ObsSource {
  sourceName: string;
  inputKind?: string;
}

const isRecord = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);

/** The names of a list of names (scenes, profiles, transitions). */
export function namesOf(list: unknown): string[] {
  return Array.isArray(list) ? list.filter((n): n is string => typeof n === 'string' && n !== '') : [];
}

export function inputsOf(list: unknown): ObsInput[] {
  return Array.isArray(list) ? list.filter((i): i is ObsInput => isRecord(i) && typeof i.inputName === 'string' && i.inputName !== '') : [];
}

/** The sources of one scene in the map the settings store keeps. */
export function sourcesOf(map: unknown, scene: unknown): ObsSource[] {
  if (!isRecord(map) || typeof scene !== 'string' || !Object.hasOwn(map, scene)) return [];
  const list = map[scene];
  return Array.isArray(list) ? list.filter((s): s is ObsSource => isRecord(s) && typeof s.sourceName === 'string' && s.sourceName !== '') : [];
}

/** The inputs a mute or volume can act on: the audio ones, or all when none is audio. */
export function audioInputs(inputs: readonly ObsInput[]): { inputs: ObsInput[]; audioOnly: boolean } {
  const audio = inputs.filter((i) => isAudioInputKind(i.inputKind));
  if (audio.length === 0) return { inputs: [...inputs], audioOnly: false };
  return { inputs: audio, audioOnly: audio.length < inputs.length };
}

export function obsCommandOf(config: ActionConfig): string {
  const value = config.obsCommand;
  return typeof value === 'string' && value !== '' ? value : OBS_DEFAULT_COMMAND;
}

/** The stored volume in whole percent; 100 when missing. */
export function volumePctOf(config: ActionConfig): number {
  const value = config.volumePct;
  return typeof value === 'number' && Number.isFinite(value) ? value : 100;
}

// ---- Streamer.bot ----

export interface StreamerBotAction {
  id: string;
  name: string;
  group?: string;
  enabled?: boolean;
}

export const UNGROUPED = 'Ungrouped';

/** The actions by group, groups in the locale's order by name, actions in list order. */
export function groupedActions(list: unknown): { group: string; actions: StreamerBotAction[] }[] {
  const actions = Array.isArray(list)
    ? list.filter((a): a is StreamerBotAction => isRecord(a) && (typeof a.id === 'string' || typeof a.id === 'number') && typeof a.name === 'string')
    : [];
  const groups = new Map<string, StreamerBotAction[]>();
  for (const action of actions) {
    const group = typeof action.group === 'string' && action.group.trim() !== '' ? action.group : UNGROUPED;
    if (!groups.has(group)) groups.set(group, []);
    groups.get(group)!.push({ ...action, id: String(action.id) });
  }
  return [...groups.entries()].sort(([a], [b]) => a.localeCompare(b)).map(([group, members]) => ({ group, actions: members }));
}
