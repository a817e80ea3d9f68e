import { describe, expect, it } from 'vitest';
import { audioInputs, groupedActions, inputKindLabel, inputsOf, isAudioInputKind, namesOf, sourcesOf } from './obs';

describe('OBS input kinds', () => {
  it.each([
    ['wasapi_input_capture', true, 'Mic'],
    ['wasapi_output_capture', true, 'Desktop Audio'],
    ['pulse_input_capture', true, 'Mic'],
    ['pulse_output_capture', true, 'Desktop Audio'],
    ['coreaudio_input_capture', true, 'Mic'],
    ['coreaudio_output_capture', true, 'Desktop Audio'],
    ['alsa_input_capture', true, null],
    ['game_capture', true, 'Game Capture'],
    ['screen_capture', true, 'Screen'],
    ['monitor_capture', true, 'Screen'],
    ['dshow_input', false, 'Camera/Capture'],
    ['browser_source', false, 'Browser'],
    ['image_source', false, 'Image'],
    ['text_gdiplus_v2', false, 'Text'],
    ['vlc_source', false, 'Media'],
    ['ffmpeg_source', false, 'Media'],
    ['sck_audio_capture', true, null],
    ['color_source', false, null],
    [undefined, false, null],
    [42, false, null],
  ])('%j: audio %s, label %j', (kind, audio, label) => {
    expect(isAudioInputKind(kind)).toBe(audio);
    expect(inputKindLabel(kind)).toBe(label);
  });

  const input = (inputName: string, inputKind: string) => ({ inputName, inputKind });

  it.each([
    [
      'only the audio inputs, noted as such',
      [input('Mic', 'wasapi_input_capture'), input('Alerts', 'browser_source'), input('Logo', 'image_source')],
      ['Mic'],
      true,
    ],
    ['every input when none is audio', [input('Alerts', 'browser_source'), input('Logo', 'image_source')], ['Alerts', 'Logo'], false],
    ['no note when all are audio', [input('Mic', 'wasapi_input_capture'), input('Desk', 'wasapi_output_capture')], ['Mic', 'Desk'], false],
    ['nothing', [], [], false],
  ])('a mute offers %s', (_, inputs, names, audioOnly) => {
    const offered = audioInputs(inputs);
    expect(offered.inputs.map((i) => i.inputName)).toEqual(names);
    expect(offered.audioOnly).toBe(audioOnly);
  });

  it('leaves out list entries of the wrong shape', () => {
    expect(namesOf(['Live', 3, null, '', 'Intro'])).toEqual(['Live', 'Intro']);
    expect(namesOf('Live')).toEqual([]);
    expect(inputsOf([input('Mic', 'x'), { inputName: 5 }, 'Mic', null])).toEqual([input('Mic', 'x')]);
    const map = { Live: [{ sourceName: 'Cam', inputKind: 'dshow_input' }, { name: 'bad' }], Broken: 'yes' };
    expect(sourcesOf(map, 'Live')).toEqual([{ sourceName: 'Cam', inputKind: 'dshow_input' }]);
    expect(sourcesOf(map, 'Broken')).toEqual([]);
    expect(sourcesOf(map, 'toString')).toEqual([]);
    expect(sourcesOf(null, 'Live')).toEqual([]);
  });
});

describe('Streamer.bot actions in groups', () => {
  it('sorts the groups by name with the ungrouped among them, actions in list order', () => {
    const groups = groupedActions([
      { id: '1', name: 'Scene A', group: 'Scenes', enabled: true },
      { id: '2', name: 'Loose', enabled: true },
      { id: '3', name: 'Raid', group: 'Alerts', enabled: false },
      { id: '4', name: 'Scene B', group: 'Scenes', enabled: true },
      { id: 5, name: 'Numbered id', group: '' },
      { name: 'no id' },
      'junk',
    ]);
    expect(groups.map((g) => [g.group, g.actions.map((a) => a.id)])).toEqual([
      ['Alerts', ['3']],
      ['Scenes', ['1', '4']],
      ['Ungrouped', ['2', '5']],
    ]);
  });

  it('has no groups without a list', () => {
    expect(groupedActions(undefined)).toEqual([]);
  });
});
