// What a tested action needs before it could be carried out: the fields of its
// configuration, and the outside program it drives being connected. This backend
// carries none of them out; an action that passes is acknowledged as done.

import { integrationOfAction } from "./integrations";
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
