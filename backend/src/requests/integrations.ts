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
  };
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
