import type { IntegrationStatus } from '../records/IntegrationStatus';
import { defaultChannel, errorText, type BackendChannel, type CommandAck } from '../services/backendChannel';
import { settingsStore } from './SettingsStore';
import { StoreBase } from './StoreBase';

/** The part of the settings store that the connected flags go through. */
export interface ConnectedFlagSink {
  getSetting(key: string): unknown;
  updateSetting(key: string, value: unknown): void;
}

export const ACTION_INTEGRATION_KEYS: Readonly<Record<string, string | null>> = {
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

export const CONNECTED_FLAGS: Readonly<Record<string, string>> = {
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
};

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
  settings?: ConnectedFlagSink;
  /** Off in tests that drive the store without the start-up refreshes. */
  bootPoll?: boolean;
}

export class IntegrationStatusStore extends StoreBase {
  _statuses: Record<string, IntegrationStatus> = {};
  private readonly channel: BackendChannel;
  private readonly settings: ConnectedFlagSink;
  private pollTimer: ReturnType<typeof setInterval> | null = null;

  constructor(options: IntegrationStatusStoreOptions = {}) {
    super();
    this.channel = options.channel ?? defaultChannel;
    this.settings = options.settings ?? settingsStore;
    this.channel.on('integration:status', this.onStatus);
    this.channel.on('integration:all-status', this.onAllStatus);
    if (options.bootPoll !== false) this.startBootPoll();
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

  private mirrorFlags(): void {
    for (const [key, flag] of Object.entries(CONNECTED_FLAGS)) {
      const connected = this.getState(key) === 'connected';
      const current = this.settings.getSetting(flag);
      if (connected && current !== true) this.settings.updateSetting(flag, true);
      else if (!connected && current === true) this.settings.updateSetting(flag, false);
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
