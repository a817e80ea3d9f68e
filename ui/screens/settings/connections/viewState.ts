// What each integration row holds while the settings screen is open, how it
// starts from the settings, and which of its flags count for the row's status.
import type { HueBridge, IntegrationKey, JetBrainsMode } from '../../../../protocol';
import type { SettingsRecord } from '../../../core/stores/SettingsStore';

export type MessageType = 'success' | 'error' | 'info';
export type Message = { type: MessageType; text: string } | null;

/** What every row has: a flow in progress, its message, a disconnect in progress. */
export interface RowBase {
  pending: boolean;
  message: Message;
  disconnecting: boolean;
}

export interface NamedAccountView {
  authenticated: boolean;
  username: string | null;
  profilePic: string | null;
}

export interface SpotifyAccountView {
  authenticated: boolean;
  displayName: string | null;
  profilePic: string | null;
}

export interface YouTubeAccountView {
  authenticated: boolean;
  channelName: string | null;
  channelId: string | null;
  profilePic: string | null;
}

export interface EveAccountView {
  authenticated: boolean;
  characterName: string | null;
  portraitUrl: string | null;
  corporationName: string | null;
  allianceName: string | null;
}

export interface GitHubAccountView {
  authenticated: boolean;
  username: string | null;
  avatarUrl: string | null;
}

export interface ConnectionsView {
  obs: RowBase & { host: string; port: string; password: string };
  streamerbot: RowBase & { host: string; port: string };
  /** The account itself follows the settings (see `twitchAccount`). */
  twitch: RowBase;
  kick: RowBase & { account: NamedAccountView };
  trovo: RowBase & { account: NamedAccountView };
  reddit: RowBase & { account: NamedAccountView };
  spotify: RowBase & {
    account: SpotifyAccountView;
    clientIdSet: boolean;
    /** The guide starts open when no Client ID was set as the screen opened. */
    clientIdSetAtOpening: boolean;
    clientIdInput: string;
    clientIdMessage: Message;
    clientIdSaving: boolean;
  };
  youtube: RowBase & { account: YouTubeAccountView };
  eve: RowBase & { account: EveAccountView };
  discord: RowBase & {
    connected: boolean;
    webhookUrl: string | null;
    input: string;
    saving: boolean;
    testing: boolean;
    voiceConnected: boolean;
    voiceConnecting: boolean;
    voiceDisconnecting: boolean;
    voiceMessage: Message;
  };
  bluesky: RowBase & { connected: boolean; handle: string | null; handleInput: string; passwordInput: string };
  govee: RowBase & { connected: boolean; devices: unknown[]; keyInput: string };
  hue: RowBase & {
    connected: boolean;
    bridgeIp: string | null;
    lightCount: number;
    groupCount: number;
    bridges: HueBridge[];
    pairingBridge: string | null;
    searching: boolean;
  };
  voicemeeter: RowBase & { connected: boolean; version: string | null };
  github: RowBase & { account: GitHubAccountView; tokenInput: string };
  jetbrains: RowBase & {
    host: string;
    port: string;
    password: string;
    connected: boolean;
    ides: number[];
    mode: JetBrainsMode;
    testMessage: Message;
    testing: boolean;
  };
  vscode: RowBase & { port: string; listening: boolean; windowCount: number; activeSessionId: string | null };
  git: { available: boolean; activeRepo: string | null };
  lore: { available: boolean; activeRepo: string | null };
}

export type RowKey = keyof ConnectionsView;

const base = (): RowBase => ({ pending: false, message: null, disconnecting: false });

function text(value: unknown, fallback: string): string {
  return typeof value === 'string' && value !== '' ? value : fallback;
}

function portText(value: unknown, fallback: string): string {
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return typeof value === 'string' ? value : fallback;
}

export function notSignedIn(): NamedAccountView {
  return { authenticated: false, username: null, profilePic: null };
}

/** Every row as the screen opens, from the settings record. */
export function initialView(s: SettingsRecord): ConnectionsView {
  const named = (on: boolean, account: SettingsRecord['kickAccount']): NamedAccountView =>
    on ? { authenticated: true, username: account?.username ?? null, profilePic: account?.profilePic ?? null } : notSignedIn();
  return {
    obs: { ...base(), host: text(s.obsHost, 'localhost'), port: portText(s.obsPort, '4455'), password: s.obsPassword ?? '' },
    streamerbot: { ...base(), host: text(s.sbHost, 'localhost'), port: portText(s.sbPort, '7474') },
    twitch: base(),
    kick: { ...base(), account: named(s.kickConnected, s.kickAccount) },
    trovo: { ...base(), account: named(s.trovoConnected, s.trovoAccount) },
    reddit: { ...base(), account: named(s.redditConnected, s.redditAccount) },
    spotify: {
      ...base(),
      account: {
        authenticated: s.spotifyConnected,
        displayName: s.spotifyAccount?.displayName ?? null,
        profilePic: s.spotifyAccount?.profilePic ?? null,
      },
      clientIdSet: s.spotifyClientIdSet,
      clientIdSetAtOpening: s.spotifyClientIdSet,
      clientIdInput: '',
      clientIdMessage: null,
      clientIdSaving: false,
    },
    youtube: {
      ...base(),
      account: {
        authenticated: s.youtubeConnected,
        channelName: s.youtubeAccount?.channelName ?? null,
        channelId: s.youtubeAccount?.channelId ?? null,
        profilePic: s.youtubeAccount?.profilePic ?? null,
      },
    },
    eve: {
      ...base(),
      account: { authenticated: false, characterName: null, portraitUrl: null, corporationName: null, allianceName: null },
    },
    discord: {
      ...base(),
      connected: s.discordConnected,
      webhookUrl: s.discordWebhookUrl,
      input: '',
      saving: false,
      testing: false,
      voiceConnected: false,
      voiceConnecting: false,
      voiceDisconnecting: false,
      voiceMessage: null,
    },
    bluesky: { ...base(), connected: s.blueskyConnected, handle: s.blueskyHandle, handleInput: '', passwordInput: '' },
    govee: { ...base(), connected: s.goveeConnected, devices: Array.isArray(s.goveeDevices) ? s.goveeDevices : [], keyInput: '' },
    hue: {
      ...base(),
      connected: s.hueConnected,
      bridgeIp: s.hueBridgeIp,
      lightCount: s.hueLightCount ?? 0,
      groupCount: s.hueGroupCount ?? 0,
      bridges: [],
      pairingBridge: null,
      searching: false,
    },
    voicemeeter: { ...base(), connected: s.voicemeeterConnected, version: s.voicemeeterVersion },
    github: { ...base(), account: { authenticated: false, username: null, avatarUrl: null }, tokenInput: '' },
    jetbrains: {
      ...base(),
      host: text(s.jetbrainsHost, '127.0.0.1'),
      port: portText(s.jetbrainsPort, ''),
      password: s.jetbrainsPassword ?? '',
      connected: false,
      ides: [],
      mode: 'auto',
      testMessage: null,
      testing: false,
    },
    vscode: { ...base(), port: portText(s.vscodePort, '48969'), listening: false, windowCount: 0, activeSessionId: null },
    git: { available: false, activeRepo: null },
    lore: { available: false, activeRepo: null },
  };
}

/**
 * The two flags of a row that decide its status beside the status store: a
 * connection in progress, and whether the row believes itself connected.
 */
export function rowFlags(key: IntegrationKey, v: ConnectionsView, s: SettingsRecord): { pending: boolean; connected: boolean } {
  switch (key) {
    case 'obs':
      return { pending: v.obs.pending, connected: s.obsConnected };
    case 'streamerbot':
      return { pending: v.streamerbot.pending, connected: s.sbConnected };
    case 'twitch':
      return { pending: v.twitch.pending, connected: s.twitchAuthenticated };
    case 'kick':
    case 'trovo':
    case 'reddit':
    case 'spotify':
    case 'youtube':
    case 'eve':
    case 'github':
      return { pending: v[key].pending, connected: v[key].account.authenticated };
    case 'discord':
      // Saving a webhook is not connecting: only voice control counts.
      return { pending: v.discord.voiceConnecting, connected: v.discord.connected || v.discord.voiceConnected };
    case 'hue':
      // Searching for bridges is not connecting: only pairing with one counts.
      return { pending: v.hue.pairingBridge !== null, connected: v.hue.connected };
    case 'bluesky':
    case 'govee':
    case 'voicemeeter':
    case 'jetbrains':
      return { pending: v[key].pending, connected: v[key].connected };
    case 'vscode':
      return { pending: v.vscode.pending, connected: v.vscode.listening };
    case 'git':
    case 'lore':
      return { pending: false, connected: v[key].available };
  }
}
