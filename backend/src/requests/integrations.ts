// integration:* requests and the OBS list requests.

import { Handler, RequestHandlers, RequestError, requireText } from "../request_kit";
import type { IntegrationStatus } from "../../../protocol";
import { integrationLabel, notConnected } from "../integrations";
import { RecordStore } from "../record_store";
import { serviceStatesOf } from "../service_states";

// Connected through "integration:connect" without being an integration of its own.
const DISCORD_VOICE = { key: "discordVoice", label: "Discord voice control" };

function knownKey(key: string): string {
  if (key === DISCORD_VOICE.key) return DISCORD_VOICE.label;
  const label = integrationLabel(key);
  if (!label) throw new RequestError(`Unknown integration "${key}"`);
  return label;
}

export function integrationHandlers(store: RecordStore): RequestHandlers {
  const states = serviceStatesOf(store);
  return {
    "integration:connect": (payload) => {
      const key = requireText(payload, "key", "Integration key");
      const label = knownKey(key);
      throw new RequestError(`Could not connect to ${label}: this backend reaches no outside service`);
    },

    // Every client hears that it is disconnected, whatever it showed before.
    "integration:disconnect": (payload, ctx) => {
      const key = requireText(payload, "key", "Integration key");
      const label = knownKey(key);
      if (key === DISCORD_VOICE.key) ctx.push("discordVoice:status", states.reset("discordVoice:status"));
      else ctx.push("integration:status", states.integrationDisconnected(key, label));
      if (key === "voicemeeter") ctx.push("voicemeeter:status", states.reset("voicemeeter:status"));
      return { success: true };
    },

    // A connected OBS answers its lists as the test-control channel gave them.
    "obs:get-scenes": () => ({ success: true, scenes: obsList(states.factsOf("obs"), "scenes") }),
    "obs:get-inputs": () => ({ success: true, inputs: obsList(states.factsOf("obs"), "inputs") }),
    "obs:get-profiles": () => ({ success: true, profiles: obsList(states.factsOf("obs"), "profiles") }),
    "obs:get-transitions": () => ({ success: true, transitions: obsList(states.factsOf("obs"), "transitions") }),

    // The edition decides how the action form names the buses; without one: 8 and 8.
    "voicemeeter:info": () => {
      const facts = states.factsOf("voicemeeter");
      if (!facts) throw new RequestError(notConnected("voicemeeter"));
      const count = (value: unknown) => (Number.isInteger(value) && (value as number) > 0 ? (value as number) : 8);
      const type = typeof facts.type === "string" ? facts.type : "voicemeeter";
      return { success: true, type, stripCount: count(facts.stripCount), busCount: count(facts.busCount) };
    },
  };
}

function obsList(facts: Record<string, unknown> | null, name: string): unknown[] {
  if (!facts) throw new RequestError(notConnected("obs"));
  return Array.isArray(facts[name]) ? facts[name] : [];
}

// Answered with the status map itself, not wrapped in an acknowledgement.
export function allStatuses(store: RecordStore): Record<string, IntegrationStatus> {
  return serviceStatesOf(store).integrationStatuses();
}

// Every "obs:get-..." request needs a connected OBS.
export function obsRequest(): Handler {
  return () => {
    throw new RequestError(notConnected("obs"));
  };
}
