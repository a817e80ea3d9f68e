// The commands of the media, social, smart-home and game forms, in select
// order, with the parameters each starts from and the note of those without
// fields.
import type { IntegrationCommand } from '../integrationPanel';

export const SPOTIFY_COMMANDS: readonly IntegrationCommand[] = [
  { group: 'Playback', label: 'Play / Pause', value: 'play_pause', note: 'Toggles playback on your active Spotify device.' },
  { group: 'Playback', label: 'Next Track', value: 'next_track', note: 'Skips to the next track in the queue.' },
  { group: 'Playback', label: 'Previous Track', value: 'prev_track', note: 'Goes back to the previous track.' },
  { group: 'Playback', label: 'Set Volume', value: 'set_volume', defaults: { volumePct: 50 } },
  { group: 'Info', label: 'Announce Now Playing', value: 'get_now_playing' },
];

export const DISCORD_COMMANDS: readonly IntegrationCommand[] = [
  { group: 'Webhook', label: 'Send Message', value: 'send_message', defaults: { message: '' } },
  { group: 'Webhook', label: 'Send Announcement', value: 'send_announcement', defaults: { title: '', message: '' } },
  { group: 'Voice', label: 'Toggle Mute', value: 'toggle_mute' },
  { group: 'Voice', label: 'Toggle Deafen', value: 'toggle_deafen' },
  { group: 'Voice', label: 'Set Mute', value: 'set_mute', defaults: { on: true } },
  { group: 'Voice', label: 'Set Deafen', value: 'set_deafen', defaults: { on: true } },
];

export const BLUESKY_COMMANDS: readonly IntegrationCommand[] = [
  { label: 'Post', value: 'post', defaults: { text: '' } },
  { label: 'Post with Link', value: 'post_with_link', defaults: { text: '', url: '' } },
];

export const REDDIT_COMMANDS: readonly IntegrationCommand[] = [
  { label: 'Submit Text Post', value: 'submit_post', defaults: { subreddit: '', title: '', text: '' } },
  { label: 'Submit Link Post', value: 'submit_link', defaults: { subreddit: '', title: '', url: '' } },
];

export const GOVEE_COMMANDS: readonly IntegrationCommand[] = [
  { label: 'Turn On', value: 'turn_on' },
  { label: 'Turn Off', value: 'turn_off' },
  { label: 'Set Brightness', value: 'set_brightness', defaults: { brightness: 100 } },
  { label: 'Set Color', value: 'set_color', defaults: { hexColor: '#ffffff' } },
  { label: 'Set Color Temperature', value: 'set_color_temp', defaults: { colorTemp: 4000 } },
];

export const HUE_COMMANDS: readonly IntegrationCommand[] = [
  { label: 'Turn On', value: 'turn_on' },
  { label: 'Turn Off', value: 'turn_off' },
  { label: 'Set Brightness', value: 'set_brightness', defaults: { brightness: 100 } },
  { label: 'Set Color', value: 'set_color', defaults: { hexColor: '#ffffff' } },
  { label: 'Set Scene', value: 'set_scene', defaults: { sceneId: '' } },
  { label: 'Set Alert', value: 'set_alert', defaults: { alertType: 'select' } },
];

export const HUE_ALERTS = [
  { value: 'select', label: 'Flash Once' },
  { value: 'lselect', label: 'Flash 15 Seconds' },
  { value: 'none', label: 'Stop Alert' },
] as const;

export const EVE_COMMANDS: readonly IntegrationCommand[] = [
  { group: 'Navigation', label: 'Set Autopilot Destination', value: 'set_destination', defaults: { destinationId: '' } },
  { group: 'UI Windows', label: 'Open Market Details', value: 'open_market', defaults: { typeId: '' } },
  { group: 'UI Windows', label: 'Open Info Window', value: 'open_info', defaults: { targetId: '' } },
];

/** The one id field of each EVE command. */
export const EVE_FIELDS: Readonly<Record<string, { field: string; label: string; ariaLabel: string; placeholder: string; hint: string }>> = {
  set_destination: {
    field: 'destinationId',
    label: 'Destination ID (system or station)',
    ariaLabel: 'Destination system or station ID',
    placeholder: 'e.g. 30000142 (Jita)',
    hint: 'Numeric EVE system or station ID',
  },
  open_market: { field: 'typeId', label: 'Item Type ID', ariaLabel: 'Item type ID', placeholder: 'e.g. 34 (Tritanium)', hint: 'Numeric EVE item type ID' },
  open_info: {
    field: 'targetId',
    label: 'Target ID',
    ariaLabel: 'Target entity ID',
    placeholder: 'e.g. character, corp, alliance, or system ID',
    hint: 'Numeric ID of any EVE entity',
  },
};

/** A subreddit's name as it is stored: no white space (the "r/" shown is not part of it). */
export function subredditName(text: string): string {
  return text.replace(/\s+/g, '');
}

/** The colour a colour picker can show: a "#rrggbb" value, else white. */
export function pickerColor(value: string): string {
  return /^#[0-9a-f]{6}$/i.test(value) ? value.toLowerCase() : '#ffffff';
}

/** A device of the Govee list that has an id; its name, or the id when unnamed. */
export interface GoveeDevice {
  deviceId: string;
  model: string;
  label: string;
}

export function goveeDevicesOf(list: unknown): GoveeDevice[] {
  if (!Array.isArray(list)) return [];
  return list.flatMap((d) => {
    if (!d || typeof d !== 'object') return [];
    const { deviceId, model, deviceName } = d as Record<string, unknown>;
    if (typeof deviceId !== 'string' || deviceId === '') return [];
    return [{ deviceId, model: typeof model === 'string' ? model : '', label: typeof deviceName === 'string' && deviceName !== '' ? deviceName : deviceId }];
  });
}
