// The settings record's side of each integration's status report: which keys
// one status object sets. None of these keys is ever stored.
import type { NamedAccount, SettingsRecord } from './settingsSchema';

export type StatusValues = Partial<SettingsRecord>;

type NamedStatus = { authenticated?: boolean; username?: string | null; profilePic?: string | null };

function namedAccount(status: NamedStatus | null | undefined): NamedAccount | null {
  return status?.authenticated ? { username: status.username ?? null, profilePic: status.profilePic ?? null } : null;
}

export function list(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

function map(value: unknown): Record<string, unknown> {
  return value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
}

export const statusValues = {
  obs: (status: { connected?: boolean } = {}): StatusValues => ({ obsConnected: !!status?.connected }),
  obsData: (scenes?: unknown, inputs?: unknown, sceneSources?: unknown, profiles?: unknown, transitions?: unknown): StatusValues => ({
    obsScenes: list(scenes),
    obsInputs: list(inputs),
    obsSceneSources: map(sceneSources),
    obsProfiles: list(profiles),
    obsTransitions: list(transitions),
  }),
  streamerBot: (status: { connected?: boolean } = {}): StatusValues => ({ sbConnected: !!status?.connected }),
  streamerBotData: (actions?: unknown): StatusValues => ({ sbActions: list(actions) }),
  twitch: (
    status: {
      authenticated?: boolean;
      userId?: string | null;
      userLogin?: string | null;
      userDisplayName?: string | null;
      profileImageUrl?: string | null;
    } = {},
  ): StatusValues => ({
    twitchAuthenticated: !!status?.authenticated,
    twitchUserId: status?.userId ?? null,
    twitchUserLogin: status?.userLogin ?? null,
    twitchUserDisplayName: status?.userDisplayName ?? null,
    twitchProfileImageUrl: status?.profileImageUrl ?? null,
  }),
  kick: (status: NamedStatus = {}): StatusValues => ({ kickConnected: !!status?.authenticated, kickAccount: namedAccount(status) }),
  trovo: (status: NamedStatus = {}): StatusValues => ({ trovoConnected: !!status?.authenticated, trovoAccount: namedAccount(status) }),
  reddit: (status: NamedStatus = {}): StatusValues => ({ redditConnected: !!status?.authenticated, redditAccount: namedAccount(status) }),
  spotify: (
    status: { authenticated?: boolean; displayName?: string | null; profilePic?: string | null; clientIdSet?: boolean } = {},
  ): StatusValues => {
    const on = !!status?.authenticated;
    return {
      spotifyConnected: on,
      spotifyAccount: on ? { displayName: status.displayName ?? null, profilePic: status.profilePic ?? null } : null,
      spotifyClientIdSet: !!status?.clientIdSet,
    };
  },
  youtube: (
    status: { authenticated?: boolean; channelName?: string | null; channelId?: string | null; profilePic?: string | null } = {},
  ): StatusValues => {
    const on = !!status?.authenticated;
    return {
      youtubeConnected: on,
      youtubeAccount: on
        ? { channelName: status.channelName ?? null, channelId: status.channelId ?? null, profilePic: status.profilePic ?? null }
        : null,
    };
  },
  discord: (status: { connected?: boolean; webhookUrl?: string | null } = {}): StatusValues => {
    const on = !!status?.connected;
    return { discordConnected: on, discordWebhookUrl: on ? (status.webhookUrl ?? null) : null };
  },
  bluesky: (status: { connected?: boolean; handle?: string | null } = {}): StatusValues => {
    const on = !!status?.connected;
    return { blueskyConnected: on, blueskyHandle: on ? (status.handle ?? null) : null };
  },
  govee: (status: { connected?: boolean; devices?: unknown } = {}): StatusValues => {
    const on = !!status?.connected;
    return { goveeConnected: on, goveeDevices: on ? list(status.devices) : [] };
  },
  hue: (status: { connected?: boolean; bridgeIp?: string | null; lightCount?: number; groupCount?: number } = {}): StatusValues => {
    const on = !!status?.connected;
    return {
      hueConnected: on,
      hueBridgeIp: on ? (status.bridgeIp ?? null) : null,
      hueLightCount: status?.lightCount ?? 0,
      hueGroupCount: status?.groupCount ?? 0,
    };
  },
  voiceMeeter: (status: { connected?: boolean; version?: string | null } = {}): StatusValues => {
    const on = !!status?.connected;
    return { voicemeeterConnected: on, voicemeeterVersion: on ? (status.version ?? null) : null };
  },
};
