// integration:* requests and the OBS list requests.

import { Handler, RequestHandlers, RequestError, requireText } from "../request_kit";
import { INTEGRATIONS, integrationLabel, notConnected } from "../integrations";

function knownKey(key: string): string {
  const label = integrationLabel(key);
  if (!label) throw new RequestError(`Unknown integration "${key}"`);
  return label;
}

export function integrationHandlers(): RequestHandlers {
  return {
    "integration:connect": (payload) => {
      const key = requireText(payload, "key", "Integration key");
      const label = knownKey(key);
      throw new RequestError(`Could not connect to ${label}: this backend reaches no outside service`);
    },

    "integration:disconnect": (payload) => {
      knownKey(requireText(payload, "key", "Integration key"));
      return { success: true };
    },
  };
}

// Answered with the status map itself, not wrapped in an acknowledgement.
export function allStatuses(): Record<string, { key: string; label: string; state: string }> {
  return Object.fromEntries(INTEGRATIONS.map(({ key, label }) => [key, { key, label, state: "disconnected" }]));
}

// Every "obs:get-..." request needs a connected OBS.
export function obsRequest(): Handler {
  return () => {
    throw new RequestError(notConnected("obs"));
  };
}
