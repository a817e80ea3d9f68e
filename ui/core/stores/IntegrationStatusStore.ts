import type { CommandAck, IntegrationKey } from '../../../protocol';
import type { IntegrationStatus } from '../records/IntegrationStatus';
import { defaultChannel, errorText, type BackendChannel } from '../services/backendChannel';
import type { SettingKey } from './settingsSchema';
import { StoreBase } from './StoreBase';

export const ACTION_INTEGRATION_KEYS: Readonly<Record<string, IntegrationKey | null>> = {
  obs_action: 'obs',
  streamerbot_action: 'streamerbot',
  twitch_action: 'twitch',
  kick_action: 'kick',
  trovo_action: 'trovo',
  git_action: 'git',
  lore_action: 'lore',
  github_action: 'github',
  jetbrains_action: 'jetbrains',
  vscode_action: 'vscode',
  spotify_action: 'spotify',
  youtube_action: 'youtube',
  discord_action: 'discord',
  bluesky_action: 'bluesky',
  reddit_action: 'reddit',
  govee_action: 'govee',
  hue_action: 'hue',
  voicemeeter_action: 'voicemeeter',
  eve_action: 'eve',
  webhook: null,
};

/** The integrations whose "connected" flag the settings record shows, and the flag's name there. */
export const CONNECTED_FLAGS = {
  obs: 'obsConnected',
  streamerbot: 'sbConnected',
  kick: 'kickConnected',
  trovo: 'trovoConnected',
  twitch: 'twitchAuthenticated',
  spotify: 'spotifyConnected',
  youtube: 'youtubeConnected',
  discord: 'discordConnected',
  bluesky: 'blueskyConnected',
  reddit: 'redditConnected',
  govee: 'goveeConnected',
  hue: 'hueConnected',
  voicemeeter: 'voicemeeterConnected',
  eve: 'eveConnected',
} as const satisfies Partial<Record<IntegrationKey, SettingKey>>;

export type FlaggedIntegration = keyof typeof CONNECTED_FLAGS;
export type ConnectedFlag = (typeof CONNECTED_FLAGS)[FlaggedIntegration];
export type ConnectedFlagListener = (integration: FlaggedIntegration, connected: boolean) => void;

const FLAGGED = Object.keys(CONNECTED_FLAGS) as FlaggedIntegration[];

export const BOOT_POLL_INTERVAL_MS = 5000;
export const BOOT_POLL_COUNT = 12;

function isPlainObject(v: unknown): v is Record<string, unknown> {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

/** Keeps the status entries of a pushed or fetched map, dropping anything that is not a record. */
function statusMap(raw: Record<string, unknown>): Record<string, IntegrationStatus> {
  const out: Record<string, IntegrationStatus> = {};
  for (const [key, value] of Object.entries(raw)) {
    if (isPlainObject(value)) out[key] = value as IntegrationStatus;
  }
  return out;
}

export interface IntegrationStatusStoreOptions {
  channel?: BackendChannel;
  /** Off in tests that drive the store without the start-up refreshes. */
  bootPoll?: boolean;
}

/**
 * The state of every integration as the backend reports it, and the one home
 * of the integrations' "connected" flags, which follow the reported states and
 * which the settings record reads (and the settings screen sets) through here.
 */
export class IntegrationStatusStore extends StoreBase {
  _statuses: Record<string, IntegrationStatus> = {};
  private readonly channel: BackendChannel;
  private readonly bootPoll: boolean;
  private started = false;
  private pollTimer: ReturnType<typeof setInterval> | null = null;
  private connected: Partial<Record<FlaggedIntegration, boolean>> = {};
  private readonly flagListeners = new Set<ConnectedFlagListener>();

  constructor(options: IntegrationStatusStoreOptions = {}) {
    super();
    this.channel = options.channel ?? defaultChannel;
    this.bootPoll = options.bootPoll !== false;
  }

  /** Subscribes to the status pushes and starts the boot poll; once. */
  start(): void {
    if (this.started) return;
    this.started = true;
    this.channel.on('integration:status', this.onStatus);
    this.channel.on('integration:all-status', this.onAllStatus);
    if (this.bootPoll) this.startBootPoll();
  }

  getStatus(key: string): IntegrationStatus | null {
    return this._statuses[key] ?? null;
  }

  getAllStatuses(): Record<string, IntegrationStatus> {
    return { ...this._statuses };
  }

  getState(key: string): string {
    return this._statuses[key]?.state ?? 'disconnected';
  }

  isConnected(key: string): boolean {
    return this.getState(key) === 'connected';
  }

  getConnectedFlag(integration: FlaggedIntegration): boolean {
    return this.connected[integration] === true;
  }

  /** Sets one "connected" flag; its listeners hear of it only when it changed. */
  setConnectedFlag(integration: FlaggedIntegration, connected: boolean): void {
    if (this.getConnectedFlag(integration) === connected) return;
    this.connected = { ...this.connected, [integration]: connected };
    for (const listener of [...this.flagListeners]) listener(integration, connected);
  }

  onConnectedFlagChange(listener: ConnectedFlagListener): () => void {
    this.flagListeners.add(listener);
    return () => this.flagListeners.delete(listener);
  }

  async refresh(): Promise<void> {
    try {
      const map = await this.channel.sendCommand('integration:get-all-status', {});
      if (!isPlainObject(map)) return;
      this._statuses = statusMap(map);
      this.mirrorFlags();
      this.emit('change');
    } catch (err) {
      console.warn('Failed to fetch integration statuses:', errorText(err, String(err)));
    }
  }

  async connect(key: string, config: unknown): Promise<CommandAck> {
    try {
      return await this.channel.sendCommand('integration:connect', { key, config });
    } catch (err) {
      return { success: false, error: errorText(err, String(err)) };
    }
  }

  async disconnect(key: string): Promise<CommandAck> {
    try {
      return await this.channel.sendCommand('integration:disconnect', { key });
    } catch (err) {
      return { success: false, error: errorText(err, String(err)) };
    }
  }

  getIntegrationsForActions(actionTypes: string[]): IntegrationStatus[] {
    const keys: string[] = [];
    for (const type of actionTypes) {
      const key = ACTION_INTEGRATION_KEYS[type];
      if (key && !keys.includes(key)) keys.push(key);
    }
    return keys.map((k) => this._statuses[k]).filter((s): s is IntegrationStatus => Boolean(s));
  }

  /** Stops the start-up refreshes early (the store's owner going away, tests). */
  stopBootPoll(): void {
    if (this.pollTimer !== null) clearInterval(this.pollTimer);
    this.pollTimer = null;
  }

  private startBootPoll(): void {
    let runs = 0;
    this.pollTimer = setInterval(() => {
      runs += 1;
      if (runs >= BOOT_POLL_COUNT) this.stopBootPoll();
      void this.refresh();
    }, BOOT_POLL_INTERVAL_MS);
  }

  // A "connected" state turns the flag on, any other state turns it off.
  private mirrorFlags(): void {
    for (const key of FLAGGED) {
      const connected = this.getState(key) === 'connected';
      if (connected !== this.getConnectedFlag(key)) this.setConnectedFlag(key, connected);
    }
  }

  private onStatus = (status: IntegrationStatus | undefined): void => {
    if (!status || !status.key) return;
    this._statuses = { ...this._statuses, [status.key]: status };
    this.mirrorFlags();
    this.emit('change');
  };

  private onAllStatus = (map: unknown): void => {
    if (!isPlainObject(map)) return;
    this._statuses = statusMap(map);
    this.mirrorFlags();
    this.emit('change');
  };
}

export const integrationStatusStore = new IntegrationStatusStore();
