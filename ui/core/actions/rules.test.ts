import { describe, expect, it } from 'vitest';
import { AUDIO_SLIDER_RANGES, audioSliderRange, deriveStateBinding, getAudioTargetKind, isActionConfigComplete } from './rules';

type Config = Record<string, unknown> | null | undefined;

describe('isActionConfigComplete', () => {
  it.each<[string, string | null, Config, boolean]>([
    ['no type', null, {}, false],
    ['no configuration', 'webhook', undefined, false],
    ['webhook with an empty URL', 'webhook', { url: '' }, true],
    ['OBS start_stream with nothing else', 'obs_action', { obsCommand: 'start_stream' }, true],
    ['OBS toggle_source with a blank source', 'obs_action', { obsCommand: 'toggle_source', sceneName: 'Main', sourceName: '  ' }, false],
    ['OBS toggle_source with scene and source', 'obs_action', { obsCommand: 'toggle_source', sceneName: 'Main', sourceName: 'Cam' }, true],
    ['OBS switch_scene without a scene', 'obs_action', { obsCommand: 'switch_scene', sceneName: '' }, false],
    ['OBS switch_scene with a scene', 'obs_action', { obsCommand: 'switch_scene', sceneName: 'Live' }, true],
    ['OBS set_input_volume without an input', 'obs_action', { obsCommand: 'set_input_volume' }, false],
    ['OBS toggle_mute with an input', 'obs_action', { obsCommand: 'toggle_mute', inputName: 'Mic' }, true],
    ['OBS switch_profile with a number for a name', 'obs_action', { obsCommand: 'switch_profile', profileName: 3 }, false],
    ['OBS set_scene_transition with a name', 'obs_action', { obsCommand: 'set_scene_transition', transitionName: 'Fade' }, true],
    ['OBS without a command', 'obs_action', {}, true],
  ])('%s', (_, type, config, expected) => {
    expect(isActionConfigComplete(type, config)).toBe(expected);
  });
});

describe('deriveStateBinding', () => {
  it.each<[string, string | null, Config, string | null]>([
    ['OBS mute of an input', 'obs_action', { obsCommand: 'toggle_mute', inputName: 'Mic/Aux' }, 'obs inputMute:Mic/Aux'],
    ['OBS mute without an input', 'obs_action', { obsCommand: 'toggle_mute', inputName: '' }, null],
    ['OBS source of a scene', 'obs_action', { obsCommand: 'toggle_source', sceneName: 'Main', sourceName: 'Cam' }, 'obs sceneItem:Main:Cam'],
    ['OBS source without a scene', 'obs_action', { obsCommand: 'toggle_source', sourceName: 'Cam' }, null],
    ['OBS scene switch', 'obs_action', { obsCommand: 'switch_scene', sceneName: 'Main' }, null],
    ['VoiceMeeter bus mute by bus index', 'voicemeeter_action', { vmCommand: 'toggle_mute', type: 'bus', busIndex: 2 }, 'voicemeeter Bus[2].Mute'],
    ['VoiceMeeter bus mute by strip index', 'voicemeeter_action', { vmCommand: 'toggle_mute', type: 'bus', stripIndex: 4 }, 'voicemeeter Bus[4].Mute'],
    ['VoiceMeeter strip mute without an index', 'voicemeeter_action', { vmCommand: 'toggle_mute', type: 'strip' }, 'voicemeeter Strip[0].Mute'],
    ['VoiceMeeter mute without a type', 'voicemeeter_action', { vmCommand: 'toggle_mute', stripIndex: 3, busIndex: 1 }, 'voicemeeter Strip[3].Mute'],
    ['VoiceMeeter bus mute command', 'voicemeeter_action', { vmCommand: 'toggle_bus_mute', busIndex: 3 }, 'voicemeeter Bus[3].Mute'],
    ['VoiceMeeter solo', 'voicemeeter_action', { vmCommand: 'toggle_solo' }, 'voicemeeter Strip[0].Solo'],
    ['VoiceMeeter EQ', 'voicemeeter_action', { vmCommand: 'set_eq', busIndex: 3 }, 'voicemeeter Bus[3].EQ.on'],
    ['VoiceMeeter gain', 'voicemeeter_action', { vmCommand: 'set_gain', stripIndex: 1 }, null],
    ['Spotify now playing', 'spotify_action', { spotifyCommand: 'get_now_playing' }, 'spotify isPlaying'],
    ['Spotify play/pause', 'spotify_action', { spotifyCommand: 'play_pause' }, null],
    ['a key binding', 'key_binding', { keyCombo: 'F1' }, null],
    ['no configuration', 'obs_action', null, null],
  ])('%s', (_, type, config, expected) => {
    const binding = deriveStateBinding(type, config);
    expect(binding && `${binding.source} ${binding.stateName}`).toBe(expected);
  });
});

describe('audio targets of sliders', () => {
  it.each<[string, Config, string | null]>([
    ['set_audio_level', { target: { kind: 'mic' } }, 'mic'],
    ['set_audio_level', { value: 0.5 }, null],
    ['voicemeeter_action', { vmCommand: 'set_bus_gain' }, 'voicemeeter_bus'],
    ['voicemeeter_action', { vmCommand: 'toggle_mute' }, 'voicemeeter'],
    ['obs_action', {}, 'obs'],
    ['system_audio', { audioCommand: 'volume_up' }, 'system_master'],
    ['webhook', { url: '' }, null],
    ['obs_action', undefined, null],
  ])('%s %j drives %s', (type, config, expected) => {
    expect(getAudioTargetKind(type, config)).toBe(expected);
  });

  it('gives each kind its range; others have none', () => {
    expect(audioSliderRange('voicemeeter')).toEqual({ min: -57, max: 12, unitLabel: 'dB' });
    expect(audioSliderRange('obs')).toEqual({ min: -95.9, max: 0, unitLabel: 'dB' });
    expect(audioSliderRange('system_master')).toBe(AUDIO_SLIDER_RANGES.system_master);
    expect(audioSliderRange('speakers')).toBeNull();
    expect(audioSliderRange('constructor')).toBeNull();
    expect(audioSliderRange(null)).toBeNull();
  });
});
