// The outside services' connection requests (sign-in through the browser, host and port
// connections, webhooks, keys and tokens, status queries). This backend reaches no
// outside service: it checks what it is sent and answers the way the real backend does
// when the service cannot be reached. Keys, tokens and passwords are checked for form
// only, never kept and never repeated in an answer.

import type { BrowserAuthService, DisconnectService, RequestName, StatusQueryName } from "../../../protocol";
import { onPath } from "../cli_lookup";
import { hostProblem } from "../host_check";
import { integrationLabel } from "../integrations";
import { RecordStore } from "../record_store";
import { Handler, RequestContext, RequestError, RequestHandlers, requireText } from "../request_kit";
import { ServiceStates, StatusPush, serviceStatesOf } from "../service_states";
import { isWebAddress } from "../web_address";

const UNREACHABLE = "this backend reaches no outside service";
const SPOTIFY_CLIENT_ID = /^[0-9a-f]{32}$/;

const BROWSER_AUTH: readonly BrowserAuthService[] = ["twitch", "kick", "trovo", "spotify", "youtube", "reddit", "eve"];

// What each "<service>:disconnect" resets, and the status push that tells the clients.
const DISCONNECTS: Record<DisconnectService, StatusPush | null> = {
  twitch: "twitch:auth-status",
  kick: "kick:auth-status",
  trovo: "trovo:auth-status",
  spotify: "spotify:auth-status",
  youtube: "youtube:auth-status",
  reddit: "reddit:auth-status",
  eve: "eve:auth-status",
  github: "github:auth-status",
  discord: "discord:status",
  bluesky: "bluesky:status",
  govee: "govee:status",
  hue: "hue:status",
  jetbrains: "jetbrains:status",
  vscode: "vscode:status",
  obs: null,
  streamerbot: null,
};

// The status queries and the push whose record each answers with.
const STATUS_QUERIES: Record<StatusQueryName, StatusPush> = {
  "twitch:status": "twitch:auth-status",
  "kick:status": "kick:auth-status",
  "trovo:status": "trovo:auth-status",
  "spotify:status": "spotify:auth-status",
  "youtube:status": "youtube:auth-status",
  "reddit:status": "reddit:auth-status",
  "github:status": "github:auth-status",
  "discord:status": "discord:status",
  "discordVoice:status": "discordVoice:status",
  "bluesky:status": "bluesky:status",
  "govee:status": "govee:status",
  "hue:status": "hue:status",
  "voicemeeter:status": "voicemeeter:status",
  "jetbrains:status": "jetbrains:status",
  "vscode:status": "vscode:status",
};

function label(key: string): string {
  return integrationLabel(key) ?? key;
}

function requirePort<P extends object>(payload: P, field: keyof P & string): number {
  const value: unknown = payload[field];
  if (typeof value !== "number" || !Number.isInteger(value) || value < 1 || value > 65535) {
    throw new RequestError("The port must be a whole number from 1 to 65535");
  }
  return value;
}

// A host name or address as a user types it, trimmed; shown back in the answer.
function requireHost<P extends object>(payload: P, field: keyof P & string, noun = "host"): string {
  const problem = hostProblem(payload[field], noun);
  if (problem) throw new RequestError(problem);
  return (payload[field] as string).trim();
}

// A secret is checked for its type only: its value is never echoed.
function secretText<P extends object>(payload: P, field: keyof P & string, what: string, required: boolean): void {
  const value: unknown = payload[field];
  if (value === undefined || value === null || value === "") {
    if (required) throw new RequestError(`${what} is required`);
    return;
  }
  if (typeof value !== "string") throw new RequestError(`${what} must be text`);
  if (required && value.trim() === "") throw new RequestError(`${what} is required`);
}

function disconnected(states: ServiceStates, ctx: RequestContext, service: DisconnectService): { success: true } {
  const push = DISCONNECTS[service];
  if (push) ctx.push(push, states.reset(push));
  const name = integrationLabel(service);
  if (name) ctx.push("integration:status", states.integrationDisconnected(service, name));
  return { success: true };
}

export function connectionHandlers(store: RecordStore): RequestHandlers {
  const states = serviceStatesOf(store);
  const activeRepo = () => {
    const repo = store.data.repos.find((r) => r.id === store.data.activeRepoId);
    return repo ? { label: repo.label } : null;
  };

  const handlers: RequestHandlers = {
    "obs:connect": (payload) => {
      const host = requireHost(payload, "host");
      const port = requirePort(payload, "port");
      secretText(payload, "password", "The password", false);
      // A program the test-control channel connected answers with what it holds.
      const obs = states.factsOf("obs");
      if (obs) {
        const list = (name: string) => (Array.isArray(obs[name]) ? obs[name] : []);
        const sceneSources = obs.sceneSources && typeof obs.sceneSources === "object" ? (obs.sceneSources as Record<string, unknown>) : {};
        return { success: true, scenes: list("scenes"), inputs: list("inputs"), sceneSources, profiles: list("profiles"), transitions: list("transitions") };
      }
      throw new RequestError(`Could not connect to OBS Studio at ${host}:${port}: ${UNREACHABLE}`);
    },
    "streamerbot:connect": (payload) => {
      const host = requireHost(payload, "host");
      const port = requirePort(payload, "port");
      const bot = states.factsOf("streamerbot");
      if (bot) return { success: true, actions: Array.isArray(bot.actions) ? bot.actions : [] };
      throw new RequestError(`Could not connect to Streamer.bot at ${host}:${port}: ${UNREACHABLE}`);
    },

    "spotify:set-client-id": (payload) => {
      const clientId = requireText(payload, "clientId", "A Client ID").trim();
      if (!SPOTIFY_CLIENT_ID.test(clientId)) throw new RequestError("Client ID must be exactly 32 lowercase hex characters.");
      states.setSpotifyClientId();
      return { success: true, status: { clientIdSet: true } };
    },

    "discord:set-webhook": (payload) => {
      const address = requireText(payload, "webhookUrl", "A webhook URL").trim();
      if (!isWebAddress(address)) throw new RequestError("The webhook URL must be a web address (https://...)");
      throw new RequestError(`Could not reach Discord to check the webhook: ${UNREACHABLE}`);
    },
    "discord:test": () => {
      if (!states.get("discord:status").connected) throw new RequestError("No Discord webhook is set up");
      throw new RequestError(`Could not reach Discord: ${UNREACHABLE}`);
    },

    "bluesky:connect": (payload) => {
      requireText(payload, "identifier", "A handle");
      secretText(payload, "appPassword", "An app password", true);
      throw new RequestError(`Could not reach Bluesky to sign in: ${UNREACHABLE}`);
    },
    "govee:set-api-key": (payload) => {
      secretText(payload, "apiKey", "An API key", true);
      throw new RequestError(`Could not reach Govee to check the API key: ${UNREACHABLE}`);
    },

    // No bridge answers on a network this backend does not search.
    "hue:discover": () => ({ success: true, bridges: [] }),
    "hue:create-user": (payload) => {
      const bridge = requireHost(payload, "bridgeIp", "bridge address");
      throw new RequestError(`Could not reach the Hue bridge at ${bridge}: ${UNREACHABLE}`);
    },

    "github:set-token": (payload) => {
      secretText(payload, "token", "A token", true);
      throw new RequestError(`Could not reach GitHub to check the token: ${UNREACHABLE}`);
    },

    "jetbrains:connect": (payload) => {
      // Left out when empty: the backend then looks on this machine.
      if (payload.host !== undefined && payload.host !== null && payload.host !== "") requireHost(payload, "host");
      if (payload.port !== null && payload.port !== undefined) requirePort(payload, "port");
      secretText(payload, "password", "The password", false);
      throw new RequestError(`No JetBrains IDE answered: ${UNREACHABLE}`);
    },
    "jetbrains:test": () => {
      throw new RequestError("No JetBrains IDE is connected");
    },

    "vscode:connect": (payload) => {
      const port = requirePort(payload, "port");
      throw new RequestError(`Could not start the VS Code bridge on port ${port}: this backend opens no bridge server`);
    },

    "git:status": () => ({ success: true, gitAvailable: onPath("git"), activeRepo: activeRepo() }),
    "lore:status": () => ({ success: true, loreAvailable: onPath("lore"), activeRepo: activeRepo() }),
  };

  const more: Record<string, Handler> = {};
  for (const service of BROWSER_AUTH) {
    more[`${service}:initiate-auth`] = () => {
      if (service === "spotify" && !states.get("spotify:auth-status").clientIdSet) {
        throw new RequestError("Save your Spotify Client ID before connecting.");
      }
      throw new RequestError(`${label(service)} sign-in is not available: ${UNREACHABLE}`);
    };
  }
  for (const service of Object.keys(DISCONNECTS) as DisconnectService[]) {
    more[`${service}:disconnect`] = (_payload, ctx) => disconnected(states, ctx, service);
  }
  for (const [query, push] of Object.entries(STATUS_QUERIES)) {
    more[query] = () => ({ success: true, ...states.get(push) });
  }
  return { ...handlers, ...(more as { [E in RequestName]?: Handler<E> }) };
}
