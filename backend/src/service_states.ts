// What this backend last reported of each outside service, in memory. It reaches no
// service, so every one starts and stays "not connected" unless the test-control
// channel plays a status push, which then also becomes the answer of the status query
// (an "integration:status" push: that integration's entry of the status map).
// Kept per record store, so two backends in one process never share it.

import type { ConnectionPushEvents, IntegrationStatus } from "../../protocol";
import { INTEGRATIONS } from "./integrations";
import { isObject } from "./records";
import { RecordStore } from "./record_store";

export type StatusPush = keyof ConnectionPushEvents;

function notConnected(): { [E in StatusPush]: ConnectionPushEvents[E] } {
  return {
    "twitch:auth-status": { authenticated: false },
    "kick:auth-status": { authenticated: false },
    "trovo:auth-status": { authenticated: false },
    "reddit:auth-status": { authenticated: false },
    "spotify:auth-status": { authenticated: false, clientIdSet: false },
    "youtube:auth-status": { authenticated: false },
    "eve:auth-status": { authenticated: false },
    "github:auth-status": { authenticated: false },
    "discord:status": { connected: false },
    "discordVoice:status": { connected: false },
    "bluesky:status": { connected: false },
    "govee:status": { connected: false, devices: [] },
    "hue:status": { connected: false, lightCount: 0, groupCount: 0 },
    "voicemeeter:status": { connected: false },
    "jetbrains:status": { connected: false, ides: [], mode: "auto" },
    "vscode:status": { listening: false, windowCount: 0, activeSessionId: null },
  };
}

export function isStatusPush(event: string): event is StatusPush {
  return Object.hasOwn(notConnected(), event);
}

function allDisconnected(): Record<string, IntegrationStatus> {
  return Object.fromEntries(INTEGRATIONS.map(({ key, label }) => [key, { key, label, state: "disconnected" }]));
}

// What the test-control channel says a connected program holds: OBS's lists,
// Streamer.bot's actions, the VoiceMeeter edition.
export type ServiceFacts = Record<string, unknown>;

export class ServiceStates {
  private states = notConnected();
  private integrations = allDisconnected();
  private facts = new Map<string, ServiceFacts>();

  isConnected(key: string): boolean {
    return this.integrations[key]?.state === "connected";
  }

  /** Marks an integration connected with what it holds; answers the status to push. */
  serviceConnected(key: string, facts: ServiceFacts): IntegrationStatus {
    const status = { ...this.integrations[key], state: "connected" };
    this.integrations = { ...this.integrations, [key]: status };
    this.facts.set(key, structuredClone(facts));
    return structuredClone(status);
  }

  /** What a connected integration holds, or null while it is not connected. */
  factsOf(key: string): ServiceFacts | null {
    return this.isConnected(key) ? structuredClone(this.facts.get(key) ?? {}) : null;
  }

  /** The status map, as "integration:get-all-status" answers it. */
  integrationStatuses(): Record<string, IntegrationStatus> {
    return structuredClone(this.integrations);
  }

  // A played or pushed "integration:status" of an integration this backend knows.
  rememberIntegration(payload: unknown): void {
    if (!isObject(payload) || typeof payload.key !== "string" || !Object.hasOwn(this.integrations, payload.key)) return;
    if (typeof payload.state !== "string") return;
    const { key, state } = payload;
    this.integrations = { ...this.integrations, [key]: { ...this.integrations[key], state } };
  }

  get<E extends StatusPush>(event: E): ConnectionPushEvents[E] {
    return structuredClone(this.states[event]);
  }

  // A played push: its record, without a one-time error text, is the state from now on.
  remember(event: StatusPush, payload: unknown): void {
    if (!isObject(payload)) return;
    const { error: _error, ...record } = payload;
    this.states = { ...this.states, [event]: structuredClone(record) };
  }

  /** Marks an integration disconnected; answers the status to push. */
  integrationDisconnected(key: string, label: string): IntegrationStatus {
    const status = { key, label, state: "disconnected" };
    if (Object.hasOwn(this.integrations, key)) this.integrations = { ...this.integrations, [key]: status };
    this.facts.delete(key);
    return status;
  }

  // Back to "not connected"; what the service was told (a Spotify client ID) stays.
  reset<E extends StatusPush>(event: E): ConnectionPushEvents[E] {
    const fresh = notConnected()[event];
    if (event === "spotify:auth-status") {
      (fresh as ConnectionPushEvents["spotify:auth-status"]).clientIdSet = this.states["spotify:auth-status"].clientIdSet === true;
    }
    this.states = { ...this.states, [event]: fresh };
    return this.get(event);
  }

  setSpotifyClientId(): void {
    this.states = { ...this.states, "spotify:auth-status": { ...this.states["spotify:auth-status"], clientIdSet: true } };
  }
}

const byStore = new WeakMap<RecordStore, ServiceStates>();

export function serviceStatesOf(store: RecordStore): ServiceStates {
  let states = byStore.get(store);
  if (!states) byStore.set(store, (states = new ServiceStates()));
  return states;
}
