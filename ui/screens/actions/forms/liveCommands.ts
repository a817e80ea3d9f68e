// The commands of the live-platform forms, in select order, with the
// parameters each starts from and the note of those without fields.
import type { IntegrationCommand } from '../integrationPanel';

export const TITLE_PLACEHOLDER = 'e.g. "Playing Elden Ring | !discord"';

export const TWITCH_COMMANDS: readonly IntegrationCommand[] = [
  { group: 'Chat', label: 'Send Chat Message', value: 'send_chat_message', defaults: { message: '' } },
  { group: 'Chat', label: 'Announce', value: 'announce', defaults: { message: '', color: 'primary' } },
  { group: 'Stream', label: 'Create Clip', value: 'create_clip', note: 'No configuration required — creates a clip instantly.' },
  { group: 'Stream', label: 'Create Stream Marker', value: 'create_marker', defaults: { description: '' } },
  { group: 'Stream', label: 'Start Commercial', value: 'start_commercial', defaults: { length: 30 } },
  { group: 'Stream', label: 'Get Viewer Count', value: 'get_viewer_count', note: 'No configuration required — fetches the current viewer count.' },
  { group: 'Channel', label: 'Shoutout', value: 'shoutout', defaults: { toUserLogin: '' } },
  { group: 'Channel', label: 'Update Stream Title', value: 'update_title', defaults: { title: '' } },
  { group: 'Channel', label: 'Update Category / Game', value: 'update_game', defaults: { gameName: '' } },
  { group: 'Channel', label: 'Create Poll', value: 'create_poll', defaults: { title: '', choices: '', durationSeconds: 60 } },
];

export const ANNOUNCEMENT_COLORS = ['primary', 'blue', 'green', 'orange', 'purple'] as const;
export const COMMERCIAL_LENGTHS = [30, 60, 90, 120, 150, 180] as const;

export const KICK_COMMANDS: readonly IntegrationCommand[] = [
  { group: 'Chat', label: 'Send Chat Message', value: 'send_chat_message', defaults: { message: '', asBot: false } },
  { group: 'Channel', label: 'Update Stream Title', value: 'update_title', defaults: { title: '' } },
  { group: 'Channel', label: 'Update Stream Category', value: 'update_category', defaults: { categoryId: '', categoryName: '' } },
  {
    group: 'Info',
    label: 'Get Viewer Count',
    value: 'get_viewer_count',
    note: 'No configuration required — fetches the current live viewer count and stream status.',
  },
  { group: 'Moderation', label: 'Delete Chat Message', value: 'delete_chat_message', defaults: { messageId: '' } },
  { group: 'Moderation', label: 'Ban User', value: 'ban_user', defaults: { userId: '', reason: '' } },
  { group: 'Moderation', label: 'Timeout User', value: 'timeout_user', defaults: { userId: '', durationMinutes: 10, reason: '' } },
  { group: 'Moderation', label: 'Unban User', value: 'unban_user', defaults: { userId: '' } },
];

export const TROVO_COMMANDS: readonly IntegrationCommand[] = [
  { group: 'Chat', label: 'Send Chat Message', value: 'send_chat_message', defaults: { message: '' } },
  { group: 'Channel', label: 'Update Stream Title', value: 'update_title', defaults: { title: '' } },
  { group: 'Channel', label: 'Update Stream Category', value: 'update_category', defaults: { categoryId: '', categoryName: '' } },
  {
    group: 'Info',
    label: 'Get Channel Info',
    value: 'get_channel_info',
    note: 'No configuration required — fetches your channel title, category, viewer count, and live status.',
  },
  { group: 'Info', label: 'Get Viewer Count', value: 'get_viewer_count', note: 'No configuration required — fetches the current live viewer count.' },
  { group: 'Moderation', label: 'Chat Command (Moderation)', value: 'chat_command', defaults: { command: '' } },
];

/** The Trovo moderation presets: each fills the command with its template. */
export const TROVO_PRESETS: readonly { label: string; command: string }[] = [
  { label: 'Ban', command: 'ban username' },
  { label: 'Timeout', command: 'timeout username 600' },
  { label: 'Slow mode', command: 'slow 30' },
  { label: 'Slow off', command: 'slowoff' },
  { label: 'Clear chat', command: 'clear' },
  { label: 'Subs-only', command: 'subscribers' },
];

export const YOUTUBE_COMMANDS: readonly IntegrationCommand[] = [
  { label: 'Send Live Chat Message', value: 'send_live_chat', defaults: { message: '' } },
  { label: 'Get Live Viewer Count', value: 'get_live_viewers', note: 'No configuration required — fetches the current live viewer count.' },
  { label: 'End Live Stream', value: 'end_live_stream' },
  { label: 'Update Stream Title', value: 'update_title', defaults: { title: '' } },
  { label: 'Update Category', value: 'update_category', defaults: { categoryId: '', categoryName: '' } },
  { label: 'Delete Chat Message', value: 'delete_chat_message', defaults: { messageId: '' } },
  { label: 'Timeout User', value: 'timeout_user', defaults: { userChannelId: '', durationSeconds: 600 } },
  { label: 'Add Moderator', value: 'add_moderator', defaults: { channelId: '' } },
  { label: 'Remove Moderator', value: 'remove_moderator', defaults: { channelId: '' } },
  { label: 'Insert Ad Break', value: 'insert_ad_break', defaults: { durationSeconds: 30 } },
];

/** A Twitch login as the platform takes it: lower case, no white space. */
export function twitchLogin(text: string): string {
  return text.replace(/\s+/g, '').toLowerCase();
}
