// The integrations that connect an account: through the browser (Twitch, Kick,
// Trovo, Reddit, Spotify, YouTube, EVE Online) or with a token (GitHub). The
// backend signs in; the UI opens the page it names and waits for the
// "<service>:auth-status" push.
import type { BrowserAuthService, GitHubAuthStatus } from '../../../protocol';
import { errorText } from '../services/backendChannel';
import { defineIntegration, statusPush, type StatusEntry } from './descriptor';
import { connectedAs, fixedText, needsConnection } from './formStatus';
import {
  failure,
  info,
  reason,
  rowBase,
  succeeded,
  success,
  textOrNull,
  type ConnectionSession,
  type Message,
  type RowBase,
  type SettingsView,
} from './session';

export interface NamedAccount {
  username: string | null;
  profilePic: string | null;
}
export interface SpotifyAccount {
  displayName: string | null;
  profilePic: string | null;
}
export interface YouTubeAccount {
  channelName: string | null;
  channelId: string | null;
  profilePic: string | null;
}

export interface NamedAccountView extends NamedAccount {
  authenticated: boolean;
}
export interface SpotifyAccountView extends SpotifyAccount {
  authenticated: boolean;
}
export interface YouTubeAccountView extends YouTubeAccount {
  authenticated: boolean;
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

/** Every field any sign-in push may carry. */
type AuthRecord = {
  authenticated?: boolean;
  error?: string;
  userId?: string | null;
  userLogin?: string | null;
  userDisplayName?: string | null;
  profileImageUrl?: string | null;
  username?: string | null;
  profilePic?: string | null;
  displayName?: string | null;
  clientIdSet?: boolean;
  channelName?: string | null;
  channelId?: string | null;
  characterName?: string | null;
  portraitUrl?: string | null;
  corporationName?: string | null;
  allianceName?: string | null;
  avatarUrl?: string | null;
};

// ---- the live state of one status report ----

type NamedStatus = { authenticated?: boolean; username?: string | null; profilePic?: string | null };

function namedAccount(status: NamedStatus | null | undefined): NamedAccount | null {
  return status?.authenticated ? { username: status.username ?? null, profilePic: status.profilePic ?? null } : null;
}

export const twitchStatusValues = (
  status: { authenticated?: boolean; userId?: string | null; userLogin?: string | null; userDisplayName?: string | null; profileImageUrl?: string | null } = {},
) => ({
  twitchAuthenticated: !!status?.authenticated,
  twitchUserId: status?.userId ?? null,
  twitchUserLogin: status?.userLogin ?? null,
  twitchUserDisplayName: status?.userDisplayName ?? null,
  twitchProfileImageUrl: status?.profileImageUrl ?? null,
});
export const kickStatusValues = (status: NamedStatus = {}) => ({ kickConnected: !!status?.authenticated, kickAccount: namedAccount(status) });
export const trovoStatusValues = (status: NamedStatus = {}) => ({ trovoConnected: !!status?.authenticated, trovoAccount: namedAccount(status) });
export const redditStatusValues = (status: NamedStatus = {}) => ({ redditConnected: !!status?.authenticated, redditAccount: namedAccount(status) });
export const spotifyStatusValues = (
  status: { authenticated?: boolean; displayName?: string | null; profilePic?: string | null; clientIdSet?: boolean } = {},
) => {
  const on = !!status?.authenticated;
  return {
    spotifyConnected: on,
    spotifyAccount: on ? ({ displayName: status.displayName ?? null, profilePic: status.profilePic ?? null } as SpotifyAccount) : null,
    spotifyClientIdSet: !!status?.clientIdSet,
  };
};
export const youTubeStatusValues = (
  status: { authenticated?: boolean; channelName?: string | null; channelId?: string | null; profilePic?: string | null } = {},
) => {
  const on = !!status?.authenticated;
  return {
    youtubeConnected: on,
    youtubeAccount: on
      ? ({ channelName: status.channelName ?? null, channelId: status.channelId ?? null, profilePic: status.profilePic ?? null } as YouTubeAccount)
      : null,
  };
};

// ---- texts ----

/** The success message of a signed-in account, per service. */
function signedInText(service: BrowserAuthService | 'github', r: AuthRecord): string {
  switch (service) {
    case 'twitch':
      return `Connected as @${r.userLogin ?? ''}`;
    case 'kick':
    case 'trovo':
      return `Connected as @${r.username ?? ''}`;
    case 'spotify':
      return `Connected as ${r.displayName ?? ''}`;
    case 'youtube':
      return `Connected as ${r.channelName || 'YouTube Channel'}`;
    case 'reddit':
      return `Connected as u/${r.username ?? ''}`;
    case 'eve':
      return `Connected as ${r.characterName ?? ''}`;
    case 'github':
      return `Connected as ${r.username ?? ''}`;
  }
}

const SPOTIFY_CLIENT_ID = /^[0-9a-f]{32}$/;

/** A Spotify Client ID is exactly 32 lower-case hexadecimal characters. */
export function isSpotifyClientId(text: string): boolean {
  return SPOTIFY_CLIENT_ID.test(text);
}

export function notSignedIn(): NamedAccountView {
  return { authenticated: false, username: null, profilePic: null };
}

function named(on: boolean, account: NamedAccount | null | undefined): NamedAccountView {
  return on ? { authenticated: true, username: account?.username ?? null, profilePic: account?.profilePic ?? null } : notSignedIn();
}

const twitchState = {
  twitchAuthenticated: false,
  twitchUserId: null as string | null,
  twitchUserLogin: null as string | null,
  twitchUserDisplayName: null as string | null,
  twitchProfileImageUrl: null as string | null,
};
type TwitchState = typeof twitchState;
const kickState = { kickConnected: false, kickAccount: null as NamedAccount | null };
const trovoState = { trovoConnected: false, trovoAccount: null as NamedAccount | null };
const redditState = { redditConnected: false, redditAccount: null as NamedAccount | null };
const spotifyState = { spotifyConnected: false, spotifyAccount: null as SpotifyAccount | null, spotifyClientIdSet: false };
type SpotifyState = typeof spotifyState;
const youTubeState = { youtubeConnected: false, youtubeAccount: null as YouTubeAccount | null };
type YouTubeState = typeof youTubeState;
const eveState = { eveConnected: false, eveCharacterName: null as string | null };
type EveState = typeof eveState;

/** Twitch's account as the settings record holds it. */
export function twitchAccount(s: SettingsView<TwitchState>) {
  return {
    authenticated: s.twitchAuthenticated,
    userLogin: s.twitchUserLogin,
    userDisplayName: s.twitchUserDisplayName,
    profileImageUrl: s.twitchProfileImageUrl,
  };
}

// ---- signing in through the browser ----

interface BrowserSignIn<Row extends RowBase, S> {
  service: BrowserAuthService;
  initialRow(s: SettingsView<S>): Row;
  /** The live state the push sets. */
  fromPush(session: ConnectionSession<Row, S>, record: AuthRecord): void;
  /** The row's own fields the push sets. */
  rowFromPush(record: AuthRecord, on: boolean): Partial<Row>;
  /** The live state once signed out. */
  signOut?(session: ConnectionSession<Row, S>): void;
}

type AccountRow = RowBase & { account?: { authenticated: boolean } };

function browserSignIn<Row extends AccountRow, S>(how: BrowserSignIn<Row, S>) {
  const { service } = how;
  const apply = (s: ConnectionSession<Row, S>, record: AuthRecord, fromQuery: boolean) => {
    const on = record.authenticated === true;
    how.fromPush(s, record);
    const changes: Partial<Row> = how.rowFromPush(record, on);
    if (!fromQuery) {
      if (on) changes.message = success(signedInText(service, record));
      else if (record.error) changes.message = failure(record.error);
      changes.pending = false;
    }
    s.patch(changes);
  };
  const status: StatusEntry<Row, S>[] = [
    {
      push: `${service}:auth-status`,
      ...(service === 'eve' ? {} : { query: `${service}:status` }),
      apply: apply as StatusEntry<Row, S>['apply'],
    },
  ];
  const flows = (s: ConnectionSession<Row, S>) => ({
    async connect(): Promise<void> {
      if (s.row().pending) return;
      s.patch({ pending: true, message: info(service === 'eve' ? 'Opening EVE login...' : 'Opening browser...') } as Partial<Row>);
      const out = await s.ask(`${service}:initiate-auth`, {});
      if (!out) return;
      const authUrl = succeeded(out) ? out.ack.authUrl : undefined;
      if (!authUrl) {
        s.patch({ pending: false, message: failure(reason(out, 'Failed to start authorization')) } as Partial<Row>);
        return;
      }
      const live = s.liveCheck();
      try {
        await s.openExternal(authUrl);
      } catch (err) {
        if (live()) s.patch({ pending: false, message: failure(errorText(err, 'Could not open the browser')) } as Partial<Row>);
        return;
      }
      // Waits for the service's push ("<service>:auth-status").
      if (live()) s.patch({ message: info('Complete authorization in your browser...') } as Partial<Row>);
    },
    disconnect: () => signOut(s, `${service}:disconnect`, how.initialRow, how.signOut),
  });
  return { initialRow: how.initialRow, status, flows };
}

/** Disconnects an account: the live state signed out, the row's account reset, its message cleared. */
async function signOut<Row extends AccountRow, S>(
  s: ConnectionSession<Row, S>,
  event: `${BrowserAuthService | 'github'}:disconnect`,
  initialRow: (settings: SettingsView<S>) => Row,
  signedOut?: (s: ConnectionSession<Row, S>) => void,
): Promise<void> {
  if (!(await s.disconnect(event, {}))) return;
  signedOut?.(s);
  const reset = initialRow(s.settings.current());
  const account = reset.account ? { account: { ...reset.account, authenticated: false } } : {};
  s.patch({ ...account, pending: false, disconnecting: false, message: null } as Partial<Row>);
}

export type NamedAccountRow = RowBase & { account: NamedAccountView };

const accountRowFlags = <R extends RowBase & { account: { authenticated: boolean } }>(row: R) => ({ pending: row.pending, connected: row.account.authenticated });

function namedService<S>(service: 'kick' | 'trovo' | 'reddit', values: (status: NamedStatus) => Partial<S>, account: (s: S) => [boolean, NamedAccount | null]) {
  return browserSignIn<NamedAccountRow, S>({
    service,
    initialRow: (s) => ({ ...rowBase(), account: named(...account(s)) }),
    fromPush: (s, record) => s.state.set(values(record)),
    rowFromPush: (r, on) => ({
      account: on ? { authenticated: true, username: textOrNull(r.username), profilePic: textOrNull(r.profilePic) } : notSignedIn(),
    }),
    signOut: (s) => s.state.set(values({ authenticated: false })),
  });
}

// ---- Twitch ----

export type TwitchAccountView = ReturnType<typeof twitchAccount>;
/**
 * The account the row shows: the settings' as the screen opens, then what the
 * pushes and the status answer say, as for every other account; a later change
 * of the connected flag from the status map does not take a sign-in away.
 */
export type TwitchRow = RowBase & { account: TwitchAccountView };

const twitchSignIn = browserSignIn<TwitchRow, TwitchState>({
  service: 'twitch',
  initialRow: (s) => ({ ...rowBase(), account: twitchAccount(s) }),
  fromPush: (s, record) => s.state.set(twitchStatusValues(record)),
  rowFromPush: (r, on) => {
    const v = twitchStatusValues(on ? r : { authenticated: false });
    return {
      account: { authenticated: on, userLogin: v.twitchUserLogin, userDisplayName: v.twitchUserDisplayName, profileImageUrl: v.twitchProfileImageUrl },
    };
  },
  signOut: (s) => s.state.set(twitchStatusValues({ authenticated: false })),
});

export const twitch = defineIntegration({
  key: 'twitch',
  group: 'Streaming',
  state: twitchState,
  connectedFlag: 'twitchAuthenticated',
  actions: {
    twitch_action: {
      connections: ['twitch'],
      account: 'twitchUserLogin',
      status: needsConnection({
        key: 'twitch',
        on: connectedAs(' as @'),
        off: 'Twitch Not Connected',
        hint: 'Connect your Twitch account in Settings.',
        aria: 'Open Settings to connect Twitch',
      }),
    },
  },
  connection: {
    ...twitchSignIn,
    rowFlags: accountRowFlags,
  },
});

// ---- Kick, Trovo and Reddit ----

export const kick = defineIntegration({
  key: 'kick',
  group: 'Streaming',
  state: kickState,
  connectedFlag: 'kickConnected',
  actions: {
    kick_action: {
      connections: ['kick'],
      account: ['kickAccount', 'username'],
      status: needsConnection({
        key: 'kick',
        on: connectedAs(' as @'),
        off: 'Kick Not Connected',
        hint: 'Connect your Kick account in Settings.',
        aria: 'Open Settings to connect Kick',
      }),
    },
  },
  connection: { ...namedService('kick', kickStatusValues, (s: typeof kickState) => [s.kickConnected, s.kickAccount]), rowFlags: accountRowFlags },
});

export const trovo = defineIntegration({
  key: 'trovo',
  group: 'Streaming',
  state: trovoState,
  connectedFlag: 'trovoConnected',
  actions: {
    trovo_action: {
      connections: ['trovo'],
      account: ['trovoAccount', 'username'],
      status: needsConnection({
        key: 'trovo',
        on: connectedAs(' as @'),
        off: 'Trovo Not Connected',
        hint: 'Connect your Trovo account in Settings.',
        aria: 'Open Settings to connect Trovo',
      }),
    },
  },
  connection: { ...namedService('trovo', trovoStatusValues, (s: typeof trovoState) => [s.trovoConnected, s.trovoAccount]), rowFlags: accountRowFlags },
});

export const reddit = defineIntegration({
  key: 'reddit',
  group: 'Social',
  state: redditState,
  connectedFlag: 'redditConnected',
  actions: {
    reddit_action: {
      connections: ['reddit'],
      account: ['redditAccount', 'username'],
      status: needsConnection({
        key: 'reddit',
        on: connectedAs(' as u/'),
        off: 'Reddit Not Connected',
        hint: 'Connect your Reddit account in Settings.',
        aria: 'Open Settings to connect Reddit',
      }),
    },
  },
  connection: { ...namedService('reddit', redditStatusValues, (s: typeof redditState) => [s.redditConnected, s.redditAccount]), rowFlags: accountRowFlags },
});

// ---- Spotify: an account, and the Client ID of the user's own Spotify app ----

export type SpotifyRow = RowBase & {
  account: SpotifyAccountView;
  clientIdSet: boolean;
  /** The guide starts open when no Client ID was set as the screen opened. */
  clientIdSetAtOpening: boolean;
  clientIdInput: string;
  clientIdMessage: Message;
  clientIdSaving: boolean;
};

const spotifySignIn = browserSignIn<SpotifyRow, SpotifyState>({
  service: 'spotify',
  initialRow: (s) => ({
    ...rowBase(),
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
  }),
  fromPush: (s, record) => s.state.set(spotifyStatusValues(record)),
  rowFromPush: (r, on) => ({
    account: { authenticated: on, displayName: on ? textOrNull(r.displayName) : null, profilePic: on ? textOrNull(r.profilePic) : null },
    clientIdSet: r.clientIdSet === true,
  }),
  signOut: (s) => s.state.set(spotifyStatusValues({ authenticated: false, clientIdSet: s.row().clientIdSet })),
});

export const spotify = defineIntegration({
  key: 'spotify',
  group: 'Media',
  state: spotifyState,
  connectedFlag: 'spotifyConnected',
  actions: {
    spotify_action: {
      connections: ['spotify'],
      account: ['spotifyAccount', 'displayName'],
      status: needsConnection({
        key: 'spotify',
        on: connectedAs(' as '),
        off: 'Spotify Not Connected',
        hint: 'Connect your Spotify account in Settings.',
        aria: 'Open Settings to connect Spotify',
      }),
    },
  },
  connection: {
    ...spotifySignIn,
    rowFlags: accountRowFlags,
    flows: (s: ConnectionSession<SpotifyRow, SpotifyState>) => ({
      ...spotifySignIn.flows(s),
      async saveClientId(): Promise<void> {
        const row = s.row();
        if (row.clientIdSaving) return;
        const clientId = row.clientIdInput.trim();
        if (!isSpotifyClientId(clientId)) {
          s.patch({ clientIdMessage: failure('Client ID must be exactly 32 lowercase hex characters.') });
          return;
        }
        s.patch({ clientIdSaving: true, clientIdMessage: null });
        const out = await s.ask('spotify:set-client-id', { clientId });
        if (!out) return;
        if (succeeded(out)) {
          s.patch({
            clientIdSaving: false,
            clientIdSet: out.ack.status?.clientIdSet ?? true,
            clientIdMessage: success('Client ID saved — now click Connect.'),
            clientIdInput: '',
          });
        } else {
          s.patch({ clientIdSaving: false, clientIdMessage: failure(reason(out, 'Failed to save Client ID.')) });
        }
      },
    }),
  },
});

// ---- YouTube ----

export type YouTubeRow = RowBase & { account: YouTubeAccountView };

export const youtube = defineIntegration({
  key: 'youtube',
  group: 'Media',
  state: youTubeState,
  connectedFlag: 'youtubeConnected',
  actions: {
    youtube_action: {
      connections: ['youtube'],
      account: ['youtubeAccount', 'channelName'],
      status: needsConnection({
        key: 'youtube',
        on: connectedAs(' — '),
        off: 'YouTube Not Connected',
        hint: 'Connect your YouTube account in Settings.',
        aria: 'Open Settings to connect YouTube',
      }),
    },
  },
  connection: {
    ...browserSignIn<YouTubeRow, YouTubeState>({
      service: 'youtube',
      initialRow: (s) => ({
        ...rowBase(),
        account: {
          authenticated: s.youtubeConnected,
          channelName: s.youtubeAccount?.channelName ?? null,
          channelId: s.youtubeAccount?.channelId ?? null,
          profilePic: s.youtubeAccount?.profilePic ?? null,
        },
      }),
      fromPush: (s, record) => s.state.set(youTubeStatusValues(record)),
      rowFromPush: (r, on) => ({
        account: {
          authenticated: on,
          channelName: on ? textOrNull(r.channelName) : null,
          channelId: on ? textOrNull(r.channelId) : null,
          profilePic: on ? textOrNull(r.profilePic) : null,
        },
      }),
      signOut: (s) => s.state.set(youTubeStatusValues({ authenticated: false })),
    }),
    rowFlags: accountRowFlags,
  },
});

// ---- EVE Online: no status query; the account shows once its push arrived in this opening ----

export type EveRow = RowBase & { account: EveAccountView };

export const eve = defineIntegration({
  key: 'eve',
  group: 'Gaming',
  state: eveState,
  connectedFlag: 'eveConnected',
  actions: {
    eve_action: {
      connections: ['eve'],
      account: 'eveCharacterName',
      status: needsConnection({
        key: 'eve',
        on: connectedAs(' as '),
        off: 'EVE Online Not Connected',
        hint: 'Connect your EVE Online account in Settings.',
        aria: 'Open Settings to connect EVE Online',
      }),
    },
  },
  connection: {
    ...browserSignIn<EveRow, EveState>({
      service: 'eve',
      initialRow: () => ({
        ...rowBase(),
        account: { authenticated: false, characterName: null, portraitUrl: null, corporationName: null, allianceName: null },
      }),
      fromPush: (s, record) => s.state.set({ eveCharacterName: textOrNull(record.characterName) }),
      rowFromPush: (r, on) => ({
        account: {
          authenticated: on,
          characterName: textOrNull(r.characterName),
          portraitUrl: textOrNull(r.portraitUrl),
          corporationName: textOrNull(r.corporationName),
          allianceName: textOrNull(r.allianceName),
        },
      }),
    }),
    rowFlags: accountRowFlags,
  },
});

// ---- GitHub: a personal access token ----

export type GitHubRow = RowBase & { account: GitHubAccountView; tokenInput: string };
type GitHubSession = ConnectionSession<GitHubRow, object>;

const gitHubInitialRow = (): GitHubRow => ({ ...rowBase(), account: { authenticated: false, username: null, avatarUrl: null }, tokenInput: '' });

function gitHubAccount(record: GitHubAuthStatus): GitHubAccountView {
  return { authenticated: record.authenticated === true, username: textOrNull(record.username), avatarUrl: textOrNull(record.avatarUrl) };
}

export const github = defineIntegration({
  key: 'github',
  group: 'Developer',
  state: {},
  actions: {
    github_action: {
      status: needsConnection({
        key: 'github',
        connected: (facts) => facts.githubAuthenticated,
        on: fixedText('GitHub Connected'),
        off: 'GitHub Not Connected',
        hint: 'Connect GitHub in Settings → Developer.',
        aria: 'Open Settings to connect GitHub',
      }),
    },
  },
  connection: {
    initialRow: gitHubInitialRow,
    rowFlags: accountRowFlags,
    status: [
      statusPush('github:auth-status', 'github:status', (s: GitHubSession, record, fromQuery) => {
        const changes: Partial<GitHubRow> = { account: gitHubAccount(record) };
        if (!fromQuery) {
          if (changes.account!.authenticated) changes.message = success(signedInText('github', record));
          else if (record.error) changes.message = failure(record.error);
          changes.pending = false;
        }
        s.patch(changes);
      }),
    ],
    flows: (s: GitHubSession) => ({
      async saveToken(): Promise<void> {
        const row = s.row();
        const token = row.tokenInput.trim();
        if (!token || row.pending) return;
        s.patch({ pending: true, message: null });
        const out = await s.ask('github:set-token', { token });
        if (!out) return;
        if (succeeded(out)) {
          const account = gitHubAccount(out.ack.status ?? {});
          s.patch({ pending: false, account, tokenInput: '', message: success(`Connected as ${account.username ?? ''}`) });
        } else {
          s.patch({ pending: false, message: failure(reason(out, 'Failed to save token.')) });
        }
      },
      disconnect: () => signOut(s, 'github:disconnect', gitHubInitialRow),
    }),
  },
});
