// One integration as one unit: its key and label (the contract's), its group on
// the Integrations tab, the live state it keeps (memory only, never stored),
// the action types whose buttons need it and what their forms are told, and
// its connection on the settings screen: the row it shows, the status pushes
// and queries that fill it, its connect and disconnect flows and, for a few,
// the reconnection when the screen opens. Every table elsewhere (action to
// integration, connected flags, state defaults, the tab's rows, the session's
// subscriptions) is derived from these.
import { INTEGRATIONS, type CommandAck, type ConnectionPushEvents, type IntegrationKey, type RequestName } from '../../../protocol';
import type { ActionType } from '../actions/catalog';
import type { FormFacts, PanelStatus } from './formStatus';
import type { ConnectionSession, SettingsView } from './session';

export type IntegrationGroup = 'Streaming' | 'Media' | 'Social' | 'Smart Home' | 'Gaming' | 'Developer';

/** What decides a row's status beside the status store. */
export interface RowFlags {
  /** A flow that marks a connection in progress is running. */
  pending: boolean;
  /** The row believes itself connected. */
  connected: boolean;
  /** git and lore: the command-line program was found. */
  cliAvailable?: boolean;
}

type StatusRecord = Record<string, unknown>;

/** A status push, a status query, or both, and how its record fills the row. */
export interface StatusEntry<Row, S = object> {
  push?: string;
  query?: string;
  /** `fromQuery`: an answer at opening, which never shows an error and never clears a pending flag. */
  apply(session: ConnectionSession<Row, S>, record: StatusRecord, fromQuery: boolean): void;
}

/** A push (and the query that answers with its record), typed by the contract. */
export function statusPush<E extends keyof ConnectionPushEvents, Row, S>(
  push: E,
  query: RequestName | null,
  apply: (session: ConnectionSession<Row, S>, record: ConnectionPushEvents[E], fromQuery: boolean) => void,
): StatusEntry<Row, S> {
  return { push, ...(query ? { query } : {}), apply: apply as StatusEntry<Row, S>['apply'] };
}

/** The automatic reconnection at the first connected link of an opening. */
export interface Reconnection<Row, S> {
  /** Connected earlier in this run, as the settings say when the link comes up. */
  wasConnected(settings: SettingsView<S>): boolean;
  attempt(session: ConnectionSession<Row, S>): Promise<CommandAck>;
  /** A quiet success: the live state, no message. */
  onSuccess(session: ConnectionSession<Row, S>, ack: CommandAck): void;
  /** It is not connected: nothing may go on saying so beside the failure. */
  onGiveUp(session: ConnectionSession<Row, S>): void;
}

export interface Connection<Row, Flows, S = object> {
  /** The row as the screen opens, from the settings record. */
  initialRow(settings: SettingsView<S>): Row;
  rowFlags(row: Row, settings: SettingsView<S>): RowFlags;
  status: readonly StatusEntry<Row, S>[];
  /** What the row's controls call. `connect` is what "Retry" of a failed reconnection runs. */
  flows(session: ConnectionSession<Row, S>): Flows;
  reconnect?: Reconnection<Row, S>;
  /** Once per opening, when the credential store has answered (passwords arrive late). */
  credentialsReady?(session: ConnectionSession<Row, S>): void;
}

/** What the form of one action type is given, and the status line it draws. */
export interface ActionNeeds<S> {
  /** The integrations whose connection state the form reads. */
  connections?: readonly string[];
  /** Live lists the form reads, each a list or a map. */
  lists?: readonly (readonly [keyof S & string, 'list' | 'map'])[];
  /** The live value holding the account's name, or a live record and the field holding it. */
  account?: (keyof S & string) | readonly [keyof S & string, string];
  /** The form's status line; none for types that need no connection. */
  status?: (facts: FormFacts) => PanelStatus;
}

export interface IntegrationDescriptor<K extends string = string, S extends object = object, Row = unknown, Flows = unknown, A extends string = string> {
  key: K;
  label: string;
  group: IntegrationGroup;
  /** The live state and its defaults: back to these at every start. */
  state: S;
  /** The live value that follows the status store's "connected". */
  connectedFlag?: keyof S & string;
  actions: { readonly [T in A]: ActionNeeds<S> };
  connection: Connection<Row, Flows, S>;
}

/** Any integration, for the tables that go over all of them. */
// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type AnyIntegration = IntegrationDescriptor<string, any, any, any, string>;

/** An integration of the contract: its label is the contract's. */
export function defineIntegration<const K extends IntegrationKey, S extends object, Row, Flows, const A extends ActionType = never>(
  descriptor: Omit<IntegrationDescriptor<K, S, Row, Flows, A>, 'label'>,
): IntegrationDescriptor<K, S, Row, Flows, A> {
  const label = INTEGRATIONS.find((i) => i.key === descriptor.key)?.label ?? descriptor.key;
  return { ...descriptor, label };
}
