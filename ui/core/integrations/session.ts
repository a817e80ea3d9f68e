// What an integration's connection flows work with while the settings screen
// is open: their row of the view, the requests of this opening, the settings
// and the live state. The session engine (ConnectionsModel) hands each
// integration one of these; the helpers below are the flows' shared words.
//
// A module sees the settings and its own live state only (S), never the whole
// record: the record's type is made of the modules' states.
import type { CommandAck, IntegrationKey, RequestAck, RequestName, RequestPayload } from '../../../protocol';
import type { BackendChannel } from '../services/backendChannel';
import type { StoredSettings } from '../stores/settingsSchema';

export type MessageType = 'success' | 'error' | 'info';
export type Message = { type: MessageType; text: string } | null;

/** What every row has: a flow in progress, its message, a disconnect in progress. */
export interface RowBase {
  pending: boolean;
  message: Message;
  disconnecting: boolean;
}

export const rowBase = (): RowBase => ({ pending: false, message: null, disconnecting: false });

/** What came of a request: an acknowledgement (with or without success), or a failure's text. */
export type Outcome<A> = { answered: true; ack: A } | { answered: false; error: string };

/** The settings as an integration reads them: the stored settings and its own live state. */
export type SettingsView<S> = StoredSettings & S;

export interface SettingsAccess<S> {
  /** The record as it stands now. */
  current(): SettingsView<S>;
  /** Keeps a setting (a host, a port, a password). */
  update<K extends keyof StoredSettings>(key: K, value: StoredSettings[K]): void;
  /** Resolves once the credential store has answered. */
  credentialsReady(): Promise<void>;
}

export interface StateAccess<S> {
  /** Sets some of the integration's live values; the record announces the change. */
  set(values: Partial<S>): void;
}

/** The generic integration requests, as the status store sends them. */
export interface IntegrationRequests {
  connect(key: string, config: unknown): Promise<CommandAck>;
  disconnect(key: string): Promise<CommandAck>;
}

export interface ConnectionSession<Row, S = object> {
  readonly key: IntegrationKey;
  /** The row as it stands now. */
  row(): Row;
  patch(changes: Partial<Row>): void;
  /** A request of this opening; null once the screen closed or opened again. */
  ask<E extends RequestName>(event: E, payload: RequestPayload<E>): Promise<Outcome<RequestAck<E>> | null>;
  /** Runs a disconnect request; on a refusal shows it and keeps the row as it was. True when it went through. */
  disconnect<E extends RequestName>(event: E, payload: RequestPayload<E>): Promise<boolean>;
  /** True while the opening that asked is still the current one. */
  liveCheck(): () => boolean;
  /** Runs `run` after `ms`, unless the opening ended first. */
  later(ms: number, run: () => void): void;
  /** Notes a manual connect that worked: a reconnection giving up meanwhile stays quiet. */
  connected(): void;
  readonly channel: BackendChannel;
  readonly settings: SettingsAccess<S>;
  /** The integration's live state (memory only). */
  readonly state: StateAccess<S>;
  readonly integrations: IntegrationRequests;
  /** Opens an authorisation page: the system browser inside the shell, a new window elsewhere. */
  openExternal(url: string): Promise<void> | void;
}

export const PORT_ERROR = 'Enter a port number from 1 to 65535.';
export const DISCONNECT_FAILED = 'Disconnect failed';

export const success = (text: string): Message => ({ type: 'success', text });
export const failure = (text: string): Message => ({ type: 'error', text });
export const info = (text: string): Message => ({ type: 'info', text });

/** A port field's number, or null when it is not a port. */
export function parsePort(text: string): number | null {
  const trimmed = text.trim();
  if (!/^\d{1,5}$/.test(trimmed)) return null;
  const port = Number(trimmed);
  return port >= 1 && port <= 65535 ? port : null;
}

export function succeeded<A extends { success?: boolean }>(out: Outcome<A>): out is { answered: true; ack: A } {
  return out.answered && out.ack?.success === true;
}

/** The backend's own text, else the fallback; a failed request's text as it stands. */
export function reason(out: Outcome<{ error?: string }>, fallback: string): string {
  return out.answered ? out.ack?.error || fallback : out.error;
}

/** A disconnect failed when the request did or the backend said no. */
export function refused(out: Outcome<{ success?: boolean }>): boolean {
  return !out.answered || out.ack?.success === false;
}

/** A status record with nothing in it beyond `success`. */
export function isEmptyRecord(record: unknown): boolean {
  if (!record || typeof record !== 'object') return true;
  return Object.keys(record).every((k) => k === 'success' || k === 'error');
}

export function count(list: unknown): number {
  return Array.isArray(list) ? list.length : 0;
}

export function textOrNull(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}

export function list(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

export function map(value: unknown): Record<string, unknown> {
  return value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
}

/** "1 scene", "4 scenes". */
export function countOf(n: number, singular: string, plural = `${singular}s`): string {
  return `${n} ${n === 1 ? singular : plural}`;
}

/** A text field as the screen opens: the setting, or the fallback when it is empty. */
export function fieldText(value: unknown, fallback: string): string {
  return typeof value === 'string' && value !== '' ? value : fallback;
}

/** A port field as the screen opens: the stored number (or text), else the fallback. */
export function portText(value: unknown, fallback: string): string {
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return typeof value === 'string' ? value : fallback;
}

/**
 * Begins a connect to the port in the row's field: the port, or null when a
 * connect is running already or the field holds no port (which the row then says).
 */
export function beginPortConnect<Row extends RowBase & { port: string }, S>(s: ConnectionSession<Row, S>): number | null {
  const row = s.row();
  if (row.pending) return null;
  const port = parsePort(row.port);
  if (port === null) {
    s.patch({ message: failure(PORT_ERROR) } as Partial<Row>);
    return null;
  }
  s.patch({ pending: true, message: null } as Partial<Row>);
  return port;
}
