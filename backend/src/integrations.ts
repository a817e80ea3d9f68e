// The integrations the UI knows. This backend reaches no outside service, so every one
// of them is and stays "disconnected".

export const INTEGRATIONS: ReadonlyArray<{ key: string; label: string }> = [
  { key: "obs", label: "OBS Studio" },
  { key: "streamerbot", label: "Streamer.bot" },
  { key: "twitch", label: "Twitch" },
  { key: "kick", label: "Kick" },
  { key: "trovo", label: "Trovo" },
  { key: "git", label: "Git" },
  { key: "lore", label: "Lore" },
  { key: "github", label: "GitHub" },
  { key: "jetbrains", label: "JetBrains IDE" },
  { key: "vscode", label: "VS Code" },
  { key: "spotify", label: "Spotify" },
  { key: "youtube", label: "YouTube" },
  { key: "discord", label: "Discord" },
  { key: "bluesky", label: "Bluesky" },
  { key: "reddit", label: "Reddit" },
  { key: "govee", label: "Govee" },
  { key: "hue", label: "Philips Hue" },
  { key: "voicemeeter", label: "VoiceMeeter" },
  { key: "eve", label: "EVE Online" },
];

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
