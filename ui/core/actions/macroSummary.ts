// What the macro editor says about its steps: a line per step, the counts and
// the estimated run time.
import type { MacroStep } from './macroSteps';

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

function number(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

function capitalised(word: string): string {
  return word.charAt(0).toUpperCase() + word.slice(1);
}

/** A step's modifiers, as stored; anything but a list of texts reads as none. */
export function stepModifiers(step: MacroStep): string[] {
  return Array.isArray(step.modifiers) ? step.modifiers.filter((m): m is string => typeof m === 'string') : [];
}

/** The modifiers (first letter upper case) and the key of a keystroke, "?" for no key. */
export function keystrokeKeys(step: MacroStep): string[] {
  return [...stepModifiers(step).map(capitalised), text(step.key) || '?'];
}

// The command of an integration step, else the integration's name.
const COMMAND_STEPS: Readonly<Record<string, readonly [string, string]>> = {
  obs_action: ['obsCommand', 'OBS'],
  twitch_action: ['twitchCommand', 'Twitch'],
  kick_action: ['kickCommand', 'Kick'],
  trovo_action: ['trovoCommand', 'Trovo'],
  spotify_action: ['spotifyCommand', 'Spotify'],
  discord_action: ['discordCommand', 'Discord'],
  govee_action: ['goveeCommand', 'Govee'],
  voicemeeter_action: ['vmCommand', 'VoiceMeeter'],
};

const FIXED: Readonly<Record<string, string>> = {
  mic_mute: 'Toggle mic mute',
  set_audio_level: 'Set audio level',
  window_layout: 'Apply preset',
};

function delaySummary(step: MacroStep): string {
  const unit = text(step.unit) || 'ms';
  const duration = number(step.duration);
  return step.durationMax !== undefined ? `${duration}-${number(step.durationMax)}${unit}` : `${duration}${unit}`;
}

/** The one-line summary of a step. */
export function stepSummary(value: unknown): string {
  if (!value || typeof value !== 'object') return 'Unknown step';
  const step = value as MacroStep;
  const type = step.type;
  if (typeof type === 'string' && Object.hasOwn(COMMAND_STEPS, type)) {
    const [field, name] = COMMAND_STEPS[type];
    return text(step[field]) || name;
  }
  if (typeof type === 'string' && Object.hasOwn(FIXED, type)) return FIXED[type];
  switch (type) {
    case 'keystroke': {
      const held = step.action === 'press' ? ' (hold)' : step.action === 'release' ? ' (release)' : '';
      return keystrokeKeys(step).join('+') + held;
    }
    case 'delay':
      return delaySummary(step);
    case 'app_launch':
      return text(step.path).split(/[\\/]/).filter(Boolean).at(-1) ?? 'No path';
    case 'script':
      return text(step.script).split(/\r?\n/)[0].slice(0, 24) || 'Empty script';
    case 'key_binding':
      return text(step.keyCombo) || 'No shortcut';
    case 'streamerbot_action':
      return text(step.actionName) || text(step.sbCommand) || 'Streamer.bot';
    case 'webhook':
      return `${text(step.method) || 'POST'} ${text(step.url).slice(0, 20)}`;
    case 'system_audio':
      return text(step.audioCommand) || 'Audio';
    case 'open_url':
      return text(step.url) || 'No URL';
    case 'open_folder':
      return text(step.folderPath) || 'No folder';
    case 'type_text':
      return text(step.text).slice(0, 20) || 'Empty';
  }
  return typeof type === 'string' && type !== '' ? type : 'Unknown step';
}

const KEYSTROKE_MS = 30;
const UNIT_MS: Readonly<Record<string, number>> = { ms: 1, s: 1000, min: 60000 };

function isStep(value: unknown, type: string): value is MacroStep {
  return !!value && typeof value === 'object' && (value as MacroStep).type === type;
}

/** How long the steps take, in ms: 30 per keystroke, each delay (a range by its middle), nothing for the rest. */
export function estimatedRunTime(steps: readonly unknown[]): number {
  let total = 0;
  for (const step of steps) {
    if (isStep(step, 'keystroke')) total += KEYSTROKE_MS;
    else if (isStep(step, 'delay')) {
      const duration = number(step.duration);
      const wait = step.durationMax !== undefined ? (duration + number(step.durationMax)) / 2 : duration;
      total += wait * (UNIT_MS[text(step.unit)] ?? 1);
    }
  }
  return total;
}

/** "~2.6s": ms below a second, seconds below a minute, else minutes; nothing for no time. */
export function formatRunTime(ms: number): string | null {
  if (!(ms > 0)) return null;
  const whole = Math.round(ms);
  if (whole < 1000) return `~${whole}ms`;
  const seconds = (ms / 1000).toFixed(1);
  if (Number(seconds) < 60) return `~${seconds}s`;
  return `~${(ms / 60000).toFixed(1)}min`;
}

export function countOf(steps: readonly unknown[], type: 'keystroke' | 'delay'): number {
  return steps.filter((s) => isStep(s, type)).length;
}

/** "1 step", "3 keystrokes": the count with the word, plural but for one. */
export function counted(n: number, word: string): string {
  return `${n} ${word}${n === 1 ? '' : 's'}`;
}
