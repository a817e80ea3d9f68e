// What a library row shows: the swatch drawn from the button's look, the
// second line (group and action caption), and the question asked before the
// button is deleted.
import { assetUrl } from '../backendUrls';
import { clipPathOf } from '../buttons/faceStyle';
import { colorOr } from '../buttons/styleColor';
import type { Button } from '../records/Button';
import type { Page } from '../records/Page';
import { GENERAL, groupOf } from './groups';

const CAPTIONS: Readonly<Record<string, string>> = {
  app_launch: 'App Launch',
  script: 'Script',
  navigate_page: 'Navigate to Page',
  navigate_next: 'Next Page',
  navigate_prev: 'Previous Page',
  macro: 'Macro',
  obs_action: 'OBS',
  streamerbot_action: 'Streamer.bot',
  twitch_action: 'Twitch',
  kick_action: 'Kick',
  trovo_action: 'Trovo',
  git_action: 'Git',
  lore_action: 'Lore',
  github_action: 'GitHub',
  jetbrains_action: 'JetBrains IDE',
  vscode_action: 'VS Code',
  spotify_action: 'Spotify',
  youtube_action: 'YouTube',
  discord_action: 'Discord',
  bluesky_action: 'Bluesky',
  reddit_action: 'Reddit',
  govee_action: 'Govee',
  hue_action: 'Hue',
  voicemeeter_action: 'VoiceMeeter',
  eve_action: 'EVE Online',
  webhook: 'Webhook',
  system_monitor: 'System Monitor',
  system_audio: 'System Audio',
  open_url: 'Open URL',
  open_folder: 'Open Folder',
  type_text: 'Type Text',
  mic_mute: 'Mic Mute',
  switch_profile: 'Switch Profile',
  profile_back: 'Profile Back',
  set_audio_level: 'Audio Level',
  window_layout: 'Window Presets',
};

/** The caption of the button's action; `none` (shown grey) when it has no action. */
export function actionCaption(button: Pick<Button, 'action' | 'actionConfig'>): { text: string; none: boolean } {
  const action = button.action;
  if (typeof action !== 'string' || action === '') return { text: 'No action', none: true };
  if (action === 'key_binding') {
    const combo = button.actionConfig?.keyCombo;
    return { text: typeof combo === 'string' && combo !== '' ? combo : 'Key binding', none: false };
  }
  return { text: Object.hasOwn(CAPTIONS, action) ? CAPTIONS[action] : action, none: false };
}

/** The group with " · " before the caption, unless the group is "General". */
export function groupPrefix(button: Pick<Button, 'category'>): string {
  const group = groupOf(button);
  return group === GENERAL ? '' : `${group} · `;
}

export interface SwatchLook {
  fill: string;
  /** The image address when the button shows an image. */
  image: string | null;
  borderRadius: string;
  clipPath: string | undefined;
  /** The name's first letter, drawn when there is no image and no clip shape. */
  letter: string | null;
  letterColor: string;
}

export function swatchLook(button: Button): SwatchLook {
  const bg = button.background;
  const fill = colorOr(bg?.type === 'color' ? bg.value : undefined, colorOr(button.color, '#3366CC'));
  const image = bg?.type === 'image' && typeof bg.value === 'string' && bg.value !== '' ? assetUrl(bg.value) : null;
  const clipPath = clipPathOf(button.shape);
  const radius = button.cornerRadius;
  let borderRadius: string;
  if (clipPath) borderRadius = '0';
  else if (button.shape === 'circle') borderRadius = '50%';
  else if (typeof radius === 'number' && Number.isFinite(radius)) borderRadius = `${Math.min(radius / 3, 12)}px`;
  else borderRadius = button.shape === 'square' ? '3px' : '5px';
  const name = typeof button.name === 'string' ? button.name : '';
  const letter = !image && !clipPath && name ? [...name][0].toUpperCase() : null;
  return { fill, image, borderRadius, clipPath, letter, letterColor: colorOr(button.textColor, '#FFFFFF') };
}

/** How many placements of the pages hold the button. */
export function placementCount(pages: readonly Page[], buttonId: string): number {
  let count = 0;
  for (const page of pages) {
    for (const placement of Array.isArray(page.buttons) ? page.buttons : []) if (placement?.button?.id === buttonId) count++;
  }
  return count;
}

/** The question asked before a library button is deleted. */
export function deleteQuestion(name: string | undefined, placements: number): string {
  let text = `Delete "${name || 'this button'}"?`;
  if (placements > 0) text += ` It appears on ${placements} page placement${placements === 1 ? '' : 's'}, which will also be removed.`;
  return `${text}\n\nThis cannot be undone.`;
}
