// The vocabulary of button actions: every action type, its group, label, icon
// and the configuration a button gets when the type is picked. Plain data, so
// the picker, the editor and the macro steps read one table.

/** The configuration of a button's action; its fields depend on the type. */
export type ActionConfig = Record<string, unknown>;

/** The name of an icon of the UI's icon set; screens turn it into the symbol. */
export type ActionIconName =
  | 'Play'
  | 'Command'
  | 'Layers'
  | 'FolderOpen'
  | 'ExternalLink'
  | 'Terminal'
  | 'Type'
  | 'LayoutGrid'
  | 'Mic'
  | 'SlidersHorizontal'
  | 'Volume2'
  | 'SlidersVertical'
  | 'Radio'
  | 'Video'
  | 'Bot'
  | 'Cast'
  | 'Tv'
  | 'Music'
  | 'SquarePlay'
  | 'AtSign'
  | 'MessageCircle'
  | 'Newspaper'
  | 'Lightbulb'
  | 'Lamp'
  | 'GitBranch'
  | 'GitMerge'
  | 'GitPullRequest'
  | 'Bug'
  | 'Code'
  | 'Monitor'
  | 'Activity'
  | 'Navigation'
  | 'ArrowRight'
  | 'ArrowLeft'
  | 'CornerUpLeft'
  | 'ArrowLeftRight'
  | 'Globe';

interface TypeRow {
  value: string;
  label: string;
  icon: ActionIconName;
  defaults?: ActionConfig;
  pending?: true;
}

const empty = '';

// Group order, then item order within the group: the order the picker lists.
const GROUPS = [
  [
    'System',
    [
      { value: 'app_launch', label: 'App Launch', icon: 'Play', defaults: { path: empty, args: empty } },
      { value: 'key_binding', label: 'Keyboard Shortcut', icon: 'Command', defaults: { keyCombo: empty } },
      { value: 'macro', label: 'Macro', icon: 'Layers', defaults: { steps: [] } },
      { value: 'open_folder', label: 'Open Folder', icon: 'FolderOpen', defaults: { folderPath: empty } },
      { value: 'open_url', label: 'Open URL', icon: 'ExternalLink', defaults: { url: empty } },
      { value: 'script', label: 'Script', icon: 'Terminal', defaults: { script: empty, shell: 'cmd.exe' } },
      { value: 'type_text', label: 'Type Text', icon: 'Type', defaults: { text: empty, delayMs: 0 } },
      { value: 'window_layout', label: 'Window Presets', icon: 'LayoutGrid', defaults: { presetId: empty } },
    ],
  ],
  [
    'Audio',
    [
      { value: 'mic_mute', label: 'Mic Mute/Unmute', icon: 'Mic', defaults: { micCommand: 'toggle' } },
      { value: 'set_audio_level', label: 'Set Audio Level', icon: 'SlidersHorizontal', defaults: { target: { kind: 'system_master' }, value: 0.5 } },
      { value: 'system_audio', label: 'System Audio', icon: 'Volume2', defaults: { audioCommand: 'volume_mute' } },
      { value: 'voicemeeter_action', label: 'VoiceMeeter', icon: 'SlidersVertical', defaults: { vmCommand: 'toggle_mute', type: 'strip', stripIndex: 0 } },
    ],
  ],
  [
    'Streaming',
    [
      { value: 'kick_action', label: 'Kick', icon: 'Radio', defaults: { kickCommand: 'send_chat_message', message: empty } },
      { value: 'obs_action', label: 'OBS Studio', icon: 'Video', defaults: { obsCommand: 'switch_scene', sceneName: empty } },
      { value: 'streamerbot_action', label: 'Streamer.bot', icon: 'Bot', defaults: { sbCommand: 'run_action', actionId: empty, actionName: empty } },
      { value: 'trovo_action', label: 'Trovo', icon: 'Cast', defaults: { trovoCommand: 'send_chat_message', message: empty } },
      { value: 'twitch_action', label: 'Twitch', icon: 'Tv', defaults: { twitchCommand: 'send_chat_message', message: empty } },
    ],
  ],
  [
    'Media',
    [
      { value: 'spotify_action', label: 'Spotify', icon: 'Music', defaults: { spotifyCommand: 'play_pause' } },
      { value: 'youtube_action', label: 'YouTube', icon: 'SquarePlay', pending: true, defaults: { youtubeCommand: 'send_live_chat', message: empty } },
    ],
  ],
  [
    'Social',
    [
      { value: 'bluesky_action', label: 'Bluesky', icon: 'AtSign', pending: true, defaults: { blueskyCommand: 'post', text: empty } },
      { value: 'discord_action', label: 'Discord', icon: 'MessageCircle', defaults: { discordCommand: 'send_message', message: empty } },
      {
        value: 'reddit_action',
        label: 'Reddit',
        icon: 'Newspaper',
        pending: true,
        defaults: { redditCommand: 'submit_post', subreddit: empty, title: empty, text: empty },
      },
    ],
  ],
  [
    'Smart Home',
    [
      { value: 'govee_action', label: 'Govee', icon: 'Lightbulb', defaults: { goveeCommand: 'turn_on', deviceId: empty, model: empty } },
      { value: 'hue_action', label: 'Philips Hue', icon: 'Lamp', pending: true, defaults: { hueCommand: 'turn_on', groupId: empty } },
    ],
  ],
  [
    'Developer',
    [
      { value: 'git_action', label: 'Git', icon: 'GitBranch', defaults: { gitCommand: 'status', repoMode: 'global' } },
      { value: 'lore_action', label: 'Lore', icon: 'GitMerge', defaults: { loreCommand: 'status', repoMode: 'global' } },
      { value: 'github_action', label: 'GitHub', icon: 'GitPullRequest', defaults: { githubCommand: 'create_issue', repoMode: 'global' } },
      {
        value: 'jetbrains_action',
        label: 'JetBrains IDE',
        icon: 'Bug',
        defaults: { jetbrainsCommand: 'run_action', actionId: 'Run', runConfigName: empty },
      },
      {
        value: 'vscode_action',
        label: 'VS Code',
        icon: 'Code',
        defaults: { vscodeCommand: 'execute_command', commandId: 'workbench.action.debug.start', args: empty },
      },
    ],
  ],
  ['Gaming', [{ value: 'eve_action', label: 'EVE Online', icon: 'Monitor', defaults: { eveCommand: 'set_destination', destinationId: empty } }]],
  ['Monitoring', [{ value: 'system_monitor', label: 'System Monitor', icon: 'Activity', defaults: { metric: 'cpu' } }]],
  [
    'Navigation',
    [
      { value: 'navigate_page', label: 'Navigate to Page', icon: 'Navigation', defaults: { targetPageId: empty } },
      { value: 'navigate_next', label: 'Next Page', icon: 'ArrowRight' },
      { value: 'navigate_prev', label: 'Previous Page', icon: 'ArrowLeft' },
      { value: 'profile_back', label: 'Back to Previous Profile', icon: 'CornerUpLeft' },
      { value: 'switch_profile', label: 'Switch Profile', icon: 'ArrowLeftRight', defaults: { profileId: empty } },
    ],
  ],
  ['Other', [{ value: 'webhook', label: 'Generic Webhook', icon: 'Globe', defaults: { url: empty, method: 'POST', headers: empty, body: empty } }]],
] as const satisfies readonly (readonly [string, readonly TypeRow[]])[];

type Rows = (typeof GROUPS)[number][1][number];

/** One of the 37 action types. */
export type ActionType = Rows['value'];

export interface ActionCatalogItem {
  value: ActionType;
  label: string;
  /** Shown greyed; the picker refuses to select it. */
  pending?: boolean;
}

export interface ActionCatalogGroup {
  label: string;
  items: readonly ActionCatalogItem[];
}

const ROWS: readonly TypeRow[] = GROUPS.flatMap(([, rows]) => rows as readonly TypeRow[]);

export const ActionCatalog: readonly ActionCatalogGroup[] = Object.freeze(
  GROUPS.map(([label, rows]) =>
    Object.freeze({
      label,
      items: Object.freeze(
        (rows as readonly TypeRow[]).map((r) =>
          Object.freeze({ value: r.value as ActionType, label: r.label, ...(r.pending ? { pending: true } : {}) }),
        ),
      ),
    }),
  ),
);

/** Value -> label; a pending type's label ends in " (Pending)". */
export const ACTION_TYPE_LABELS: Readonly<Record<ActionType, string>> = Object.freeze(
  Object.fromEntries(ROWS.map((r) => [r.value, r.pending ? `${r.label} (Pending)` : r.label])) as Record<ActionType, string>,
);

export const ACTION_TYPE_ICONS: Readonly<Record<ActionType, ActionIconName>> = Object.freeze(
  Object.fromEntries(ROWS.map((r) => [r.value, r.icon])) as Record<ActionType, ActionIconName>,
);

/** The configuration each type starts with; types without fields have none. */
export const DEFAULT_ACTION_CONFIGS: Readonly<Partial<Record<ActionType, Readonly<ActionConfig>>>> = Object.freeze(
  Object.fromEntries(ROWS.filter((r) => r.defaults).map((r) => [r.value, deepFreeze(r.defaults!)])),
);

function deepFreeze<T>(value: T): T {
  if (value && typeof value === 'object') {
    for (const inner of Object.values(value)) deepFreeze(inner);
    Object.freeze(value);
  }
  return value;
}

export function isActionType(value: unknown): value is ActionType {
  return typeof value === 'string' && Object.prototype.hasOwnProperty.call(ACTION_TYPE_LABELS, value);
}

/** A fresh copy of the type's default configuration ({} for a type without one). */
export function defaultActionConfig(type: string): ActionConfig {
  const defaults = isActionType(type) ? DEFAULT_ACTION_CONFIGS[type] : undefined;
  return defaults ? structuredClone(defaults) as ActionConfig : {};
}

/** The label shown for a stored type, or null when the type is unknown. */
export function actionTypeLabel(type: unknown): string | null {
  return isActionType(type) ? ACTION_TYPE_LABELS[type] : null;
}
