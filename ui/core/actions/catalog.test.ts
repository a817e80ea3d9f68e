import { describe, expect, it } from 'vitest';
import { ACTION_TYPE_ICONS, ACTION_TYPE_LABELS, ActionCatalog, DEFAULT_ACTION_CONFIGS, actionTypeLabel, defaultActionConfig } from './catalog';

describe('the action catalogue', () => {
  it('lists 37 types in 11 groups, in order, each once', () => {
    expect(ActionCatalog.map((g) => g.label)).toEqual([
      'System', 'Audio', 'Streaming', 'Media', 'Social', 'Smart Home', 'Developer', 'Gaming', 'Monitoring', 'Navigation', 'Other',
    ]);
    const values = ActionCatalog.flatMap((g) => g.items.map((i) => i.value));
    expect(values).toHaveLength(37);
    expect(new Set(values).size).toBe(37);
    expect(values.slice(0, 3)).toEqual(['app_launch', 'key_binding', 'macro']);
    expect(values.at(-1)).toBe('webhook');
    expect(Object.keys(ACTION_TYPE_ICONS).sort()).toEqual([...values].sort());
  });

  it('marks the four pending types, and their labels say so', () => {
    const pending = ActionCatalog.flatMap((g) => g.items.filter((i) => i.pending).map((i) => i.value));
    expect(pending).toEqual(['youtube_action', 'bluesky_action', 'reddit_action', 'hue_action']);
    expect(ACTION_TYPE_LABELS.youtube_action).toBe('YouTube (Pending)');
    expect(ACTION_TYPE_LABELS.hue_action).toBe('Philips Hue (Pending)');
    expect(ACTION_TYPE_LABELS.key_binding).toBe('Keyboard Shortcut');
    expect(actionTypeLabel('no_such_type')).toBeNull();
    expect(actionTypeLabel('toString')).toBeNull();
  });

  it.each([
    ['script', { script: '', shell: 'cmd.exe' }],
    ['set_audio_level', { target: { kind: 'system_master' }, value: 0.5 }],
    ['voicemeeter_action', { vmCommand: 'toggle_mute', type: 'strip', stripIndex: 0 }],
    ['vscode_action', { vscodeCommand: 'execute_command', commandId: 'workbench.action.debug.start', args: '' }],
    ['macro', { steps: [] }],
    ['navigate_next', {}],
    ['unknown_type', {}],
  ])('picking %s starts from %j', (type, expected) => {
    expect(defaultActionConfig(type)).toEqual(expected);
  });

  it('hands out copies, so editing one leaves the defaults alone', () => {
    const config = defaultActionConfig('set_audio_level');
    (config.target as { kind: string }).kind = 'mic';
    (defaultActionConfig('macro').steps as unknown[]).push({});
    expect(DEFAULT_ACTION_CONFIGS.set_audio_level).toEqual({ target: { kind: 'system_master' }, value: 0.5 });
    expect(DEFAULT_ACTION_CONFIGS.macro).toEqual({ steps: [] });
    expect(Object.keys(DEFAULT_ACTION_CONFIGS)).not.toContain('navigate_prev');
  });
});
