import { describe, expect, it } from 'vitest';
import type { ActionStepType } from '../../../core/actions/macroSteps';
import { stepAfterForm, stepConfig } from './stepForms';

describe('an action step through its form', () => {
  it.each<[string, ActionStepType, Record<string, unknown>, Record<string, unknown>, Record<string, unknown>]>([
    [
      'OBS: the change is laid over the step',
      'obs_action',
      { type: 'obs_action', obsCommand: 'switch_scene', sceneName: 'Intro', inputName: 'Mic' },
      { sceneName: 'Live' },
      { type: 'obs_action', obsCommand: 'switch_scene', sceneName: 'Live', inputName: 'Mic' },
    ],
    [
      'a field reported away is removed',
      'webhook',
      { type: 'webhook', url: 'https://a.example', body: 'x' },
      { body: undefined },
      { type: 'webhook', url: 'https://a.example' },
    ],
    [
      'the audio level replaces every field but the type',
      'set_audio_level',
      { type: 'set_audio_level', target: { kind: 'obs', ref: 'Mic' }, value: 0.2, stale: true },
      { target: { kind: 'system_master' }, value: 0.2 },
      { type: 'set_audio_level', target: { kind: 'system_master' }, value: 0.2 },
    ],
    [
      'so does the window preset picker',
      'window_layout',
      { type: 'window_layout', presetId: 'old', note: 1 },
      { presetId: 'p-2' },
      { type: 'window_layout', presetId: 'p-2' },
    ],
    [
      'VoiceMeeter: the form\'s type is stored as vmType',
      'voicemeeter_action',
      { type: 'voicemeeter_action', vmCommand: 'toggle_mute', vmType: 'bus', busIndex: 2 },
      { type: 'strip', stripIndex: 0 },
      { type: 'voicemeeter_action', vmCommand: 'toggle_mute', vmType: 'strip', busIndex: 2, stripIndex: 0 },
    ],
    [
      'a form that reports a type of its own cannot change the step\'s',
      'open_url',
      { type: 'open_url', url: '' },
      { type: 'script', url: 'https://b.example' },
      { type: 'open_url', url: 'https://b.example' },
    ],
  ])('%s', (_, type, step, reported, after) => {
    expect(stepAfterForm(type, step, reported)).toEqual(after);
  });

  it('gives the form the step\'s fields without its type, VoiceMeeter\'s vmType as type', () => {
    expect(stepConfig('obs_action', { type: 'obs_action', obsCommand: 'start_stream' })).toEqual({ obsCommand: 'start_stream' });
    expect(stepConfig('voicemeeter_action', { type: 'voicemeeter_action', vmType: 'bus', busIndex: 1 })).toEqual({ type: 'bus', busIndex: 1 });
    expect(stepConfig('voicemeeter_action', { type: 'voicemeeter_action', stripIndex: 1 })).toEqual({ stripIndex: 1 });
  });
});
