// What a tested action needs before it could be carried out: the fields of its
// configuration, and the outside program it drives being connected. This backend
// carries none of them out; an action that passes is acknowledged as done. A macro
// passes when every one of its steps would.

import { integrationOfAction, notConnected } from "./integrations";
import { Fields, Records, isObject } from "./records";

const blank = (value: unknown) => typeof value !== "string" || value.trim() === "";

function webAddressProblem(value: unknown): string | null {
  if (blank(value)) return "No URL is set for this button";
  try {
    const url = new URL(String(value).trim());
    if (url.protocol === "http:" || url.protocol === "https:") return null;
  } catch {
    // told below
  }
  return "The URL must be a web address (http:// or https://)";
}

function headersProblem(value: unknown): string | null {
  if (blank(value)) return null;
  try {
    if (isObject(JSON.parse(String(value)))) return null;
  } catch {
    // told below
  }
  return "The headers must be a JSON object";
}

type Check = (config: Fields, records: Readonly<Records>) => string | null;

const CHECKS: Readonly<Record<string, Check>> = {
  key_binding: (c) => (blank(c.keyCombo) ? "No key combo is set for this button" : null),
  app_launch: (c) => (blank(c.path) ? "No application path is set for this button" : null),
  script: (c) => (blank(c.script) ? "No script is set for this button" : null),
  open_url: (c) => webAddressProblem(c.url),
  open_folder: (c) => (blank(c.folderPath) ? "No folder is set for this button" : null),
  type_text: (c) => (typeof c.text !== "string" || c.text === "" ? "No text is set for this button" : null),
  webhook: (c) => webAddressProblem(c.url) ?? headersProblem(c.headers),
  switch_profile: (c, records) => {
    if (blank(c.profileId)) return "No target profile is set for this button";
    const profile = records.profiles.find((p) => p.id === c.profileId);
    if (!profile) return "The target profile no longer exists";
    if (!blank(c.pageId) && !profile.pages.includes(String(c.pageId))) return "The target page is not in that profile";
    return null;
  },
  window_layout: (c, records) => {
    if (blank(c.presetId)) return "No window preset is chosen for this button";
    return records.windowPresets.some((p) => p.id === c.presetId) ? null : "The window preset no longer exists";
  },
  system_monitor: () => null,
  system_audio: () => null,
  mic_mute: () => null,
  set_audio_level: () => null,
};

/** Why the action could not be carried out as configured, or null. Unknown types: undefined. */
export function configurationProblem(action: string, config: Fields, records: Readonly<Records>): string | null | undefined {
  const check = CHECKS[action];
  return check ? check(config, records) : undefined;
}

/** The integration an action drives: its own, or the one an audio level's target names. */
export function serviceOf(action: string, config: Fields): string | undefined {
  if (action === "set_audio_level") {
    const kind = isObject(config.target) ? config.target.kind : undefined;
    if (kind === "obs") return "obs";
    if (kind === "voicemeeter" || kind === "voicemeeter_bus") return "voicemeeter";
    return undefined;
  }
  return integrationOfAction(action);
}

// The action types a macro step can be, beside keystrokes and delays.
const STEP_ACTIONS = new Set([
  "app_launch",
  "script",
  "key_binding",
  "open_url",
  "open_folder",
  "type_text",
  "window_layout",
  "system_audio",
  "mic_mute",
  "voicemeeter_action",
  "set_audio_level",
  "obs_action",
  "twitch_action",
  "kick_action",
  "trovo_action",
  "streamerbot_action",
  "spotify_action",
  "discord_action",
  "govee_action",
  "webhook",
]);
const DELAY_UNITS = new Set(["ms", "s", "min"]);

type IsConnected = (service: string) => boolean;

function stepProblem(step: unknown, records: Readonly<Records>, isConnected: IsConnected): string | null {
  if (!isObject(step) || typeof step.type !== "string") return "The step has no type";
  const { type, ...fields } = step;
  if (type === "keystroke") return blank(fields.key) ? "No key is set for this keystroke" : null;
  if (type === "delay") {
    const duration = fields.duration;
    if (typeof duration !== "number" || !Number.isFinite(duration) || duration < 0) return "The delay needs a duration of 0 or more";
    if (fields.durationMax !== undefined && (typeof fields.durationMax !== "number" || !Number.isFinite(fields.durationMax))) {
      return "The delay's maximum must be a number";
    }
    return fields.unit === undefined || DELAY_UNITS.has(String(fields.unit)) ? null : "The delay's unit must be ms, s or min";
  }
  if (!STEP_ACTIONS.has(type)) return `A macro cannot run "${type}" steps`;
  // A step names VoiceMeeter's strip-or-bus choice vmType, the action type.
  let config: Fields = fields;
  if (type === "voicemeeter_action") {
    const { vmType, ...rest } = fields;
    config = vmType === undefined ? rest : { ...rest, type: vmType };
  }
  const problem = configurationProblem(type, config, records);
  if (problem) return problem;
  const service = serviceOf(type, config);
  return service && !isConnected(service) ? notConnected(service) : null;
}

/** Why a macro could not be played as configured, naming the first step that could not, or null. */
export function macroProblem(config: Fields, records: Readonly<Records>, isConnected: IsConnected): string | null {
  const steps = config.steps;
  if (!Array.isArray(steps) || steps.length === 0) return "This macro has no steps";
  for (const [i, step] of steps.entries()) {
    const problem = stepProblem(step, records, isConnected);
    if (problem) return `Step ${i + 1}: ${problem}`;
  }
  return null;
}
