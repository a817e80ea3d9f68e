import type { CommandAck } from '../../../protocol';
import type { AnyIntegration } from '../integrations/descriptor';
import { actionIntegrationKeys, connectedFlags, INTEGRATION_MODULES, type IntegrationStateKey } from '../integrations/registry';
import type { IntegrationStatus } from '../records/IntegrationStatus';
import { defaultChannel, errorText, type BackendChannel } from '../services/backendChannel';
import { IntegrationStateStore, integrationStateStore } from './IntegrationStateStore';
import { StoreBase } from './StoreBase';

/** The integrations whose "connected" flag the settings record shows, and the flag's name there. */
export const CONNECTED_FLAGS = connectedFlags();

export type ConnectedFlagListener = (integration: string, connected: boolean) => void;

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
  /** Where the "connected" flags live; a store of its own when not given. */
  state?: IntegrationStateStore;
  /** The integrations it knows; all of them unless a test gives its own. */
  modules?: readonly AnyIntegration[];
}

/**
 * The state of every integration as the backend reports it. The integrations'
 * "connected" flags follow the reported states; they live with the rest of
 * the integrations' live state, which the settings record reads through here.
 */
export class IntegrationStatusStore extends StoreBase {
  _statuses: Record<string, IntegrationStatus> = {};
  /** The live state of every integration, its "connected" flags among it. */
  readonly state: IntegrationStateStore;
  private readonly channel: BackendChannel;
  private readonly bootPoll: boolean;
  private readonly actionKeys: Readonly<Record<string, string>>;
  private readonly flags: Readonly<Record<string, string>>;
  private started = false;
  private pollTimer: ReturnType<typeof setInterval> | null = null;

  constructor(options: IntegrationStatusStoreOptions = {}) {
    super();
    const modules = options.modules ?? INTEGRATION_MODULES;
    this.channel = options.channel ?? defaultChannel;
    this.bootPoll = options.bootPoll !== false;
    this.state = options.state ?? new IntegrationStateStore(modules);
    this.actionKeys = actionIntegrationKeys(modules);
    this.flags = connectedFlags(modules);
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

  getConnectedFlag(integration: string): boolean {
    const flag = this.flags[integration];
    return flag !== undefined && this.state.get(flag as IntegrationStateKey) === true;
  }

  /** Hears each flag that changed, whoever changed it. */
  onConnectedFlagChange(listener: ConnectedFlagListener): () => void {
    const integrationOf = new Map(Object.entries(this.flags).map(([key, flag]) => [flag, key]));
    return this.state.onStateChange((changed) => {
      for (const key of changed) {
        const integration = integrationOf.get(key);
        if (integration !== undefined) listener(integration, this.state.get(key) === true);
      }
    });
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
      const key = Object.prototype.hasOwnProperty.call(this.actionKeys, type) ? this.actionKeys[type] : undefined;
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
    const values = Object.fromEntries(Object.entries(this.flags).map(([key, flag]) => [flag, this.getState(key) === 'connected']));
    this.state.set(values);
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

export const integrationStatusStore = new IntegrationStatusStore({ state: integrationStateStore });
