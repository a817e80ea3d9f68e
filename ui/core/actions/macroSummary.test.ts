import { describe, expect, it } from 'vitest';
import { counted, estimatedRunTime, formatRunTime, stepSummary } from './macroSummary';

describe('a step\'s summary', () => {
  it.each<[unknown, string]>([
    [{ type: 'keystroke', key: 'A', modifiers: ['ctrl', 'shift'] }, 'Ctrl+Shift+A'],
    [{ type: 'keystroke', key: 'F5', modifiers: [], action: 'press' }, 'F5 (hold)'],
    [{ type: 'keystroke', key: 'shift', action: 'release' }, 'shift (release)'],
    [{ type: 'keystroke', key: '', modifiers: ['win'] }, 'Win+?'],
    [{ type: 'keystroke', key: 'A', modifiers: 'ctrl' }, 'A'],
    [{ type: 'delay', duration: 500, unit: 'ms' }, '500ms'],
    [{ type: 'delay', duration: 100, durationMax: 1000, unit: 'ms' }, '100-1000ms'],
    [{ type: 'delay', duration: 2, unit: 's' }, '2s'],
    [{ type: 'delay' }, '0ms'],
    [{ type: 'app_launch', path: 'C:\\Program Files\\OBS/bin\\obs64.exe' }, 'obs64.exe'],
    [{ type: 'app_launch', path: '/usr/bin/' }, 'bin'],
    [{ type: 'app_launch', path: '' }, 'No path'],
    [{ type: 'script', script: 'echo one two three four five six\necho 2' }, 'echo one two three four '],
    [{ type: 'script', script: '' }, 'Empty script'],
    [{ type: 'key_binding', keyCombo: 'Ctrl + K' }, 'Ctrl + K'],
    [{ type: 'key_binding' }, 'No shortcut'],
    [{ type: 'obs_action', obsCommand: 'start_stream' }, 'start_stream'],
    [{ type: 'obs_action' }, 'OBS'],
    [{ type: 'voicemeeter_action' }, 'VoiceMeeter'],
    [{ type: 'govee_action', goveeCommand: 'turn_off' }, 'turn_off'],
    [{ type: 'streamerbot_action', sbCommand: 'run_action', actionName: 'Raid' }, 'Raid'],
    [{ type: 'streamerbot_action', sbCommand: 'run_action' }, 'run_action'],
    [{ type: 'streamerbot_action' }, 'Streamer.bot'],
    [{ type: 'webhook', url: 'https://example.com/hooks/live' }, 'POST https://example.com/'],
    [{ type: 'webhook', method: 'GET', url: '' }, 'GET '],
    [{ type: 'system_audio' }, 'Audio'],
    [{ type: 'open_url', url: 'https://a.example' }, 'https://a.example'],
    [{ type: 'open_url' }, 'No URL'],
    [{ type: 'open_folder' }, 'No folder'],
    [{ type: 'type_text', text: 'Hello there, chat! Welcome' }, 'Hello there, chat! W'],
    [{ type: 'type_text' }, 'Empty'],
    [{ type: 'mic_mute' }, 'Toggle mic mute'],
    [{ type: 'set_audio_level', value: 0.3 }, 'Set audio level'],
    [{ type: 'window_layout', presetId: 'p1' }, 'Apply preset'],
    [{ type: 'git_action', gitCommand: 'pull' }, 'git_action'],
    [{ type: 42 }, 'Unknown step'],
    [null, 'Unknown step'],
  ])('%j reads %j', (step, line) => {
    expect(stepSummary(step)).toBe(line);
  });
});

describe('the run-time estimate', () => {
  const keystroke = { type: 'keystroke', key: 'A' };
  it.each<[string, unknown[], string | null]>([
    ['keystroke, a ranged delay, keystroke, 2 s', [keystroke, { type: 'delay', duration: 100, durationMax: 1000, unit: 'ms' }, keystroke, { type: 'delay', duration: 2, unit: 's' }], '~2.6s'],
    ['only app launches', [{ type: 'app_launch', path: 'a' }, { type: 'app_launch', path: 'b' }], null],
    ['no steps', [], null],
    ['one keystroke', [keystroke], '~30ms'],
    ['a delay in minutes', [{ type: 'delay', duration: 1.5, unit: 'min' }], '~1.5min'],
    ['just under a second', [{ type: 'delay', duration: 999, unit: 'ms' }], '~999ms'],
    ['a second', [{ type: 'delay', duration: 1000 }], '~1.0s'],
    ['a range whose maximum lies below its duration', [{ type: 'delay', duration: 900, durationMax: 200, unit: 'ms' }], '~550ms'],
    ['a delay without a readable duration', [{ type: 'delay', duration: 'soon', unit: 's' }], null],
  ])('%s: %j', (_, steps, shown) => {
    expect(formatRunTime(estimatedRunTime(steps))).toBe(shown);
  });

  it.each([
    [1, 'step', '1 step'],
    [0, 'step', '0 steps'],
    [3, 'keystroke', '3 keystrokes'],
  ])('counts %i %s as %j', (n, word, text) => {
    expect(counted(n, word)).toBe(text);
  });
});
