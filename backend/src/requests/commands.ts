// command:test and command:execute. Navigation is worked out and handed back to the UI
// as a result; every other action would act on the machine or an outside service, which
// this backend never does: it runs no program, script or key press it is handed. A test
// is checked and, when it could be carried out, acknowledged.

import { RequestContext, RequestHandlers, RequestError, optionalText } from "../request_kit";
import { Fields, isObject } from "../records";
import { RecordStore } from "../record_store";
import { integrationOfAction, notConnected } from "../integrations";
import { findButton } from "./lookups";
import { configurationProblem, macroProblem, serviceOf } from "../action_checks";
import { serviceStatesOf } from "../service_states";
import { checkDeveloperAction } from "./developer_actions";

type Push = RequestContext["push"];

// Actions that start a program or run a script on the machine.
const SAVED_BUTTON_ONLY = new Set(["script", "app_launch"]);

function carryOut(action: string, config: Fields, push: Push): Fields {
  switch (action) {
    case "navigate_page": {
      const target = config.targetPageId;
      if (typeof target !== "string" || target === "") throw new RequestError("No target page is set for this button");
      return { navigatePage: target };
    }
    case "navigate_next":
      return { navigateRelative: "next" };
    case "navigate_prev":
      return { navigateRelative: "prev" };
    case "profile_back":
      push("profile:back", {});
      return {};
  }
  const integration = integrationOfAction(action);
  if (integration) throw new RequestError(notConnected(integration));
  throw new RequestError(`This backend does not carry out "${action}" actions`);
}

function actionOf(payload: Fields): { action: string; config: Fields } {
  const action = optionalText(payload, "action");
  if (!action) throw new RequestError("An action is required");
  if (payload.actionConfig !== undefined && payload.actionConfig !== null && !isObject(payload.actionConfig)) {
    throw new RequestError("actionConfig must be an object");
  }
  return { action, config: isObject(payload.actionConfig) ? payload.actionConfig : {} };
}

// A test checks the configuration and the program it drives; what passes is acknowledged
// without being carried out. Navigation is worked out as for a pressed button.
function tested(action: string, config: Fields, push: Push, store: RecordStore): Fields {
  if (action === "macro") {
    const states = serviceStatesOf(store);
    const problem = macroProblem(config, store.data, (service) => states.isConnected(service));
    if (problem) throw new RequestError(problem);
    return {};
  }
  const problem = configurationProblem(action, config, store.data);
  if (problem) throw new RequestError(problem);
  const service = serviceOf(action, config);
  if (service && !serviceStatesOf(store).isConnected(service)) throw new RequestError(notConnected(service));
  if (problem === null || service) return {};
  return carryOut(action, config, push);
}

export function commandHandlers(store: RecordStore): RequestHandlers {
  return {
    "command:test": (payload, ctx) => {
      const { action, config } = actionOf(payload);
      checkDeveloperAction(store, action, config);
      return { success: true, result: tested(action, config, ctx.push, store) };
    },

    // A library button by id, or a configuration without a button (the audio sliders'
    // live preview). A program or script handed in with the request is refused before
    // anything else looks at it: those run only from a button the user saved.
    "command:execute": (payload, ctx) => {
      const buttonId = optionalText(payload, "buttonId");
      if (buttonId) {
        const button = findButton(store.data as never, buttonId);
        if (typeof button.action !== "string" || button.action === "") throw new RequestError("This button has no action");
        const { action, config } = actionOf(button);
        checkDeveloperAction(store, action, config);
        return { success: true, result: carryOut(action, config, ctx.push) };
      }
      const { action, config } = actionOf(payload);
      if (SAVED_BUTTON_ONLY.has(action)) throw new RequestError(`"${action}" actions run only from a saved button`);
      return { success: true, result: carryOut(action, config, ctx.push) };
    },
  };
}
