// The steps a macro is made of: keystrokes, delays and 20 of the action types,
// by group, with the fields a new step starts with. A step is a plain object
// with its `type`; its place in the list is its identity.
import { ACTION_TYPE_ICONS, type ActionConfig, type ActionIconName, type ActionType } from './catalog';

/** A stored step; every field but `type` depends on the type, and any may be missing. */
export type MacroStep = ActionConfig;

const empty = '';

// Group order, then type order within the group: the order the add list shows.
const GROUPS = [
  [
    'Macro',
    [
      { value: 'keystroke', label: 'Keystroke', defaults: { action: 'tap', key: empty, modifiers: [] } },
      { value: 'delay', label: 'Delay', defaults: { duration: 500, unit: 'ms' } },
    ],
  ],
  [
    'System',
    [
      { value: 'app_launch', label: 'App Launch', defaults: { path: empty, args: empty } },
      { value: 'script', label: 'Script', defaults: { script: empty, shell: 'cmd.exe' } },
      { value: 'key_binding', label: 'Keyboard Shortcut', defaults: { keyCombo: empty } },
      { value: 'open_url', label: 'Open URL', defaults: { url: empty } },
      { value: 'open_folder', label: 'Open Folder', defaults: { folderPath: empty } },
      { value: 'type_text', label: 'Type Text', defaults: { text: empty, delayMs: 0 } },
      { value: 'window_layout', label: 'Window Presets', defaults: { presetId: empty } },
    ],
  ],
  [
    'Audio',
    [
      { value: 'system_audio', label: 'System Audio', defaults: { audioCommand: 'volume_mute' } },
      { value: 'mic_mute', label: 'Mic Mute', defaults: { micCommand: 'toggle' } },
      // The strip-or-bus choice is `vmType` in a step: `type` names the step's own.
      { value: 'voicemeeter_action', label: 'VoiceMeeter', defaults: { vmCommand: 'toggle_mute', vmType: 'strip', stripIndex: 0 } },
      { value: 'set_audio_level', label: 'Set Audio Level', defaults: { target: { kind: 'system_master' }, value: 0.5 } },
    ],
  ],
  [
    'Streaming',
    [
      { value: 'obs_action', label: 'OBS Studio', defaults: { obsCommand: 'switch_scene', sceneName: empty } },
      { value: 'twitch_action', label: 'Twitch', defaults: { twitchCommand: 'send_chat_message', message: empty } },
      { value: 'kick_action', label: 'Kick', defaults: { kickCommand: 'send_chat_message', message: empty } },
      { value: 'trovo_action', label: 'Trovo', defaults: { trovoCommand: 'send_chat_message', message: empty } },
      { value: 'streamerbot_action', label: 'Streamer.bot', defaults: { sbCommand: 'run_action', actionId: empty, actionName: empty } },
    ],
  ],
  ['Media', [{ value: 'spotify_action', label: 'Spotify', defaults: { spotifyCommand: 'play_pause' } }]],
  ['Social', [{ value: 'discord_action', label: 'Discord', defaults: { discordCommand: 'send_message', message: empty } }]],
  ['Smart Home', [{ value: 'govee_action', label: 'Govee', defaults: { goveeCommand: 'turn_on', deviceId: empty, model: empty } }]],
  ['Other', [{ value: 'webhook', label: 'Generic Webhook', defaults: { url: empty, method: 'POST', headers: empty, body: empty } }]],
] as const satisfies readonly (readonly [string, readonly { value: 'keystroke' | 'delay' | ActionType; label: string; defaults: ActionConfig }[]])[];

type Row = (typeof GROUPS)[number][1][number];

/** One of the 22 step types. */
export type MacroStepType = Row['value'];

/** The action types a step can be; the others (navigation, developer tools...) cannot. */
export type ActionStepType = Exclude<MacroStepType, 'keystroke' | 'delay'>;

export interface MacroStepCatalogItem {
  value: MacroStepType;
  label: string;
}

export interface MacroStepCatalogGroup {
  label: string;
  items: readonly MacroStepCatalogItem[];
}

const ROWS: readonly Row[] = GROUPS.flatMap(([, rows]) => rows as readonly Row[]);

export const MacroStepCatalog: readonly MacroStepCatalogGroup[] = Object.freeze(
  GROUPS.map(([label, rows]) => Object.freeze({ label, items: Object.freeze(rows.map((r) => Object.freeze({ value: r.value, label: r.label }))) })),
);

const DEFAULTS: ReadonlyMap<string, ActionConfig> = new Map(ROWS.map((r) => [r.value, r.defaults]));

export function isMacroStepType(value: unknown): value is MacroStepType {
  return typeof value === 'string' && DEFAULTS.has(value);
}

/** A fresh copy of the type's default step. */
export function newStep(type: MacroStepType): MacroStep {
  return { type, ...structuredClone(DEFAULTS.get(type)!) };
}

/** The icon of a step: a keyboard for keystrokes (and for types outside the catalogue), a clock for delays. */
export function stepIcon(type: unknown): ActionIconName | 'Keyboard' | 'Clock' {
  if (type === 'delay') return 'Clock';
  if (type === 'keystroke' || !isMacroStepType(type)) return 'Keyboard';
  return ACTION_TYPE_ICONS[type as ActionStepType];
}

/** A step's type when it is one of the catalogue's, else null (no editor opens for it). */
export function stepTypeOf(step: unknown): MacroStepType | null {
  if (!step || typeof step !== 'object') return null;
  const type = (step as MacroStep).type;
  return isMacroStepType(type) ? type : null;
}

/** The steps of a macro's configuration; anything but a list reads as none. */
export function readSteps(value: unknown): readonly unknown[] {
  return Array.isArray(value) ? value : [];
}
