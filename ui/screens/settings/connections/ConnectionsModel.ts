// The connection logic behind the Integrations tab, for one opening of the
// settings screen: the requests that connect, authorise, test and disconnect
// each integration, the status pushes and queries, the messages, and the
// automatic reconnection of OBS, Streamer.bot and VoiceMeeter. Plain TypeScript:
// the tab reads its view state and calls its flows.
import type {
  BrowserAuthService,
  CommandAck,
  ConnectionPushEvents,
  EveAuthStatus,
  GitHubAuthStatus,
  IntegrationKey,
  NamedAuthStatus,
  PushEvents,
  RequestAck,
  RequestEvents,
  RequestName,
  RequestPayload,
  SpotifyAuthStatus,
  StatusQueryName,
  TwitchAuthStatus,
  YouTubeAuthStatus,
} from '../../../../protocol';
import { CommandError, type PushHandler, type RequestArgs } from '../../../core/link/BackendLink';
import { errorText, type BackendChannel } from '../../../core/services/backendChannel';
import type { IntegrationStatusStore } from '../../../core/stores/IntegrationStatusStore';
import type { SettingsRecord, SettingsStore } from '../../../core/stores/SettingsStore';
import { StoreBase } from '../../../core/stores/StoreBase';
import { resolveRowStatus, type RowStatus } from '../integrations/integrationRows';
import { connectWithRetry } from './connectWithRetry';
import {
  goveeConnectedText,
  hueConnectedText,
  hueFoundText,
  isSpotifyClientId,
  jetBrainsConnectedText,
  obsConnectedText,
  streamerBotConnectedText,
  voiceMeeterConnectedText,
  vsCodeListeningText,
} from './texts';
import { initialView, notSignedIn, rowFlags, type ConnectionsView, type Message, type RowKey } from './viewState';

export type ReconnectKey = 'obs' | 'streamerbot' | 'voicemeeter';

export interface ConnectionsDeps {
  channel: BackendChannel;
  settings: SettingsStore;
  integrations: IntegrationStatusStore;
  /** Opens an authorisation page: the system browser inside the shell, a new window elsewhere. */
  openExternal: (url: string) => Promise<void> | void;
}

const JETBRAINS_TEST_MESSAGE_MS = 4000;
const PORT_ERROR = 'Enter a port number from 1 to 65535.';
const DISCONNECT_FAILED = 'Disconnect failed';

const success = (text: string): Message => ({ type: 'success', text });
const failure = (text: string): Message => ({ type: 'error', text });
const info = (text: string): Message => ({ type: 'info', text });

/** A port field's number, or null when it is not a port. */
export function parsePort(text: string): number | null {
  const trimmed = text.trim();
  if (!/^\d{1,5}$/.test(trimmed)) return null;
  const port = Number(trimmed);
  return port >= 1 && port <= 65535 ? port : null;
}

/** What came of a request: an acknowledgement (with or without success), or a failure's text. */
type Outcome<A> = { answered: true; ack: A } | { answered: false; error: string };

function succeeded<A extends { success?: boolean }>(out: Outcome<A>): out is { answered: true; ack: A } {
  return out.answered && out.ack?.success === true;
}

/** The backend's own text, else the fallback; a failed request's text as it stands. */
function reason(out: Outcome<{ error?: string }>, fallback: string): string {
  return out.answered ? out.ack?.error || fallback : out.error;
}

/** A disconnect failed when the request did or the backend said no. */
function refused(out: Outcome<{ success?: boolean }>): boolean {
  return !out.answered || out.ack?.success === false;
}

/** A status record with nothing in it beyond `success`. */
function isEmptyRecord(record: unknown): boolean {
  if (!record || typeof record !== 'object') return true;
  return Object.keys(record).every((k) => k === 'success' || k === 'error');
}

function count(list: unknown): number {
  return Array.isArray(list) ? list.length : 0;
}

function textOrNull(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}

type AuthRecord = TwitchAuthStatus & NamedAuthStatus & SpotifyAuthStatus & YouTubeAuthStatus & EveAuthStatus & GitHubAuthStatus;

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

// The status queries sent at opening, and the push whose record each answers with.
const STATUS_QUERIES: Readonly<Record<StatusQueryName | 'git:status' | 'lore:status', keyof ConnectionPushEvents | 'git' | 'lore'>> = {
  'twitch:status': 'twitch:auth-status',
  'kick:status': 'kick:auth-status',
  'trovo:status': 'trovo:auth-status',
  'spotify:status': 'spotify:auth-status',
  'youtube:status': 'youtube:auth-status',
  'reddit:status': 'reddit:auth-status',
  'discord:status': 'discord:status',
  'discordVoice:status': 'discordVoice:status',
  'bluesky:status': 'bluesky:status',
  'govee:status': 'govee:status',
  'hue:status': 'hue:status',
  'voicemeeter:status': 'voicemeeter:status',
  'github:status': 'github:auth-status',
  'jetbrains:status': 'jetbrains:status',
  'vscode:status': 'vscode:status',
  'git:status': 'git',
  'lore:status': 'lore',
};

type StatusQuery = keyof typeof STATUS_QUERIES;

export class ConnectionsModel extends StoreBase {
  private view: ConnectionsView;
  private failures: Partial<Record<ReconnectKey, true>> = {};
  private opened = false;
  // Every opening is a session of its own: answers of an earlier one change nothing.
  private session = 0;
  private reconnectStarted = false;
  private readonly connects: Record<ReconnectKey, number> = { obs: 0, streamerbot: 0, voicemeeter: 0 };
  private readonly timers = new Set<ReturnType<typeof setTimeout>>();
  private readonly pushHandlers: { [E in keyof ConnectionPushEvents]: PushHandler<ConnectionPushEvents[E]> };

  constructor(private readonly deps: ConnectionsDeps) {
    super();
    this.view = initialView(deps.settings.getSettings());
    this.pushHandlers = {
      'twitch:auth-status': (r) => this.applyAuth('twitch', r, false),
      'kick:auth-status': (r) => this.applyAuth('kick', r, false),
      'trovo:auth-status': (r) => this.applyAuth('trovo', r, false),
      'reddit:auth-status': (r) => this.applyAuth('reddit', r, false),
      'spotify:auth-status': (r) => this.applyAuth('spotify', r, false),
      'youtube:auth-status': (r) => this.applyAuth('youtube', r, false),
      'eve:auth-status': (r) => this.applyAuth('eve', r, false),
      'github:auth-status': (r) => this.applyGitHub(r, false),
      'discord:status': (r) => this.applyDiscord(r, false),
      'discordVoice:status': (r) => this.applyDiscordVoice(r, false),
      'bluesky:status': (r) => this.applyBluesky(r, false),
      'govee:status': (r) => this.applyGovee(r, false),
      'hue:status': (r) => this.applyHue(r, false),
      'voicemeeter:status': (r) => this.applyVoiceMeeter(r, false),
      'jetbrains:status': (r) => this.applyJetBrains(r, false),
      'vscode:status': (r) => this.applyVSCode(r, false),
    };
  }

  // ---- what the tab reads ----

  getView(): ConnectionsView {
    return this.view;
  }

  /** The integrations whose automatic reconnection gave up, in the order OBS, Streamer.bot, VoiceMeeter. */
  getAutoConnectFailures(): ReconnectKey[] {
    return (['obs', 'streamerbot', 'voicemeeter'] as const).filter((k) => this.failures[k]);
  }

  /** Twitch's account follows the settings record. */
  twitchAccount(s: SettingsRecord = this.deps.settings.getSettings()) {
    return {
      authenticated: s.twitchAuthenticated,
      userLogin: s.twitchUserLogin,
      userDisplayName: s.twitchUserDisplayName,
      profileImageUrl: s.twitchProfileImageUrl,
    };
  }

  rowStatus(key: IntegrationKey, s: SettingsRecord = this.deps.settings.getSettings()): RowStatus {
    const cli = key === 'git' || key === 'lore' ? this.view[key].available : undefined;
    return resolveRowStatus(key, { storeState: this.deps.integrations.getState(key), ...rowFlags(key, this.view, s), cliAvailable: cli });
  }

  isOpen(): boolean {
    return this.opened;
  }

  // ---- opening and closing ----

  /** Subscribes to the status pushes and asks for every status; again after a close. */
  open(): void {
    if (this.opened) return;
    this.opened = true;
    this.session += 1;
    this.reconnectStarted = false;
    this.failures = {};
    this.view = initialView(this.deps.settings.getSettings());
    for (const [event, handler] of Object.entries(this.pushHandlers)) {
      this.deps.channel.on(event as keyof PushEvents, handler as PushHandler<PushEvents[keyof PushEvents]>);
    }
    for (const query of Object.keys(STATUS_QUERIES) as StatusQuery[]) void this.queryStatus(query);
    this.fillInPasswords();
    this.emit('change');
  }

  /** Ends the subscriptions and timers; answers still on their way change nothing. */
  close(): void {
    if (!this.opened) return;
    this.opened = false;
    this.session += 1;
    for (const [event, handler] of Object.entries(this.pushHandlers)) {
      this.deps.channel.off(event as keyof PushEvents, handler as PushHandler<PushEvents[keyof PushEvents]>);
    }
    for (const timer of this.timers) clearTimeout(timer);
    this.timers.clear();
  }

  /** Follows the link: the first "connected" of an opening starts the automatic reconnection. */
  linkStatus(status: string): void {
    if (status !== 'connected' || !this.opened || this.reconnectStarted) return;
    this.reconnectStarted = true;
    const s = this.deps.settings.getSettings();
    if (s.obsConnected) void this.reconnect('obs');
    if (s.sbConnected) void this.reconnect('streamerbot');
    if (s.voicemeeterConnected) void this.reconnect('voicemeeter');
  }

  // The passwords come from the credential store, which may answer after the screen opened.
  private fillInPasswords(): void {
    const live = this.liveCheck();
    void this.deps.settings.credentialsReady().then(() => {
      if (!live()) return;
      const s = this.deps.settings.getSettings();
      if (this.view.obs.password === '' && s.obsPassword) this.patch('obs', { password: s.obsPassword });
      if (this.view.jetbrains.password === '' && s.jetbrainsPassword) this.patch('jetbrains', { password: s.jetbrainsPassword });
    });
  }

  // ---- fields ----

  setField<K extends RowKey, F extends keyof ConnectionsView[K]>(key: K, field: F, value: ConnectionsView[K][F]): void {
    this.patch(key, { [field]: value } as unknown as Partial<ConnectionsView[K]>);
  }

  // ---- browser authorisation (Twitch, Kick, Trovo, Spotify, YouTube, Reddit, EVE Online) ----

  async connectAuth(service: BrowserAuthService): Promise<void> {
    if (this.view[service].pending) return;
    this.patch(service, { pending: true, message: info(service === 'eve' ? 'Opening EVE login...' : 'Opening browser...') });
    const out = await this.ask(`${service}:initiate-auth`, {});
    if (!out) return;
    const authUrl = succeeded(out) ? out.ack.authUrl : undefined;
    if (!authUrl) {
      this.patch(service, { pending: false, message: failure(reason(out, 'Failed to start authorization')) });
      return;
    }
    const live = this.liveCheck();
    try {
      await this.deps.openExternal(authUrl);
    } catch (err) {
      if (live()) this.patch(service, { pending: false, message: failure(errorText(err, 'Could not open the browser')) });
      return;
    }
    // Waits for the service's push ("<service>:auth-status").
    if (live()) this.patch(service, { message: info('Complete authorization in your browser...') });
  }

  async disconnectAuth(service: BrowserAuthService | 'github'): Promise<void> {
    if (!(await this.disconnectRow(service, `${service}:disconnect`, {}))) return;
    const settings = this.deps.settings;
    const signedOut = { authenticated: false };
    if (service === 'twitch') settings.updateTwitchStatus(signedOut);
    if (service === 'kick') settings.updateKickStatus(signedOut);
    if (service === 'trovo') settings.updateTrovoStatus(signedOut);
    if (service === 'reddit') settings.updateRedditStatus(signedOut);
    if (service === 'spotify') settings.updateSpotifyStatus({ ...signedOut, clientIdSet: this.view.spotify.clientIdSet });
    if (service === 'youtube') settings.updateYouTubeStatus(signedOut);
    const reset = initialView(settings.getSettings());
    const account = service === 'twitch' ? {} : { account: { ...reset[service].account, authenticated: false } };
    this.patch(service, { ...account, pending: false, disconnecting: false, message: null } as never);
  }

  private applyAuth(service: BrowserAuthService, record: AuthRecord | undefined, fromQuery: boolean): void {
    if (!record || typeof record !== 'object') return;
    const on = record.authenticated === true;
    const settings = this.deps.settings;
    if (service === 'twitch') settings.updateTwitchStatus(record);
    if (service === 'kick') settings.updateKickStatus(record);
    if (service === 'trovo') settings.updateTrovoStatus(record);
    if (service === 'reddit') settings.updateRedditStatus(record);
    if (service === 'spotify') settings.updateSpotifyStatus(record);
    if (service === 'youtube') settings.updateYouTubeStatus(record);
    if (service === 'eve') settings.updateSetting('eveCharacterName', textOrNull(record.characterName));

    const changes: Record<string, unknown> = {};
    if (service === 'kick' || service === 'trovo' || service === 'reddit') {
      changes.account = on
        ? { authenticated: true, username: textOrNull(record.username), profilePic: textOrNull(record.profilePic) }
        : notSignedIn();
    } else if (service === 'spotify') {
      changes.account = {
        authenticated: on,
        displayName: on ? textOrNull(record.displayName) : null,
        profilePic: on ? textOrNull(record.profilePic) : null,
      };
      changes.clientIdSet = record.clientIdSet === true;
    } else if (service === 'youtube') {
      changes.account = {
        authenticated: on,
        channelName: on ? textOrNull(record.channelName) : null,
        channelId: on ? textOrNull(record.channelId) : null,
        profilePic: on ? textOrNull(record.profilePic) : null,
      };
    } else if (service === 'eve') {
      changes.account = {
        authenticated: on,
        characterName: textOrNull(record.characterName),
        portraitUrl: textOrNull(record.portraitUrl),
        corporationName: textOrNull(record.corporationName),
        allianceName: textOrNull(record.allianceName),
      };
    }
    if (!fromQuery) {
      if (on) changes.message = success(signedInText(service, record));
      else if (record.error) changes.message = failure(record.error);
      changes.pending = false;
    }
    this.patch(service, changes as never);
  }

  // ---- Spotify's Client ID ----

  async saveSpotifyClientId(): Promise<void> {
    const row = this.view.spotify;
    if (row.clientIdSaving) return;
    const clientId = row.clientIdInput.trim();
    if (!isSpotifyClientId(clientId)) {
      this.patch('spotify', { clientIdMessage: failure('Client ID must be exactly 32 lowercase hex characters.') });
      return;
    }
    this.patch('spotify', { clientIdSaving: true, clientIdMessage: null });
    const out = await this.ask('spotify:set-client-id', { clientId });
    if (!out) return;
    if (succeeded(out)) {
      this.patch('spotify', {
        clientIdSaving: false,
        clientIdSet: out.ack.status?.clientIdSet ?? true,
        clientIdMessage: success('Client ID saved — now click Connect.'),
        clientIdInput: '',
      });
    } else {
      this.patch('spotify', { clientIdSaving: false, clientIdMessage: failure(reason(out, 'Failed to save Client ID.')) });
    }
  }

  // ---- OBS Studio and Streamer.bot ----

  async connectObs(): Promise<void> {
    const row = this.view.obs;
    if (row.pending) return;
    const port = parsePort(row.port);
    if (port === null) {
      this.patch('obs', { message: failure(PORT_ERROR) });
      return;
    }
    this.patch('obs', { pending: true, message: null });
    const settings = this.deps.settings;
    settings.updateSetting('obsHost', row.host);
    settings.updateSetting('obsPort', port);
    settings.updateSetting('obsPassword', row.password);
    const out = await this.ask('obs:connect', { host: row.host, port, password: row.password });
    if (!out) return;
    if (succeeded(out)) {
      this.obsConnected(out.ack);
      this.connects.obs += 1;
      const { scenes, profiles, transitions } = out.ack;
      this.patch('obs', { pending: false, message: success(obsConnectedText(count(scenes), count(profiles), count(transitions))) });
      return;
    }
    if (out.answered) settings.updateOBSStatus({ connected: false });
    this.patch('obs', { pending: false, message: failure(reason(out, 'Connection failed')) });
  }

  async disconnectObs(): Promise<void> {
    if (!(await this.disconnectRow('obs', 'obs:disconnect', {}))) return;
    this.deps.settings.updateOBSStatus({ connected: false });
    this.deps.settings.updateOBSData([], [], {}, [], []);
    this.patch('obs', { disconnecting: false, message: null });
  }

  async connectStreamerBot(): Promise<void> {
    const row = this.view.streamerbot;
    if (row.pending) return;
    const port = parsePort(row.port);
    if (port === null) {
      this.patch('streamerbot', { message: failure(PORT_ERROR) });
      return;
    }
    this.patch('streamerbot', { pending: true, message: null });
    this.deps.settings.updateSetting('sbHost', row.host);
    this.deps.settings.updateSetting('sbPort', port);
    const out = await this.ask('streamerbot:connect', { host: row.host, port });
    if (!out) return;
    if (succeeded(out)) {
      this.streamerBotConnected(out.ack);
      this.connects.streamerbot += 1;
      this.patch('streamerbot', { pending: false, message: success(streamerBotConnectedText(count(out.ack.actions))) });
      return;
    }
    if (out.answered) this.deps.settings.updateStreamerBotStatus({ connected: false });
    this.patch('streamerbot', { pending: false, message: failure(reason(out, 'Connection failed')) });
  }

  async disconnectStreamerBot(): Promise<void> {
    if (!(await this.disconnectRow('streamerbot', 'streamerbot:disconnect', {}))) return;
    this.deps.settings.updateStreamerBotStatus({ connected: false });
    this.deps.settings.updateStreamerBotData([]);
    this.patch('streamerbot', { disconnecting: false, message: null });
  }

  private obsConnected(ack: RequestAck<'obs:connect'>): void {
    this.deps.settings.updateOBSData(ack.scenes ?? [], ack.inputs ?? [], ack.sceneSources ?? {}, ack.profiles ?? [], ack.transitions ?? []);
    this.deps.settings.updateOBSStatus({ connected: true });
  }

  private streamerBotConnected(ack: RequestAck<'streamerbot:connect'>): void {
    this.deps.settings.updateStreamerBotData(ack.actions ?? []);
    this.deps.settings.updateStreamerBotStatus({ connected: true });
  }

  // ---- VoiceMeeter ----

  async connectVoiceMeeter(): Promise<void> {
    if (this.view.voicemeeter.pending) return;
    this.patch('voicemeeter', { pending: true, message: null });
    const out = await this.ask('integration:connect', { key: 'voicemeeter' });
    if (!out) return;
    if (succeeded(out)) {
      const version = textOrNull(out.ack.version);
      this.deps.settings.updateVoiceMeeterStatus({ connected: true, version });
      this.connects.voicemeeter += 1;
      this.patch('voicemeeter', { pending: false, connected: true, version, message: success(voiceMeeterConnectedText(version)) });
      return;
    }
    this.patch('voicemeeter', { pending: false, message: failure(reason(out, 'Connection failed. Is VoiceMeeter running?')) });
  }

  async disconnectVoiceMeeter(): Promise<void> {
    if (!(await this.disconnectRow('voicemeeter', 'integration:disconnect', { key: 'voicemeeter' }))) return;
    this.deps.settings.updateVoiceMeeterStatus({ connected: false });
    this.patch('voicemeeter', { disconnecting: false, connected: false, version: null, message: null });
  }

  private applyVoiceMeeter(record: ConnectionPushEvents['voicemeeter:status'] | undefined, fromQuery: boolean): void {
    if (!record || typeof record !== 'object') return;
    this.deps.settings.updateVoiceMeeterStatus(record);
    const on = record.connected === true;
    const version = on ? textOrNull(record.version) : null;
    const changes: Partial<ConnectionsView['voicemeeter']> = { connected: on, version };
    if (!fromQuery) {
      if (on) changes.message = success(voiceMeeterConnectedText(version));
      else if (record.error) changes.message = failure(record.error);
      changes.pending = false;
    }
    this.patch('voicemeeter', changes);
  }

  // ---- Discord: webhook and voice control ----

  async saveDiscordWebhook(): Promise<void> {
    const row = this.view.discord;
    const webhookUrl = row.input.trim();
    if (!webhookUrl || row.saving) return;
    this.patch('discord', { saving: true, message: null });
    const out = await this.ask('discord:set-webhook', { webhookUrl });
    if (!out) return;
    // Saving stays on until "discord:status" reports the webhook.
    if (succeeded(out)) this.patch('discord', { message: success('Webhook saved.'), input: '' });
    else this.patch('discord', { saving: false, message: failure(reason(out, 'Failed to save webhook')) });
  }

  async testDiscordWebhook(): Promise<void> {
    if (this.view.discord.testing) return;
    this.patch('discord', { testing: true, message: null });
    const out = await this.ask('discord:test', {});
    if (!out) return;
    const message = succeeded(out) ? success('Test message sent!') : failure(reason(out, 'Test failed'));
    this.patch('discord', { testing: false, message });
  }

  async disconnectDiscordWebhook(): Promise<void> {
    if (!(await this.disconnectRow('discord', 'discord:disconnect', {}))) return;
    this.deps.settings.updateDiscordStatus({ connected: false });
    this.patch('discord', { disconnecting: false, connected: false, webhookUrl: null, message: null });
  }

  private applyDiscord(record: ConnectionPushEvents['discord:status'] | undefined, fromQuery: boolean): void {
    if (!record || typeof record !== 'object') return;
    this.deps.settings.updateDiscordStatus(record);
    const on = record.connected === true;
    const changes: Partial<ConnectionsView['discord']> = { connected: on, webhookUrl: on ? textOrNull(record.webhookUrl) : null };
    if (!fromQuery) Object.assign(changes, { saving: false, testing: false });
    this.patch('discord', changes);
  }

  async connectDiscordVoice(): Promise<void> {
    if (this.view.discord.voiceConnecting) return;
    this.patch('discord', { voiceConnecting: true, voiceMessage: null });
    const live = this.liveCheck();
    const ack = await this.deps.integrations.connect('discordVoice', undefined);
    if (!live()) return;
    if (ack?.success === true) {
      this.patch('discord', { voiceConnecting: false, voiceConnected: true, voiceMessage: success('Connected to Discord') });
    } else {
      const text = ack?.error || 'Connection failed. Is the Discord desktop app running?';
      this.patch('discord', { voiceConnecting: false, voiceMessage: failure(text) });
    }
  }

  async disconnectDiscordVoice(): Promise<void> {
    if (this.view.discord.voiceDisconnecting) return;
    this.patch('discord', { voiceDisconnecting: true });
    const live = this.liveCheck();
    const ack = await this.deps.integrations.disconnect('discordVoice');
    if (!live()) return;
    if (ack?.success === false) {
      this.patch('discord', { voiceDisconnecting: false, voiceMessage: failure(ack.error || DISCONNECT_FAILED) });
      return;
    }
    this.patch('discord', { voiceDisconnecting: false, voiceConnected: false, voiceMessage: null });
  }

  private applyDiscordVoice(record: ConnectionPushEvents['discordVoice:status'] | undefined, fromQuery: boolean): void {
    if (!record || typeof record !== 'object') return;
    const changes: Partial<ConnectionsView['discord']> = { voiceConnected: record.connected === true };
    if (!fromQuery) changes.voiceConnecting = false;
    this.patch('discord', changes);
  }

  // ---- Bluesky ----

  async connectBluesky(): Promise<void> {
    const row = this.view.bluesky;
    const identifier = row.handleInput.trim();
    const appPassword = row.passwordInput.trim();
    if (!identifier || !appPassword || row.pending) return;
    this.patch('bluesky', { pending: true, message: null });
    const out = await this.ask('bluesky:connect', { identifier, appPassword });
    if (!out || succeeded(out)) return; // the outcome arrives as "bluesky:status"
    this.patch('bluesky', { pending: false, message: failure(reason(out, 'Connection failed')) });
  }

  async disconnectBluesky(): Promise<void> {
    if (!(await this.disconnectRow('bluesky', 'bluesky:disconnect', {}))) return;
    this.deps.settings.updateBlueskyStatus({ connected: false });
    this.patch('bluesky', { disconnecting: false, connected: false, handle: null, message: null });
  }

  private applyBluesky(record: ConnectionPushEvents['bluesky:status'] | undefined, fromQuery: boolean): void {
    if (!record || typeof record !== 'object') return;
    this.deps.settings.updateBlueskyStatus(record);
    const on = record.connected === true;
    const handle = on ? textOrNull(record.handle) : null;
    const changes: Partial<ConnectionsView['bluesky']> = { connected: on, handle };
    if (!fromQuery) {
      if (on) changes.message = success(`Connected as @${handle ?? ''}`);
      else if (record.error) changes.message = failure(record.error);
      changes.pending = false;
    }
    this.patch('bluesky', changes);
  }

  // ---- Govee ----

  async saveGoveeKey(): Promise<void> {
    const row = this.view.govee;
    const apiKey = row.keyInput.trim();
    if (!apiKey || row.pending) return;
    this.patch('govee', { pending: true, message: null });
    const out = await this.ask('govee:set-api-key', { apiKey });
    if (!out) return;
    // Busy until "govee:status" tells how it went.
    if (succeeded(out)) this.patch('govee', { keyInput: '' });
    else this.patch('govee', { pending: false, message: failure(reason(out, 'Failed to save API key')) });
  }

  async disconnectGovee(): Promise<void> {
    if (!(await this.disconnectRow('govee', 'govee:disconnect', {}))) return;
    this.deps.settings.updateGoveeStatus({ connected: false });
    this.patch('govee', { disconnecting: false, connected: false, devices: [], message: null });
  }

  private applyGovee(record: ConnectionPushEvents['govee:status'] | undefined, fromQuery: boolean): void {
    if (!record || typeof record !== 'object') return;
    this.deps.settings.updateGoveeStatus(record);
    const on = record.connected === true;
    const devices = on && Array.isArray(record.devices) ? record.devices : [];
    const changes: Partial<ConnectionsView['govee']> = { connected: on, devices };
    if (!fromQuery) {
      changes.pending = false;
      if (on) changes.message = success(goveeConnectedText(devices.length));
      else if (record.error) changes.message = failure(record.error);
    }
    this.patch('govee', changes);
  }

  // ---- Philips Hue ----

  async discoverHue(): Promise<void> {
    if (this.view.hue.searching) return;
    this.patch('hue', { searching: true, message: null });
    const out = await this.ask('hue:discover', {});
    if (!out) return;
    const bridges = succeeded(out) && Array.isArray(out.ack.bridges) ? out.ack.bridges : [];
    if (bridges.length > 0) {
      this.patch('hue', { searching: false, bridges, message: success(hueFoundText(bridges.length)) });
    } else {
      const text = reason(out, 'No bridges found. Ensure your Hue bridge is on the same network.');
      this.patch('hue', { searching: false, bridges: [], message: failure(text) });
    }
  }

  async pairHue(bridgeIp: string): Promise<void> {
    if (this.view.hue.pairingBridge !== null) return;
    this.patch('hue', { pairingBridge: bridgeIp, message: info('Press the button on your Hue bridge, then wait...') });
    const out = await this.ask('hue:create-user', { bridgeIp });
    if (!out || succeeded(out)) return; // the outcome arrives as "hue:status"
    this.patch('hue', { pairingBridge: null, message: failure(reason(out, 'Connection failed. Did you press the bridge button?')) });
  }

  async disconnectHue(): Promise<void> {
    if (!(await this.disconnectRow('hue', 'hue:disconnect', {}))) return;
    this.deps.settings.updateHueStatus({ connected: false });
    this.patch('hue', {
      disconnecting: false,
      connected: false,
      bridgeIp: null,
      lightCount: 0,
      groupCount: 0,
      bridges: [],
      message: null,
    });
  }

  private applyHue(record: ConnectionPushEvents['hue:status'] | undefined, fromQuery: boolean): void {
    if (!record || typeof record !== 'object') return;
    this.deps.settings.updateHueStatus(record);
    const on = record.connected === true;
    const bridgeIp = on ? textOrNull(record.bridgeIp) : null;
    const lightCount = typeof record.lightCount === 'number' ? record.lightCount : 0;
    const groupCount = typeof record.groupCount === 'number' ? record.groupCount : 0;
    const changes: Partial<ConnectionsView['hue']> = { connected: on, bridgeIp, lightCount, groupCount };
    if (!fromQuery) {
      changes.pairingBridge = null;
      if (on) changes.message = success(hueConnectedText(bridgeIp, lightCount, groupCount));
      else if (record.error) changes.message = failure(record.error);
    }
    this.patch('hue', changes);
  }

  // ---- GitHub ----

  async saveGitHubToken(): Promise<void> {
    const row = this.view.github;
    const token = row.tokenInput.trim();
    if (!token || row.pending) return;
    this.patch('github', { pending: true, message: null });
    const out = await this.ask('github:set-token', { token });
    if (!out) return;
    if (succeeded(out)) {
      const status = out.ack.status ?? {};
      const account = {
        authenticated: status.authenticated === true,
        username: textOrNull(status.username),
        avatarUrl: textOrNull(status.avatarUrl),
      };
      this.patch('github', { pending: false, account, tokenInput: '', message: success(`Connected as ${account.username ?? ''}`) });
    } else {
      this.patch('github', { pending: false, message: failure(reason(out, 'Failed to save token.')) });
    }
  }

  private applyGitHub(record: GitHubAuthStatus | undefined, fromQuery: boolean): void {
    if (!record || typeof record !== 'object') return;
    const account = {
      authenticated: record.authenticated === true,
      username: textOrNull(record.username),
      avatarUrl: textOrNull(record.avatarUrl),
    };
    const changes: Partial<ConnectionsView['github']> = { account };
    if (!fromQuery) {
      if (account.authenticated) changes.message = success(signedInText('github', record));
      else if (record.error) changes.message = failure(record.error);
      changes.pending = false;
    }
    this.patch('github', changes);
  }

  // ---- JetBrains IDE ----

  async connectJetBrains(): Promise<void> {
    const row = this.view.jetbrains;
    if (row.pending) return;
    const portText = row.port.trim();
    const port = portText === '' ? null : parsePort(portText);
    if (portText !== '' && port === null) {
      this.patch('jetbrains', { message: failure(PORT_ERROR) });
      return;
    }
    this.patch('jetbrains', { pending: true, message: null });
    const settings = this.deps.settings;
    settings.updateSetting('jetbrainsHost', row.host);
    settings.updateSetting('jetbrainsPort', port ?? '');
    settings.updateSetting('jetbrainsPassword', row.password);
    const payload: RequestPayload<'jetbrains:connect'> = { port };
    if (row.host !== '') payload.host = row.host;
    if (row.password !== '') payload.password = row.password;
    const out = await this.ask('jetbrains:connect', payload);
    if (!out) return;
    if (succeeded(out)) {
      const ides = Array.isArray(out.ack.ides) ? out.ack.ides : [];
      const mode = out.ack.mode ?? 'auto';
      this.patch('jetbrains', { pending: false, connected: true, ides, mode, message: success(jetBrainsConnectedText(mode, ides)) });
      return;
    }
    const changes: Partial<ConnectionsView['jetbrains']> = { pending: false, message: failure(reason(out, 'Connection failed')) };
    if (out.answered) changes.connected = false;
    this.patch('jetbrains', changes);
  }

  async testJetBrains(): Promise<void> {
    if (this.view.jetbrains.testing) return;
    this.patch('jetbrains', { testing: true, testMessage: null });
    const out = await this.ask('jetbrains:test', {});
    if (!out) return;
    const testMessage = succeeded(out)
      ? success('Sent — check your IDE (Action Browser should open)')
      : failure(reason(out, 'Test failed — is an IDE running with the companion plugin installed?'));
    this.patch('jetbrains', { testing: false, testMessage });
    this.later(JETBRAINS_TEST_MESSAGE_MS, () => this.patch('jetbrains', { testMessage: null }));
  }

  async disconnectJetBrains(): Promise<void> {
    if (!(await this.disconnectRow('jetbrains', 'jetbrains:disconnect', {}))) return;
    this.patch('jetbrains', { disconnecting: false, connected: false, ides: [], message: null });
  }

  private applyJetBrains(record: ConnectionPushEvents['jetbrains:status'] | undefined, fromQuery: boolean): void {
    if (isEmptyRecord(record) || !record) return;
    const changes: Partial<ConnectionsView['jetbrains']> = {
      connected: record.connected === true,
      ides: Array.isArray(record.ides) ? record.ides : [],
      mode: record.mode ?? 'auto',
    };
    if (!fromQuery) changes.pending = false;
    this.patch('jetbrains', changes);
  }

  // ---- VS Code ----

  async connectVSCode(): Promise<void> {
    const row = this.view.vscode;
    if (row.pending) return;
    const port = parsePort(row.port);
    if (port === null) {
      this.patch('vscode', { message: failure(PORT_ERROR) });
      return;
    }
    this.patch('vscode', { pending: true, message: null });
    this.deps.settings.updateSetting('vscodePort', port);
    const out = await this.ask('vscode:connect', { port });
    if (!out) return;
    if (succeeded(out)) {
      this.patch('vscode', { pending: false, listening: true, message: success(vsCodeListeningText(out.ack.port ?? port)) });
      return;
    }
    const changes: Partial<ConnectionsView['vscode']> = {
      pending: false,
      message: failure(reason(out, 'Failed to start the VS Code bridge server')),
    };
    if (out.answered) changes.listening = false;
    this.patch('vscode', changes);
  }

  async disconnectVSCode(): Promise<void> {
    if (!(await this.disconnectRow('vscode', 'vscode:disconnect', {}))) return;
    this.patch('vscode', { disconnecting: false, listening: false, windowCount: 0, activeSessionId: null, message: null });
  }

  private applyVSCode(record: ConnectionPushEvents['vscode:status'] | undefined, fromQuery: boolean): void {
    if (isEmptyRecord(record) || !record) return;
    const changes: Partial<ConnectionsView['vscode']> = {
      listening: record.listening === true,
      windowCount: typeof record.windowCount === 'number' ? record.windowCount : 0,
      activeSessionId: textOrNull(record.activeSessionId),
    };
    if (!fromQuery) changes.pending = false;
    this.patch('vscode', changes);
  }

  // ---- status queries at opening ----

  private async queryStatus(query: StatusQuery): Promise<void> {
    const out = await this.ask(query, {});
    // Failures are ignored: the row keeps what the settings said.
    if (!out || !out.answered || isEmptyRecord(out.ack)) return;
    const ack = out.ack as Record<string, unknown>;
    const target = STATUS_QUERIES[query];
    if (target === 'git' || target === 'lore') {
      const repo = ack.activeRepo as { label?: unknown } | null | undefined;
      this.patch(target, { available: ack[`${target}Available`] === true, activeRepo: textOrNull(repo?.label) });
      return;
    }
    this.applyStatus(target, ack);
  }

  private applyStatus(push: keyof ConnectionPushEvents, record: Record<string, unknown>): void {
    switch (push) {
      case 'twitch:auth-status':
      case 'kick:auth-status':
      case 'trovo:auth-status':
      case 'reddit:auth-status':
      case 'spotify:auth-status':
      case 'youtube:auth-status':
      case 'eve:auth-status':
        return this.applyAuth(push.split(':')[0] as BrowserAuthService, record as AuthRecord, true);
      case 'github:auth-status':
        return this.applyGitHub(record, true);
      case 'discord:status':
        return this.applyDiscord(record, true);
      case 'discordVoice:status':
        return this.applyDiscordVoice(record, true);
      case 'bluesky:status':
        return this.applyBluesky(record, true);
      case 'govee:status':
        return this.applyGovee(record as ConnectionPushEvents['govee:status'], true);
      case 'hue:status':
        return this.applyHue(record, true);
      case 'voicemeeter:status':
        return this.applyVoiceMeeter(record, true);
      case 'jetbrains:status':
        return this.applyJetBrains(record as ConnectionPushEvents['jetbrains:status'], true);
      case 'vscode:status':
        return this.applyVSCode(record, true);
    }
  }

  // ---- automatic reconnection ----

  private async reconnect(key: ReconnectKey): Promise<void> {
    const live = this.liveCheck();
    const manualBefore = this.connects[key];
    const { channel, settings } = this.deps;
    const outcome =
      key === 'obs'
        ? await connectWithRetry(
            () => {
              const { host, port, password } = this.view.obs;
              return channel.sendCommand('obs:connect', { host, port: Number(port), password });
            },
            (ack) => this.obsConnected(ack),
            { cancelled: () => !live() },
          )
        : key === 'streamerbot'
          ? await connectWithRetry(
              () => channel.sendCommand('streamerbot:connect', { host: this.view.streamerbot.host, port: Number(this.view.streamerbot.port) }),
              (ack) => this.streamerBotConnected(ack),
              { cancelled: () => !live() },
            )
          : await connectWithRetry(
              () => channel.sendCommand('integration:connect', { key: 'voicemeeter' }),
              (ack) => {
                const version = textOrNull(ack.version);
                settings.updateVoiceMeeterStatus({ connected: true, version });
                this.patch('voicemeeter', { connected: true, version });
              },
              { cancelled: () => !live() },
            );
    if (outcome !== 'gave-up' || !live()) return;
    // A manual connect that worked meanwhile has the last word.
    if (this.connects[key] !== manualBefore) return;
    this.failures = { ...this.failures, [key]: true };
    // It is not connected: the row must not go on saying so beside the failure.
    if (key === 'obs') settings.updateOBSStatus({ connected: false });
    if (key === 'streamerbot') settings.updateStreamerBotStatus({ connected: false });
    if (key === 'voicemeeter') {
      settings.updateVoiceMeeterStatus({ connected: false });
      this.patch('voicemeeter', { connected: false, version: null });
    }
    this.emit('change');
  }

  /** "Retry" of a failed automatic reconnection: the manual connect, with its messages. */
  retry(key: ReconnectKey): Promise<void> {
    const { [key]: _dropped, ...rest } = this.failures;
    this.failures = rest;
    this.emit('change');
    if (key === 'obs') return this.connectObs();
    if (key === 'streamerbot') return this.connectStreamerBot();
    return this.connectVoiceMeeter();
  }

  // ---- plumbing ----

  private patch<K extends RowKey>(key: K, changes: Partial<ConnectionsView[K]>): void {
    this.view = { ...this.view, [key]: { ...this.view[key], ...changes } };
    this.emit('change');
  }

  /** True while the opening that asked is still the current one. */
  private liveCheck(): () => boolean {
    const session = this.session;
    return () => this.opened && this.session === session;
  }

  private later(ms: number, run: () => void): void {
    const live = this.liveCheck();
    const timer = setTimeout(() => {
      this.timers.delete(timer);
      if (live()) run();
    }, ms);
    this.timers.add(timer);
  }

  /** Runs a disconnect request; on a refusal shows it and keeps the row as it was. */
  private async disconnectRow<E extends RequestName>(key: RowKey & IntegrationKey, event: E, payload: RequestPayload<E>): Promise<boolean> {
    const row = this.view[key] as { disconnecting?: boolean };
    if (row.disconnecting) return false;
    this.patch(key, { disconnecting: true } as never);
    const out = await this.ask(event, payload);
    if (!out) return false;
    if (refused(out as Outcome<{ success?: boolean }>)) {
      this.patch(key, { disconnecting: false, message: failure(reason(out as Outcome<{ error?: string }>, DISCONNECT_FAILED)) } as never);
      return false;
    }
    return true;
  }

  /** A request of this opening; null once the screen closed or opened again. */
  private async ask<E extends RequestName>(event: E, payload: RequestPayload<E>): Promise<Outcome<RequestAck<E>> | null> {
    const live = this.liveCheck();
    let out: Outcome<RequestAck<E>>;
    try {
      const ack = await this.deps.channel.sendCommand(event, ...([payload] as RequestArgs<RequestEvents, E>));
      out = { answered: true, ack: (ack ?? {}) as RequestAck<E> };
    } catch (err) {
      // An acknowledgement with an error text is still the backend's answer.
      if (err instanceof CommandError && err.response) out = { answered: true, ack: err.response as RequestAck<E> };
      else out = { answered: false, error: errorText(err, 'The request failed') };
    }
    return live() ? out : null;
  }
}

export type { CommandAck };
