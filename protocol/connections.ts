// Connecting the outside services: the requests of the settings screen's
// Integrations tab and the status pushes the backend sends for each service.
// Every field of a status record may be missing: readers fall back to
// "not connected" and empty values.
import type { Ack, EmptyPayload } from './requests';

export type AuthStatusError = { error?: string };

export interface TwitchAuthStatus extends AuthStatusError {
  authenticated?: boolean;
  userId?: string | null;
  userLogin?: string | null;
  userDisplayName?: string | null;
  profileImageUrl?: string | null;
}

/** Kick, Trovo and Reddit report the same account fields. */
export interface NamedAuthStatus extends AuthStatusError {
  authenticated?: boolean;
  username?: string | null;
  profilePic?: string | null;
}

export interface SpotifyAuthStatus extends AuthStatusError {
  authenticated?: boolean;
  displayName?: string | null;
  profilePic?: string | null;
  clientIdSet?: boolean;
}

export interface YouTubeAuthStatus extends AuthStatusError {
  authenticated?: boolean;
  channelName?: string | null;
  channelId?: string | null;
  profilePic?: string | null;
}

export interface EveAuthStatus extends AuthStatusError {
  authenticated?: boolean;
  characterName?: string | null;
  portraitUrl?: string | null;
  corporationName?: string | null;
  allianceName?: string | null;
}

export interface GitHubAuthStatus extends AuthStatusError {
  authenticated?: boolean;
  username?: string | null;
  avatarUrl?: string | null;
}

export interface DiscordStatus {
  connected?: boolean;
  webhookUrl?: string | null;
}

export interface DiscordVoiceStatus {
  connected?: boolean;
}

export interface BlueskyStatus extends AuthStatusError {
  connected?: boolean;
  handle?: string | null;
}

export interface GoveeStatus extends AuthStatusError {
  connected?: boolean;
  devices?: unknown[];
}

export interface HueStatus extends AuthStatusError {
  connected?: boolean;
  bridgeIp?: string | null;
  lightCount?: number;
  groupCount?: number;
}

export interface VoiceMeeterStatus extends AuthStatusError {
  connected?: boolean;
  version?: string | null;
}

export type JetBrainsMode = 'auto' | 'pinned';

export interface JetBrainsStatus {
  connected?: boolean;
  /** The ports of the IDEs found. */
  ides?: number[];
  mode?: JetBrainsMode;
}

export interface VSCodeStatus {
  listening?: boolean;
  windowCount?: number;
  activeSessionId?: string | null;
}

export interface HueBridge {
  ip: string;
  name?: string;
  id?: string;
}

/** Whether a version-control CLI was found, and the active repository's label. */
export interface CliStatus {
  activeRepo?: { label: string } | null;
}

/** The services that sign in through the browser. */
export type BrowserAuthService = 'twitch' | 'kick' | 'trovo' | 'spotify' | 'youtube' | 'reddit' | 'eve';

/** The services whose account status can be asked for. */
export type AuthStatusService = Exclude<BrowserAuthService, 'eve'>;

/** The services that are disconnected with "<service>:disconnect". */
export type DisconnectService =
  | BrowserAuthService
  | 'discord'
  | 'bluesky'
  | 'govee'
  | 'hue'
  | 'github'
  | 'jetbrains'
  | 'vscode'
  | 'obs'
  | 'streamerbot';

export type ConnectionPushEvents = {
  'twitch:auth-status': TwitchAuthStatus;
  'kick:auth-status': NamedAuthStatus;
  'trovo:auth-status': NamedAuthStatus;
  'reddit:auth-status': NamedAuthStatus;
  'spotify:auth-status': SpotifyAuthStatus;
  'youtube:auth-status': YouTubeAuthStatus;
  'eve:auth-status': EveAuthStatus;
  'github:auth-status': GitHubAuthStatus;
  'discord:status': DiscordStatus;
  'discordVoice:status': DiscordVoiceStatus;
  'bluesky:status': BlueskyStatus;
  'govee:status': GoveeStatus;
  'hue:status': HueStatus;
  'voicemeeter:status': VoiceMeeterStatus;
  'jetbrains:status': JetBrainsStatus;
  'vscode:status': VSCodeStatus;
};

/** The status queries that answer with the record of the push of the same name. */
export type StatusQueryName =
  | `${AuthStatusService}:status`
  | 'discord:status'
  | 'discordVoice:status'
  | 'bluesky:status'
  | 'govee:status'
  | 'hue:status'
  | 'voicemeeter:status'
  | 'github:status'
  | 'jetbrains:status'
  | 'vscode:status';

/** The push whose record a status query answers with. */
export type StatusRecordOf<Q extends StatusQueryName> = Q extends `${infer S extends AuthStatusService}:status`
  ? ConnectionPushEvents[`${S}:auth-status`]
  : Q extends 'github:status'
    ? GitHubAuthStatus
    : Q extends keyof ConnectionPushEvents
      ? ConnectionPushEvents[Q]
      : never;

type StatusAck<R> = R & { success?: boolean; error?: string };

type Request<P, A> = { payload: P; ack: A };

export type ConnectionRequestEvents = {
  'obs:connect': Request<
    { host: string; port: number; password: string },
    Ack<{ scenes?: unknown[]; inputs?: unknown[]; sceneSources?: Record<string, unknown>; profiles?: unknown[]; transitions?: unknown[] }>
  >;
  'streamerbot:connect': Request<{ host: string; port: number }, Ack<{ actions?: unknown[] }>>;
  'spotify:set-client-id': Request<{ clientId: string }, Ack<{ status?: { clientIdSet?: boolean } }>>;
  'discord:set-webhook': Request<{ webhookUrl: string }, Ack>;
  'discord:test': Request<EmptyPayload, Ack>;
  'bluesky:connect': Request<{ identifier: string; appPassword: string }, Ack>;
  'govee:set-api-key': Request<{ apiKey: string }, Ack>;
  'hue:discover': Request<EmptyPayload, Ack<{ bridges?: HueBridge[] }>>;
  'hue:create-user': Request<{ bridgeIp: string }, Ack>;
  'github:set-token': Request<{ token: string }, Ack<{ status?: GitHubAuthStatus }>>;
  /** host and password are left out when empty; port null lets the backend look for IDEs. */
  'jetbrains:connect': Request<
    { host?: string; port: number | null; password?: string },
    Ack<{ ides?: number[]; mode?: JetBrainsMode }>
  >;
  'jetbrains:test': Request<EmptyPayload, Ack>;
  'vscode:connect': Request<{ port: number }, Ack<{ port?: number }>>;
  'git:status': Request<EmptyPayload, StatusAck<CliStatus & { gitAvailable?: boolean }>>;
  'lore:status': Request<EmptyPayload, StatusAck<CliStatus & { loreAvailable?: boolean }>>;
} & { [S in BrowserAuthService as `${S}:initiate-auth`]: Request<EmptyPayload, Ack<{ authUrl?: string }>> } & {
  [S in DisconnectService as `${S}:disconnect`]: Request<EmptyPayload, Ack>;
} & { [Q in StatusQueryName]: Request<EmptyPayload, StatusAck<StatusRecordOf<Q>>> };
