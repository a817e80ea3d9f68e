// Every integration, in the order the Integrations tab lists them, and the
// tables the rest of the UI reads, derived from their descriptors. A new
// integration is one module in this folder and one line here.
import { eve, github, kick, reddit, spotify, trovo, twitch, youtube } from './accounts';
import { bluesky } from './bluesky';
import { git, lore } from './cli';
import type { ActionNeeds, AnyIntegration, IntegrationDescriptor } from './descriptor';
import { discord } from './discord';
import { govee } from './govee';
import { hue } from './hue';
import { jetbrains, vscode } from './ides';
import { obs, streamerbot } from './obs';
import { voicemeeter } from './voicemeeter';

export const INTEGRATION_MODULES = [
  obs,
  streamerbot,
  twitch,
  kick,
  trovo,
  spotify,
  youtube,
  discord,
  bluesky,
  reddit,
  govee,
  hue,
  voicemeeter,
  eve,
  github,
  jetbrains,
  vscode,
  lore,
  git,
] as const;

type Module = (typeof INTEGRATION_MODULES)[number];
// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Parts<M> = M extends IntegrationDescriptor<infer K, infer S, infer R, infer F, infer A> ? { key: K; state: S; row: R; flows: F; actions: A } : any;
type UnionToIntersection<U> = (U extends unknown ? (u: U) => void : never) extends (i: infer I) => void ? I : never;

/** The live state of every integration: each module's own, side by side. */
export type IntegrationState = UnionToIntersection<Parts<Module>['state']>;
export type IntegrationStateKey = keyof IntegrationState & string;
/** Each integration's row on the settings screen, by key. */
export type ConnectionsView = { [K in Module['key']]: Parts<Extract<Module, { key: K }>>['row'] };
/** What each row's controls call, by key. */
export type ConnectionFlows = { [K in Module['key']]: Parts<Extract<Module, { key: K }>>['flows'] };
export type RowKey = keyof ConnectionsView;
/** The action types whose buttons need an integration. */
export type IntegrationActionType = Parts<Module>['actions'];

/** The integration an action type needs, or undefined. */
export function integrationOfAction(type: string, modules: readonly AnyIntegration[] = INTEGRATION_MODULES): AnyIntegration | undefined {
  return modules.find((m) => Object.prototype.hasOwnProperty.call(m.actions, type));
}

/** What the form of an integration's action type needs, or undefined for other types. */
export function actionNeeds(type: string): ActionNeeds<IntegrationState> | undefined {
  return integrationOfAction(type)?.actions[type] as ActionNeeds<IntegrationState> | undefined;
}

/** Every integration action type with what its form needs. */
export function integrationActions(): [IntegrationActionType, ActionNeeds<IntegrationState>][] {
  return INTEGRATION_MODULES.flatMap((m) => Object.entries(m.actions) as [IntegrationActionType, ActionNeeds<IntegrationState>][]);
}

/** Action type -> integration key, for every type that needs one. */
export function actionIntegrationKeys(modules: readonly AnyIntegration[] = INTEGRATION_MODULES): Readonly<Record<string, string>> {
  return Object.fromEntries(modules.flatMap((m) => Object.keys(m.actions).map((type) => [type, m.key])));
}

/** Integration key -> the live value that follows its "connected" state. */
export function connectedFlags(modules: readonly AnyIntegration[] = INTEGRATION_MODULES): Readonly<Record<string, string>> {
  return Object.fromEntries(modules.flatMap((m) => (m.connectedFlag ? [[m.key, m.connectedFlag]] : [])));
}

/** A fresh copy of every integration's live state at its defaults. */
export function integrationStateDefaults(modules: readonly AnyIntegration[] = INTEGRATION_MODULES): Record<string, unknown> {
  return structuredClone(Object.assign({}, ...modules.map((m) => m.state)));
}

export function integrationLabelOf(key: string): string {
  return INTEGRATION_MODULES.find((m) => m.key === key)?.label ?? key;
}
