// What the Integrations tab tells the user, worked out from counts and records.

/** "1 scene", "4 scenes". */
export function countOf(n: number, singular: string, plural = `${singular}s`): string {
  return `${n} ${n === 1 ? singular : plural}`;
}

/** "Connected to OBS (4 scenes, 2 profiles, 3 transitions)": profiles only beyond one, transitions only when any. */
export function obsConnectedText(scenes: number, profiles: number, transitions: number): string {
  const parts = [countOf(scenes, 'scene')];
  if (profiles > 1) parts.push(countOf(profiles, 'profile'));
  if (transitions > 0) parts.push(countOf(transitions, 'transition'));
  return `Connected to OBS (${parts.join(', ')})`;
}

export function streamerBotConnectedText(actions: number): string {
  return `Connected to Streamer.bot (${countOf(actions, 'action')})`;
}

export function voiceMeeterConnectedText(version: string | null | undefined): string {
  return version ? `Connected (v${version})` : 'Connected';
}

export function goveeConnectedText(devices: number): string {
  return `Connected — ${countOf(devices, 'device')} found`;
}

export function goveeDevicesText(devices: number): string {
  return `${countOf(devices, 'device')} found`;
}

export function hueFoundText(bridges: number): string {
  return `Found ${countOf(bridges, 'bridge')}`;
}

export function hueConnectedText(bridgeIp: string | null | undefined, lights: number, groups: number): string {
  return `Connected to bridge at ${bridgeIp ?? ''} (${countOf(lights, 'light')}, ${countOf(groups, 'group')})`;
}

/** The bridge card's line: "192.168.1.20 · 4 lights, 2 groups", the address only when known. */
export function hueBridgeLine(bridgeIp: string | null | undefined, lights: number, groups: number): string {
  const counts = `${countOf(lights, 'light')}, ${countOf(groups, 'group')}`;
  return bridgeIp ? `${bridgeIp} · ${counts}` : counts;
}

/** What a JetBrains connect answered: the pinned port, or how many IDEs were found. */
export function jetBrainsConnectedText(mode: string, ides: readonly number[]): string {
  if (mode === 'pinned') return `Pinned to port ${ides[0] ?? ''}`;
  return `${countOf(ides.length, 'IDE')} detected`;
}

/** The JetBrains status line: the connect text, with the ports found in auto mode. */
export function jetBrainsStatusText(connected: boolean, mode: string, ides: readonly number[]): string {
  if (!connected) return 'Not connected';
  if (mode === 'pinned') return jetBrainsConnectedText(mode, ides);
  const ports = ides.length > 0 ? ` (${ides.length === 1 ? 'port' : 'ports'} ${ides.join(', ')})` : '';
  return `${jetBrainsConnectedText(mode, ides)}${ports}`;
}

export function vsCodeStatusText(listening: boolean, windows: number): string {
  return listening ? `Listening — ${countOf(windows, 'window')} connected` : 'Not listening';
}

export function vsCodeListeningText(port: number | string): string {
  return `Listening on port ${port} — open VS Code to connect`;
}

export function autoConnectFailedText(label: string): string {
  return `Auto-connect failed for ${label}. Is the service running?`;
}

/** A group's header: the first two connected rows, then how many more. */
export function groupSummaryText(connected: readonly string[]): string {
  if (connected.length === 0) return 'None connected';
  const shown = `${connected.slice(0, 2).join(', ')} connected`;
  return connected.length > 2 ? `${shown} · ${connected.length - 2} more` : shown;
}

const SPOTIFY_CLIENT_ID = /^[0-9a-f]{32}$/;

/** A Spotify Client ID is exactly 32 lower-case hexadecimal characters. */
export function isSpotifyClientId(text: string): boolean {
  return SPOTIFY_CLIENT_ID.test(text);
}

export const WEBHOOK_MASK = '••••••••';

/**
 * A webhook address as the screen shows it: its last non-empty path segment
 * (the token) masked, and no query or fragment, so a trailing "/" or "?wait=true"
 * never shows the token.
 */
export function maskWebhookUrl(address: string): string {
  const cut = address.search(/[?#]/);
  const bare = cut >= 0 ? address.slice(0, cut) : address;
  const parts = bare.split('/');
  for (let i = parts.length - 1; i >= 0; i--) {
    if (parts[i] !== '' && !(i === 0 && parts[i].endsWith(':'))) {
      parts[i] = WEBHOOK_MASK;
      return parts.join('/');
    }
  }
  return WEBHOOK_MASK;
}
