// Every request the backend serves, by event name. Building the map does nothing to the
// store: handlers reach it only when they run.

import { RecordStore } from "./record_store";
import { Handler, RequestHandlers } from "./request_kit";
import { buttonHandlers } from "./requests/buttons";
import { commandHandlers } from "./requests/commands";
import { connectionHandlers } from "./requests/connections";
import { eliteHandlers } from "./requests/elite";
import { allStatuses, integrationHandlers, obsRequest } from "./requests/integrations";
import { pageHandlers } from "./requests/pages";
import { profileHandlers } from "./requests/profiles";
import { repoHandlers } from "./requests/repos";
import { systemHandlers } from "./requests/system";

export function requestHandlers(store: RecordStore): RequestHandlers {
  return {
    ...systemHandlers(),
    ...profileHandlers(store),
    ...pageHandlers(store),
    ...buttonHandlers(store),
    ...commandHandlers(store),
    ...integrationHandlers(store),
    ...connectionHandlers(store),
    ...repoHandlers(store),
    ...eliteHandlers(store),
    "integration:get-all-status": () => allStatuses(store),
  };
}

// Families answered by prefix rather than by a name of their own.
export function prefixHandler(event: string): Handler | undefined {
  return event.startsWith("obs:get-") ? obsRequest() : undefined;
}
