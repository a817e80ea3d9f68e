// The integrations the UI and the backend know, in the order the UI lists them.

export const INTEGRATIONS = [
  { key: 'obs', label: 'OBS Studio' },
  { key: 'streamerbot', label: 'Streamer.bot' },
  { key: 'twitch', label: 'Twitch' },
  { key: 'kick', label: 'Kick' },
  { key: 'trovo', label: 'Trovo' },
  { key: 'git', label: 'Git' },
  { key: 'lore', label: 'Lore' },
  { key: 'github', label: 'GitHub' },
  { key: 'jetbrains', label: 'JetBrains IDE' },
  { key: 'vscode', label: 'VS Code' },
  { key: 'spotify', label: 'Spotify' },
  { key: 'youtube', label: 'YouTube' },
  { key: 'discord', label: 'Discord' },
  { key: 'bluesky', label: 'Bluesky' },
  { key: 'reddit', label: 'Reddit' },
  { key: 'govee', label: 'Govee' },
  { key: 'hue', label: 'Philips Hue' },
  { key: 'voicemeeter', label: 'VoiceMeeter' },
  { key: 'eve', label: 'EVE Online' },
] as const;

export type IntegrationKey = (typeof INTEGRATIONS)[number]['key'];

export type IntegrationState = 'connected' | 'connecting' | 'reconnecting' | 'disconnected' | 'failed';
