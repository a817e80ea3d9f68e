import { describe, expect, it } from 'vitest';
import { ActionCatalog } from './catalog';
import { MacroStepCatalog, newStep, readSteps, stepIcon, stepTypeOf } from './macroSteps';

describe('the step catalogue', () => {
  it('holds the 22 step types in their groups, and none of the action types a macro cannot run', () => {
    expect(MacroStepCatalog.map((g) => [g.label, g.items.length])).toEqual([
      ['Macro', 2],
      ['System', 7],
      ['Audio', 4],
      ['Streaming', 5],
      ['Media', 1],
      ['Social', 1],
      ['Smart Home', 1],
      ['Other', 1],
    ]);
    const types = new Set(MacroStepCatalog.flatMap((g) => g.items.map((i) => i.value)));
    const refused = ['macro', 'navigate_page', 'navigate_next', 'navigate_prev', 'profile_back', 'switch_profile', 'git_action', 'lore_action',
      'github_action', 'jetbrains_action', 'vscode_action', 'eve_action', 'system_monitor', 'youtube_action', 'bluesky_action', 'reddit_action', 'hue_action'];
    const actions = ActionCatalog.flatMap((g) => g.items.map((i) => i.value as string));
    expect(actions.filter((a) => !types.has(a as never)).sort()).toEqual(refused.sort());
  });

  it('gives each new step a copy of its defaults, VoiceMeeter\'s strip-or-bus choice as vmType', () => {
    const first = newStep('keystroke');
    expect(first).toEqual({ type: 'keystroke', action: 'tap', key: '', modifiers: [] });
    (first.modifiers as string[]).push('ctrl');
    expect(newStep('keystroke').modifiers).toEqual([]);
    expect(newStep('delay')).toEqual({ type: 'delay', duration: 500, unit: 'ms' });
    expect(newStep('voicemeeter_action')).toEqual({ type: 'voicemeeter_action', vmCommand: 'toggle_mute', vmType: 'strip', stripIndex: 0 });
    const level = newStep('set_audio_level');
    (level.target as { kind: string }).kind = 'mic';
    expect(newStep('set_audio_level').target).toEqual({ kind: 'system_master' });
  });

  it.each([
    ['keystroke', 'Keyboard'],
    ['delay', 'Clock'],
    ['obs_action', 'Video'],
    ['mic_mute', 'Mic'],
    ['navigate_page', 'Keyboard'],
    [undefined, 'Keyboard'],
  ])('shows %j with the %s icon', (type, icon) => {
    expect(stepIcon(type)).toBe(icon);
  });

  it('reads only lists as steps and only catalogue types as editable', () => {
    expect(readSteps('nope')).toEqual([]);
    expect(readSteps({ 0: 'a' })).toEqual([]);
    expect(stepTypeOf({ type: 'delay' })).toBe('delay');
    expect(stepTypeOf({ type: 'git_action' })).toBeNull();
    expect(stepTypeOf(null)).toBeNull();
    expect(stepTypeOf('delay')).toBeNull();
  });
});
