import { describe, expect, it } from 'vitest';
import type { ActionFormContext } from './forms/formProps';
import { commandChange, groupCommands, panelStatus, selectedCommand, type IntegrationFormType } from './integrationPanel';

function ctx(over: Partial<ActionFormContext> = {}): ActionFormContext {
  return { connected: {}, lists: {}, accountName: null, githubAuthenticated: false, pages: [], ...over };
}

const line = (type: IntegrationFormType, c: ActionFormContext) => {
  const s = panelStatus(type, c);
  return [s.items.map((i) => `${i.connected ? '+' : '-'}${i.text}`).join(' | '), s.detail, s.hints.map((h) => h.text).join(' | ')];
};

describe('integration status lines', () => {
  it.each<[string, IntegrationFormType, ActionFormContext, (string | null)[]]>([
    ['OBS off', 'obs_action', ctx(), ['-OBS Not Connected', null, 'Connect OBS in Settings to enable dropdowns.']],
    ['OBS with scenes and one profile', 'obs_action', ctx({ connected: { obs: true }, lists: { obsScenes: [1, 2, 3], obsProfiles: [1] } }), ['+OBS Connected', '3 scenes', '']],
    ['OBS with profiles', 'obs_action', ctx({ connected: { obs: true }, lists: { obsScenes: [1], obsProfiles: [1, 2] } }), ['+OBS Connected', '1 scenes · 2 profiles', '']],
    ['Streamer.bot with one action', 'streamerbot_action', ctx({ connected: { streamerbot: true }, lists: { sbActions: [{}] } }), ['+Streamer.bot Connected', '1 action', '']],
    ['Twitch with a login', 'twitch_action', ctx({ connected: { twitch: true }, accountName: 'caster' }), ['+Connected as @caster', null, '']],
    ['Kick without a name', 'kick_action', ctx({ connected: { kick: true } }), ['+Connected', null, '']],
    ['YouTube with a channel', 'youtube_action', ctx({ connected: { youtube: true }, accountName: 'Chan' }), ['+Connected — Chan', null, '']],
    ['Reddit', 'reddit_action', ctx({ connected: { reddit: true }, accountName: 'me' }), ['+Connected as u/me', null, '']],
    ['Govee without devices', 'govee_action', ctx({ connected: { govee: true } }), ['+Connected (0 devices)', null, 'No Govee devices found. Check your API key in Settings.']],
    ['Govee with one device', 'govee_action', ctx({ connected: { govee: true }, lists: { goveeDevices: [{}] } }), ['+Connected (1 device)', null, '']],
    ['GitHub follows the sign-in flag', 'github_action', ctx({ connected: { github: true } }), ['-GitHub Not Connected', null, 'Connect GitHub in Settings → Developer.']],
    ['Discord with the voice only', 'discord_action', ctx({ connected: { discordVoice: true } }), ['-Webhook Not Configured | +Voice Connected', null, 'Set a webhook URL in Settings.']],
  ])('%s', (_, type, c, expected) => {
    expect(line(type, c)).toEqual(expected);
  });

  it('draws a missing VoiceMeeter in the accent colour, others in red', () => {
    expect(panelStatus('voicemeeter_action', ctx()).items[0].offTone).toBe('accent');
    expect(panelStatus('hue_action', ctx()).items[0].offTone).toBe('red');
    expect(panelStatus('hue_action', ctx()).hints[0]).toEqual({ key: 'hue', text: 'Connect your Hue bridge in Settings.', ariaLabel: 'Open Settings to connect Philips Hue' });
  });
});

describe('integration commands', () => {
  const commands = [
    { value: 'a', label: 'A', group: 'Scenes' },
    { value: 'b', label: 'B', group: 'Stream' },
    { value: 'c', label: 'C', group: 'Scenes', defaults: { sceneName: '', list: [] as unknown[] } },
  ];

  it('groups in the order groups first occur', () => {
    expect(groupCommands(commands).map((g) => `${g.label}: ${g.commands.map((c) => c.value).join('')}`)).toEqual(['Scenes: ac', 'Stream: b']);
  });

  it('selects the stored command, else the default', () => {
    expect(selectedCommand({ obsCommand: 'b' }, 'obsCommand', 'a')).toBe('b');
    expect(selectedCommand({}, 'obsCommand', 'a')).toBe('a');
  });

  it('reports a new command with its own copies of the defaults', () => {
    const change = commandChange('obsCommand', commands[2], 'c');
    expect(change).toEqual({ obsCommand: 'c', sceneName: '', list: [] });
    expect(change.list).not.toBe(commands[2].defaults!.list);
  });
});
