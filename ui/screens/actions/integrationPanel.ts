// The texts of the integration forms' shared layout: the status line, the hint
// that leads to the settings, and the command list grouped as the forms give it.
import type { ActionConfig } from '../../core/actions/catalog';
import type { ActionFormContext } from './forms/formProps';

export type IntegrationFormType =
  | 'obs_action'
  | 'streamerbot_action'
  | 'twitch_action'
  | 'kick_action'
  | 'trovo_action'
  | 'youtube_action'
  | 'spotify_action'
  | 'discord_action'
  | 'bluesky_action'
  | 'reddit_action'
  | 'govee_action'
  | 'hue_action'
  | 'eve_action'
  | 'voicemeeter_action'
  | 'github_action'
  | 'jetbrains_action'
  | 'vscode_action';

export interface StatusItem {
  connected: boolean;
  text: string;
  /** Red for a missing connection, except VoiceMeeter's, which takes the accent. */
  offTone: 'red' | 'accent';
}

export interface SettingsHint {
  text: string;
  ariaLabel: string;
  /** The integration the settings screen opens. */
  key: string;
}

export interface PanelStatus {
  items: StatusItem[];
  /** Shown at the right of the status line (OBS scenes, Streamer.bot actions). */
  detail: string | null;
  hints: SettingsHint[];
}

function count(n: number, one: string, many = `${one}s`): string {
  return `${n} ${n === 1 ? one : many}`;
}

function listLength(value: unknown): number {
  return Array.isArray(value) ? value.length : 0;
}

interface Row {
  key: string;
  on: (ctx: ActionFormContext) => string;
  off: string;
  hint: string;
  aria: string;
}

const named = (prefix: string) => (ctx: ActionFormContext) => (ctx.accountName ? `Connected${prefix}${ctx.accountName}` : 'Connected');

const ROWS: Record<Exclude<IntegrationFormType, 'discord_action'>, Row> = {
  obs_action: { key: 'obs', on: () => 'OBS Connected', off: 'OBS Not Connected', hint: 'Connect OBS in Settings to enable dropdowns.', aria: 'Open Settings to connect OBS' },
  streamerbot_action: {
    key: 'streamerbot',
    on: () => 'Streamer.bot Connected',
    off: 'Streamer.bot Not Connected',
    hint: 'Connect Streamer.bot in Settings to enable dropdowns.',
    aria: 'Open Settings to connect Streamer.bot',
  },
  twitch_action: { key: 'twitch', on: named(' as @'), off: 'Twitch Not Connected', hint: 'Connect your Twitch account in Settings.', aria: 'Open Settings to connect Twitch' },
  kick_action: { key: 'kick', on: named(' as @'), off: 'Kick Not Connected', hint: 'Connect your Kick account in Settings.', aria: 'Open Settings to connect Kick' },
  trovo_action: { key: 'trovo', on: named(' as @'), off: 'Trovo Not Connected', hint: 'Connect your Trovo account in Settings.', aria: 'Open Settings to connect Trovo' },
  youtube_action: { key: 'youtube', on: named(' — '), off: 'YouTube Not Connected', hint: 'Connect your YouTube account in Settings.', aria: 'Open Settings to connect YouTube' },
  spotify_action: { key: 'spotify', on: named(' as '), off: 'Spotify Not Connected', hint: 'Connect your Spotify account in Settings.', aria: 'Open Settings to connect Spotify' },
  bluesky_action: { key: 'bluesky', on: named(' as @'), off: 'Bluesky Not Connected', hint: 'Connect your Bluesky account in Settings.', aria: 'Open Settings to connect Bluesky' },
  reddit_action: { key: 'reddit', on: named(' as u/'), off: 'Reddit Not Connected', hint: 'Connect your Reddit account in Settings.', aria: 'Open Settings to connect Reddit' },
  govee_action: {
    key: 'govee',
    on: (ctx) => `Connected (${count(listLength(ctx.lists.goveeDevices), 'device')})`,
    off: 'Govee Not Connected',
    hint: 'Connect Govee in Settings to load your devices.',
    aria: 'Open Settings to connect Govee',
  },
  hue_action: { key: 'hue', on: () => 'Hue Bridge Connected', off: 'Hue Bridge Not Connected', hint: 'Connect your Hue bridge in Settings.', aria: 'Open Settings to connect Philips Hue' },
  eve_action: { key: 'eve', on: named(' as '), off: 'EVE Online Not Connected', hint: 'Connect your EVE Online account in Settings.', aria: 'Open Settings to connect EVE Online' },
  voicemeeter_action: {
    key: 'voicemeeter',
    on: () => 'VoiceMeeter Connected',
    off: 'VoiceMeeter Not Connected',
    hint: 'VoiceMeeter must be running. Connect in Settings.',
    aria: 'Open Settings to connect VoiceMeeter',
  },
  github_action: { key: 'github', on: () => 'GitHub Connected', off: 'GitHub Not Connected', hint: 'Connect GitHub in Settings → Developer.', aria: 'Open Settings to connect GitHub' },
  jetbrains_action: {
    key: 'jetbrains',
    on: () => 'JetBrains IDE Connected',
    off: 'JetBrains IDE Not Connected',
    hint: 'Connect a JetBrains IDE in Settings → Developer.',
    aria: 'Open Settings to connect a JetBrains IDE',
  },
  vscode_action: { key: 'vscode', on: () => 'VS Code Connected', off: 'VS Code Not Connected', hint: 'Connect VS Code in Settings → Developer.', aria: 'Open Settings to connect VS Code' },
};

function detail(type: IntegrationFormType, ctx: ActionFormContext): string | null {
  if (type === 'obs_action') {
    const scenes = listLength(ctx.lists.obsScenes);
    if (scenes === 0) return null;
    const profiles = listLength(ctx.lists.obsProfiles);
    return `${scenes} scenes${profiles > 1 ? ` · ${profiles} profiles` : ''}`;
  }
  if (type === 'streamerbot_action') {
    const actions = listLength(ctx.lists.sbActions);
    return actions > 0 ? count(actions, 'action') : null;
  }
  return null;
}

/** The status line and hints of an integration form. */
export function panelStatus(type: IntegrationFormType, ctx: ActionFormContext): PanelStatus {
  if (type === 'discord_action') {
    const webhook = !!ctx.connected.discord;
    const voice = !!ctx.connected.discordVoice;
    const hints: SettingsHint[] = [];
    if (!webhook) hints.push({ key: 'discord', text: 'Set a webhook URL in Settings.', ariaLabel: 'Open Settings to configure Discord webhook' });
    if (!voice) hints.push({ key: 'discord', text: 'Connect Discord Voice in Settings.', ariaLabel: 'Open Settings to connect Discord Voice' });
    return {
      items: [
        { connected: webhook, text: webhook ? 'Webhook Configured' : 'Webhook Not Configured', offTone: 'red' },
        { connected: voice, text: voice ? 'Voice Connected' : 'Voice Not Connected', offTone: 'red' },
      ],
      detail: null,
      hints,
    };
  }
  const row = ROWS[type];
  const connected = type === 'github_action' ? ctx.githubAuthenticated : !!ctx.connected[row.key];
  const hints: SettingsHint[] = [];
  if (!connected) hints.push({ key: row.key, text: row.hint, ariaLabel: row.aria });
  else if (type === 'govee_action' && listLength(ctx.lists.goveeDevices) === 0) {
    hints.push({ key: row.key, text: 'No Govee devices found. Check your API key in Settings.', ariaLabel: row.aria });
  }
  return {
    items: [{ connected, text: connected ? row.on(ctx) : row.off, offTone: type === 'voicemeeter_action' ? 'accent' : 'red' }],
    detail: connected ? detail(type, ctx) : null,
    hints,
  };
}

/** One command of an integration form, with the parameters it starts from. */
export interface IntegrationCommand {
  value: string;
  label: string;
  group?: string;
  defaults?: ActionConfig;
  /** An italic note shown in place of fields, for commands that have none. */
  note?: string;
}

export interface CommandGroup {
  /** null: commands outside any group. */
  label: string | null;
  commands: IntegrationCommand[];
}

/** Commands grouped under their group names, groups in the order they first occur. */
export function groupCommands(commands: readonly IntegrationCommand[]): CommandGroup[] {
  const groups: CommandGroup[] = [];
  for (const command of commands) {
    const label = command.group ?? null;
    let group = groups.find((g) => g.label === label);
    if (!group) groups.push((group = { label, commands: [] }));
    group.commands.push(command);
  }
  return groups;
}

/** The selected command: the configuration's, else the form's default. */
export function selectedCommand(config: ActionConfig, commandField: string, defaultCommand: string): string {
  const value = config[commandField];
  return typeof value === 'string' && value !== '' ? value : defaultCommand;
}

/** What choosing a command reports: the command with its parameters' defaults. */
export function commandChange(commandField: string, command: IntegrationCommand | undefined, value: string): ActionConfig {
  return { [commandField]: value, ...structuredClone(command?.defaults ?? {}) };
}

export function settingsPath(key: string): string {
  return `/settings?integration=${encodeURIComponent(key)}`;
}
