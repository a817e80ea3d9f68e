// The session engine behind the Integrations tab, for one opening of the
// settings screen: it subscribes to every integration's status pushes, asks
// for every status at opening, runs the automatic reconnection of those that
// reconnect, and hands each integration's flows a session of this opening.
// What each integration does is its module's (registry.ts lists them); the
// tab reads the view and calls `flows`.
import type { PushEvents, RequestAck, RequestEvents, RequestName, RequestPayload } from '../../../protocol';
import { CommandError, type PushHandler, type RequestArgs } from '../link/BackendLink';
import { errorText, type BackendChannel } from '../services/backendChannel';
import type { IntegrationStateStore } from '../stores/IntegrationStateStore';
import type { IntegrationStatusStore } from '../stores/IntegrationStatusStore';
import type { SettingsRecord, SettingsStore } from '../stores/SettingsStore';
import { StoreBase } from '../stores/StoreBase';
import { connectWithRetry } from './connectWithRetry';
import type { AnyIntegration, RowFlags, StatusEntry } from './descriptor';
import { resolveRowStatus, type RowStatus } from './rowStatus';
import { INTEGRATION_MODULES, type ConnectionFlows, type ConnectionsView, type RowKey } from './registry';
import { DISCONNECT_FAILED, failure, isEmptyRecord, reason, refused, type ConnectionSession, type Outcome } from './session';

export interface ConnectionsDeps {
  channel: BackendChannel;
  settings: SettingsStore;
  integrations: IntegrationStatusStore;
  /** Opens an authorisation page: the system browser inside the shell, a new window elsewhere. */
  openExternal: (url: string) => Promise<void> | void;
  /** The integrations it runs; all of them unless a test gives its own. */
  modules?: readonly AnyIntegration[];
}

type AnyHandler = PushHandler<PushEvents[keyof PushEvents]>;
type Row = Record<string, unknown>;

export class ConnectionsModel extends StoreBase {
  /** What each row's controls call, by integration. */
  readonly flows: ConnectionFlows;
  private view: ConnectionsView;
  private failures: Partial<Record<string, true>> = {};
  private opened = false;
  // Every opening is a session of its own: answers of an earlier one change nothing.
  private session = 0;
  private reconnectStarted = false;
  private readonly connects: Record<string, number> = {};
  private readonly timers = new Set<ReturnType<typeof setTimeout>>();
  private readonly modules: readonly AnyIntegration[];
  private readonly sessions = new Map<string, ConnectionSession<Row, object>>();
  private readonly pushHandlers: [keyof PushEvents, AnyHandler][] = [];
  private readonly queries: [RequestName, AnyIntegration, StatusEntry<Row>][] = [];

  constructor(private readonly deps: ConnectionsDeps) {
    super();
    this.modules = deps.modules ?? INTEGRATION_MODULES;
    const flows: Record<string, unknown> = {};
    for (const m of this.modules) {
      const session = this.sessionOf(m.key);
      this.sessions.set(m.key, session);
      flows[m.key] = m.connection.flows(session);
      for (const entry of m.connection.status as readonly StatusEntry<Row>[]) {
        if (entry.push) {
          const handler: AnyHandler = (record) => {
            if (record && typeof record === 'object') entry.apply(session, record as Row, false);
          };
          this.pushHandlers.push([entry.push as keyof PushEvents, handler]);
        }
        if (entry.query) this.queries.push([entry.query as RequestName, m, entry]);
      }
    }
    this.flows = flows as ConnectionFlows;
    this.view = this.initialView();
  }

  // ---- what the tab reads ----

  getView(): ConnectionsView {
    return this.view;
  }

  /** The integrations whose automatic reconnection gave up, in the order of the table. */
  getAutoConnectFailures(): RowKey[] {
    return this.modules.filter((m) => this.failures[m.key]).map((m) => m.key as RowKey);
  }

  rowStatus(key: RowKey, s: SettingsRecord = this.deps.settings.getSettings()): RowStatus {
    const m = this.moduleOf(key);
    const flags: RowFlags = m ? m.connection.rowFlags(this.view[key], s) : { pending: false, connected: false };
    return resolveRowStatus(key, { storeState: this.deps.integrations.getState(key), ...flags });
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
    this.view = this.initialView();
    for (const [event, handler] of this.pushHandlers) this.deps.channel.on(event, handler);
    for (const [query, m, entry] of this.queries) void this.queryStatus(query, m, entry);
    this.whenCredentialsReady();
    this.emit('change');
  }

  /** Ends the subscriptions and timers; answers still on their way change nothing. */
  close(): void {
    if (!this.opened) return;
    this.opened = false;
    this.session += 1;
    for (const [event, handler] of this.pushHandlers) this.deps.channel.off(event, handler);
    for (const timer of this.timers) clearTimeout(timer);
    this.timers.clear();
  }

  /** Follows the link: the first "connected" of an opening starts the automatic reconnection. */
  linkStatus(status: string): void {
    if (status !== 'connected' || !this.opened || this.reconnectStarted) return;
    this.reconnectStarted = true;
    const s = this.deps.settings.getSettings();
    for (const m of this.modules) if (m.connection.reconnect?.wasConnected(s)) void this.reconnect(m);
  }

  /** "Retry" of a failed automatic reconnection: the manual connect, with its messages. */
  retry(key: RowKey): Promise<void> {
    const { [key]: _dropped, ...rest } = this.failures;
    this.failures = rest;
    this.emit('change');
    return (this.flows[key] as unknown as { connect(): Promise<void> }).connect();
  }

  // ---- fields ----

  setField<K extends RowKey, F extends keyof ConnectionsView[K]>(key: K, field: F, value: ConnectionsView[K][F]): void {
    this.patch(key, { [field]: value } as Row);
  }

  // ---- the engine ----

  private initialView(): ConnectionsView {
    const s = this.deps.settings.getSettings();
    return Object.fromEntries(this.modules.map((m) => [m.key, m.connection.initialRow(s)])) as ConnectionsView;
  }

  private moduleOf(key: string): AnyIntegration | undefined {
    return this.modules.find((m) => m.key === key);
  }

  // Some fields come from the credential store, which may answer after the screen opened.
  private whenCredentialsReady(): void {
    const live = this.liveCheck();
    void this.deps.settings.credentialsReady().then(() => {
      if (!live()) return;
      for (const m of this.modules) m.connection.credentialsReady?.(this.sessions.get(m.key)!);
    });
  }

  private async queryStatus(query: RequestName, m: AnyIntegration, entry: StatusEntry<Row>): Promise<void> {
    const out = await this.ask(query, {} as RequestPayload<typeof query>);
    // Failures are ignored: the row keeps what the settings said.
    if (!out || !out.answered || isEmptyRecord(out.ack)) return;
    entry.apply(this.sessions.get(m.key)!, out.ack as Row, true);
  }

  private async reconnect(m: AnyIntegration): Promise<void> {
    const plan = m.connection.reconnect!;
    const session = this.sessions.get(m.key)!;
    const live = this.liveCheck();
    const manualBefore = this.connects[m.key] ?? 0;
    const outcome = await connectWithRetry(
      () => plan.attempt(session),
      (ack) => plan.onSuccess(session, ack),
      { cancelled: () => !live() },
    );
    if (outcome !== 'gave-up' || !live()) return;
    // A manual connect that worked meanwhile has the last word.
    if ((this.connects[m.key] ?? 0) !== manualBefore) return;
    this.failures = { ...this.failures, [m.key]: true };
    plan.onGiveUp(session);
    this.emit('change');
  }

  private sessionOf(key: string): ConnectionSession<Row, object> {
    const { channel, settings, integrations } = this.deps;
    const state: IntegrationStateStore = integrations.state;
    return {
      key: key as ConnectionSession<Row>['key'],
      row: () => (this.view as unknown as Record<string, Row>)[key],
      patch: (changes) => this.patch(key as RowKey, changes),
      ask: (event, payload) => this.ask(event, payload),
      disconnect: (event, payload) => this.disconnectRow(key as RowKey, event, payload),
      liveCheck: () => this.liveCheck(),
      later: (ms, run) => this.later(ms, run),
      connected: () => {
        this.connects[key] = (this.connects[key] ?? 0) + 1;
      },
      channel,
      settings: {
        current: () => settings.getSettings(),
        update: (name, value) => settings.updateSetting(name, value),
        credentialsReady: () => settings.credentialsReady(),
      },
      state: { set: (values) => state.set(values) },
      integrations,
      openExternal: (url) => this.deps.openExternal(url),
    };
  }

  private patch(key: RowKey, changes: Partial<Row>): void {
    const view = this.view as unknown as Record<string, Row>;
    this.view = { ...view, [key]: { ...view[key], ...changes } } as unknown as ConnectionsView;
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
  private async disconnectRow<E extends RequestName>(key: RowKey, event: E, payload: RequestPayload<E>): Promise<boolean> {
    const row = this.view[key] as { disconnecting?: boolean };
    if (row.disconnecting) return false;
    this.patch(key, { disconnecting: true });
    const out = await this.ask(event, payload);
    if (!out) return false;
    if (refused(out as Outcome<{ success?: boolean }>)) {
      this.patch(key, { disconnecting: false, message: failure(reason(out as Outcome<{ error?: string }>, DISCONNECT_FAILED)) });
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
