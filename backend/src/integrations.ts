// The integrations of the contract. This backend reaches no outside service, so every
// one of them is and stays "disconnected".

import { INTEGRATIONS } from "../../protocol";

export { INTEGRATIONS };

export function integrationLabel(key: string): string | undefined {
  return INTEGRATIONS.find((i) => i.key === key)?.label;
}

// Action types named "<key>_action" need that integration.
export function integrationOfAction(action: string): string | undefined {
  const match = /^([a-z]+)_action$/.exec(action);
  return match && integrationLabel(match[1]) ? match[1] : undefined;
}

export function notConnected(key: string): string {
  return `${integrationLabel(key) ?? key} is not connected`;
}
