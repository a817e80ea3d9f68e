import { describe, expect, it } from 'vitest';
import type { Button } from '../records/Button';
import { faceImageRef, isStateB, shownLook } from './buttonState';
import { clipOutline, faceBackground, faceBorder, faceCornerRadius, faceShadows, glowLook, imageLayout, sliderLook, sliderThumbPercent, textAnchor, textLook } from './faceStyle';
import { audioCommandWord, micFace, systemMonitorReading, urlHostLabel } from './liveFaces';
import { renderLabel, sliderValue, type LiveStateMap } from './renderLabel';
import { previewGlow, previewShadow, previewText } from './previewStyle';
import { withOpacity } from './withOpacity';

const state: LiveStateMap = {
  system: { source: 'system', state: {}, cpu: 42.25 },
  obs: { source: 'obs', state: { isStreaming: true, isRecording: false, scenes: 7 } },
  elite: { source: 'elite', state: {}, pips: { sys: 3, eng: 4, wep: 5 }, fuel: { main: 16 } },
  spotify: { source: 'spotify', state: { title: 'Song' } },
  voicemeeter: { source: 'voicemeeter', state: { gain: -12.5, text: '30', hex: '0x10' } },
};

describe('live labels', () => {
  it.each([
    ['no template: the label', { label: 'Go', name: 'Button 1' }, 'Go'],
    ['no template, no label: the name', { name: 'Button 1' }, 'Button 1'],
    ['an empty label stays empty', { label: '', name: 'Button 1' }, ''],
    ['an unknown source stays as written', { labelTemplate: 'CPU {gpu.load}%' }, 'CPU {gpu.load}%'],
    ['a number with decimals gets one', { labelTemplate: 'CPU {system.cpu}%' }, 'CPU 42.3%'],
    ['a whole number as it is', { labelTemplate: '{elite.fuel.main} t' }, '16 t'],
    ['true reads ON', { labelTemplate: '{obs.state.isStreaming}' }, 'ON'],
    ['false reads OFF', { labelTemplate: '{obs.state.isRecording}' }, 'OFF'],
    ['text as it is', { labelTemplate: 'Now: {spotify.state.title}' }, 'Now: Song'],
    ['a missing key stays as written', { labelTemplate: '{spotify.state.artist} - {spotify.state.title}' }, '{spotify.state.artist} - Song'],
    ['3 pips', { labelTemplate: '{elite.pips.sys|pips}' }, '●◑◇◇'],
    ['4 pips', { labelTemplate: '{elite.pips.eng|pips}' }, '●●◇◇'],
    ['5 pips', { labelTemplate: '{elite.pips.wep|pips}' }, '●●◑◇'],
    ['pips of text read 0', { labelTemplate: '{spotify.state.title|pips}' }, '◇◇◇◇'],
    ['an unknown format is ignored', { labelTemplate: '{voicemeeter.state.gain|dB}' }, '-12.5'],
    ['keys of the prototype are no values', { labelTemplate: '{obs.constructor} {obs.state.toString}' }, '{obs.constructor} {obs.state.toString}'],
    ['several placeholders and text between', { labelTemplate: '{obs.state.scenes}/{elite.fuel.main}!' }, '7/16!'],
  ] as [string, Partial<Button>, string][])('%s', (_, button, expected) => {
    expect(renderLabel(button, state)).toBe(expected);
  });

  it.each([
    [8, '●●●●'],
    [0, '◇◇◇◇'],
    [10, '●●●●●'],
    [-3, '◑◇◇◇'],
    [Infinity, '◇◇◇◇'],
    [1e12, '●'.repeat(50)],
  ])('%d pips read %s', (n, expected) => {
    expect(renderLabel({ labelTemplate: '{elite.n|pips}' }, { elite: { source: 'elite', state: {}, n } })).toBe(expected);
  });

  it.each([
    ['{voicemeeter.state.gain}', -12.5],
    ['{ voicemeeter.state.text |pips}', 30],
    ['{voicemeeter.state.hex}', null],
    ['{voicemeeter.state.missing}', null],
    ['gain', null],
    [undefined, null],
  ])('a slider with template %j has the value %j', (labelTemplate, expected) => {
    expect(sliderValue({ labelTemplate }, state)).toBe(expected);
  });
});

describe('withOpacity', () => {
  it.each([
    ['#3366CC80', 50, 'rgba(51, 102, 204, 0.251)'],
    ['#3366CC', 100, 'rgba(51, 102, 204, 1.000)'],
    ['#ffffff', 20, 'rgba(255, 255, 255, 0.200)'],
    ['#ffffff', 0, 'rgba(255, 255, 255, 0.000)'],
    ['#fff', 50, 'rgba(255, 255, 255, 0.500)'],
    ['red', 50, 'rgba(255, 0, 0, 0.500)'],
    ['rgba(0, 0, 255, 0.5)', 50, 'rgba(0, 0, 255, 0.250)'],
    ['#zzzzzz', 50, 'transparent'],
    ['red;background:url(https://x.example/y)', 50, 'transparent'],
  ])('%s at %d%% is %s', (color, percent, expected) => {
    expect(withOpacity(color, percent)).toBe(expected);
  });
});

describe('state B', () => {
  const bound = { stateBinding: { source: 'obs', stateName: 'isStreaming' } };
  it.each([
    ['without a binding: the toggle', {}, true, true],
    ['without a binding, not toggled', {}, false, false],
    ['bound and true: on, whatever the toggle', bound, false, true],
    ['bound and false: off, whatever the toggle', { stateBinding: { source: 'obs', stateName: 'isRecording' } }, true, false],
    ['bound to a non-true value: off', { stateBinding: { source: 'obs', stateName: 'scenes' } }, true, false],
    ['bound to a key the state lacks: the toggle', { stateBinding: { source: 'obs', stateName: 'isLive' } }, true, true],
    ['bound to a source with no update: the toggle', { stateBinding: { source: 'twitch', stateName: 'live' } }, true, true],
  ] as [string, Partial<Button>, boolean, boolean][])('%s', (_, button, toggled, expected) => {
    expect(isStateB(button, state, toggled)).toBe(expected);
  });

  const b = { id: 'b', toggleMode: true, color: '#111111', background: { type: 'image', value: 'a.png' }, toggleButtonB: { color: '#CC3333', image: 'old-b.png' } } as Button;
  it('draws the B record only in toggle mode, in state B, when there is one', () => {
    expect(shownLook(b, true)).toEqual({ look: b.toggleButtonB, usesB: true });
    expect(shownLook(b, false).usesB).toBe(false);
    expect(shownLook({ ...b, toggleMode: false }, true).usesB).toBe(false);
    expect(shownLook({ ...b, toggleButtonB: undefined }, true).usesB).toBe(false);
  });

  it.each([
    ['state A: the button image', b, false, 'a.png'],
    ['state B: the older B image', b, true, 'old-b.png'],
    ['state B: a B image background first', { ...b, toggleButtonB: { image: 'old-b.png', background: { type: 'image', value: 'b.png' } } }, true, 'b.png'],
    ['state B without a B image: none', { ...b, toggleButtonB: { color: '#CC3333' } }, true, undefined],
    ['a colour background is no image', { ...b, background: { type: 'color', value: '#000000' } }, false, undefined],
  ] as [string, Button, boolean, string | undefined][])('%s', (_, button, stateB, expected) => {
    expect(faceImageRef(button, stateB)).toBe(expected);
  });
});

describe('the face', () => {
  it.each([
    [{}, false, '#3366CC'],
    [{ color: '#112233' }, false, '#112233'],
    [{ color: '#112233', background: { type: 'color', value: '#445566' } }, false, '#445566'],
    [{ color: '#3366CC80', backgroundOpacity: 50 }, false, 'rgba(51, 102, 204, 0.251)'],
    [{ color: '#112233' }, true, 'transparent'],
  ] as [Partial<Button>, boolean, string][])('%j with image %s paints %s', (look, image, expected) => {
    expect(faceBackground(look, image)).toBe(expected);
  });

  it.each([
    ['a fill', { color: 'url(https://example.invalid/x.png)' }, (l: Partial<Button>) => faceBackground(l, false), '#3366CC'],
    ['a colour background', { color: '#112233', background: { type: 'color', value: 'red; x: y' } }, (l: Partial<Button>) => faceBackground(l, false), '#112233'],
    ['a border', { borderWidth: 1, borderColor: 'red;background:url(https://x.example/y)' }, (l: Partial<Button>) => faceBorder(l), '1px solid #ffffff'],
    ['a glow', { glowBorder: true, glowColor: 'var(--accent)' }, (l: Partial<Button>) => glowLook(l)?.color, '#D4A017'],
    ['an inner shadow', { innerShadow: true, innerShadowColor: '0 0 99px red' }, (l: Partial<Button>) => faceShadows(l), 'inset 0 0 6px 2px #000000'],
    ['a slider track', { sliderTrackColor: { value: 'blue' } }, (l: Partial<Button>) => sliderLook({}, l).trackColor, 'rgba(255, 255, 255, 0.300)'],
    ['a text', { textColor: 'expression(alert(1))' }, (l: Partial<Button>) => textLook(l).color, '#FFFFFF'],
  ] as [string, Partial<Button>, (l: Partial<Button>) => unknown, unknown][])('draws %s whose colour is no colour in its default', (_, look, draw, expected) => {
    expect(draw(look)).toBe(expected);
  });

  it.each([
    ['a short hex border', { borderWidth: 1, borderColor: '#fff' }, (l: Partial<Button>) => faceBorder(l), '1px solid #fff'],
    ['an rgb() glow', { glowBorder: true, glowColor: 'rgb(1,2,3)' }, (l: Partial<Button>) => glowLook(l)?.color, 'rgb(1,2,3)'],
    ['a named slider track', { sliderTrackColor: 'blue' }, (l: Partial<Button>) => sliderLook({}, l).trackColor, 'rgba(0, 0, 255, 0.300)'],
    ['an hsl() colour background', { background: { type: 'color', value: ' hsl(0 100% 50%) ' } }, (l: Partial<Button>) => faceBackground(l, false), 'hsl(0 100% 50%)'],
    ['a named fill at half opacity', { color: 'red', backgroundOpacity: 50 }, (l: Partial<Button>) => faceBackground(l, false), 'rgba(255, 0, 0, 0.500)'],
  ] as [string, Partial<Button>, (l: Partial<Button>) => unknown, unknown][])('draws %s as the colour it is', (_, look, draw, expected) => {
    expect(draw(look)).toBe(expected);
  });

  it.each([
    [{}, '4px'],
    [{ shape: 'rounded' }, '8px'],
    [{ shape: 'rounded', cornerRadius: 0 }, '0px'],
    [{ shape: 'circle', cornerRadius: 12 }, '50%'],
    [{ shape: 'star', cornerRadius: 12 }, '0'],
  ] as [Partial<Button>, string][])('corners of %j: %s', (look, expected) => {
    expect(faceCornerRadius(look)).toBe(expected);
  });

  it('draws a solid border on the box, or as an outline around a clipped shape, never with a glow', () => {
    expect(faceBorder({ borderWidth: 2 })).toBe('2px solid #ffffff');
    expect(faceBorder({ borderWidth: 2, glowBorder: true })).toBeUndefined();
    expect(faceBorder({ borderWidth: 2, shape: 'diamond' })).toBeUndefined();
    expect(clipOutline({ borderWidth: 2, shape: 'diamond', borderColor: '#FF0000' })).toEqual({ widthPx: 2, color: '#FF0000' });
    expect(clipOutline({ borderWidth: 2, shape: 'rounded' })).toBeNull();
  });

  it('joins the drop shadow and the inner shadow in that order', () => {
    expect(faceShadows({})).toBeUndefined();
    expect(faceShadows({ showShadow: true, innerShadow: true, innerShadowColor: '#FF0000', innerShadowBlur: 0 })).toBe(
      '0 4px 16px rgba(0,0,0,0.7), 0 0 0 1px rgba(255,255,255,0.08), inset 0 0 0px 2px #FF0000',
    );
  });

  it.each([
    ['no crop: scaled width, centred', {}, '100% auto', 'center'],
    ['scale 150', { imageScale: 150 }, '150% auto', 'center'],
    ['crop left and right', { cropInset: { left: 10, right: 30, top: 0, bottom: 0 } }, '166.6667% 100%', '25% center'],
    ['crop top only, scale 50', { imageScale: 50, cropInset: { left: 0, right: 0, top: 20, bottom: 0 } }, '50% 62.5%', 'center 100%'],
    ['a crop with nothing left to show', { cropInset: { left: 50, right: 50, top: 0, bottom: 0 } }, '100% 100%', '50% center'],
  ] as [string, Partial<Button>, string, string][])('image layer, %s', (_, button, size, position) => {
    expect(imageLayout(button)).toEqual({ size, position });
  });

  it.each([
    ['off', {}, null],
    ['steady, 2 px without a border', { glowBorder: true }, { color: '#D4A017', widthPx: 2, pulseSeconds: null }],
    ['4 pulses over 2 s pulse every 0.5 s', { glowBorder: true, glowMode: 'pulsing', glowPulseCount: 4, glowPulseInterval: 2 }, { color: '#D4A017', widthPx: 2, pulseSeconds: 0.5 }],
    ['a count of 0 pulses every second', { glowBorder: true, glowMode: 'pulsing', glowPulseCount: 0, borderWidth: 3, shape: 'hexagon' }, { color: '#D4A017', widthPx: 3, pulseSeconds: 1 }],
  ] as [string, Partial<Button>, unknown][])('glow %s', (_, look, expected) => {
    expect(glowLook(look)).toEqual(expected);
  });

  it.each([
    [{}, { h: 50, v: 50, onEdges: true, align: 'center' }],
    [{ textAlign: 'left', textPosition: 'bottom' }, { h: 0, v: 100, onEdges: true, align: 'left' }],
    [{ textAlignHPercent: 100, textAlignVPercent: 30 }, { h: 100, v: 30, onEdges: false, align: 'right' }],
  ] as [Partial<Button>, unknown][])('text anchor of %j', (look, expected) => {
    expect(textAnchor(look)).toEqual(expected);
  });

  it('places the slider thumb by the value within the range, the middle without one', () => {
    expect(sliderThumbPercent(null, {})).toBe(50);
    expect(sliderThumbPercent(25, {})).toBe(25);
    expect(sliderThumbPercent(-30, { sliderMin: -60, sliderMax: 0 })).toBe(50);
    expect(sliderThumbPercent(150, {})).toBe(100);
    expect(sliderThumbPercent(5, { sliderMin: 10, sliderMax: 10 })).toBe(50);
    expect(sliderLook({}, { backgroundOpacity: 50, color: '#000000' })).toEqual({
      trackColor: 'rgba(255, 255, 255, 0.150)',
      thumbColor: 'rgba(0, 0, 0, 0.500)',
      thumbPx: 12,
    });
  });
});

describe('live faces', () => {
  const stats = { cpu: 85, memory: 61, gpuName: '', gpuLoad: null };
  it.each([
    [{}, { text: '85%', color: '#EF4444', caption: 'CPU' }],
    [{ metric: 'memory' }, { text: '61%', color: '#FBBF24', caption: 'RAM' }],
    [{ metric: 'gpu' }, { text: 'N/A', color: '#9CA3AF', caption: 'GPU' }],
    [{ metric: 'disk' }, { text: '0%', color: '#4ADE80', caption: '' }],
  ])('system monitor %j', (config, expected) => {
    expect(systemMonitorReading(config, stats)).toEqual(expected);
  });

  it.each([
    [{}, 'MUTE'],
    [{ audioCommand: 'volume_up' }, 'VOL+'],
    [{ audioCommand: 'media_prev' }, 'PREV'],
    [{ audioCommand: 'eject' }, 'eject'],
  ])('system audio %j reads %s', (config, word) => {
    expect(audioCommandWord(config)).toBe(word);
  });

  it.each([
    [{ url: 'https://www.example.com/path' }, 'example.com'],
    [{ url: 'http://twitch.tv' }, 'twitch.tv'],
    [{ url: '' }, 'URL'],
    [{ url: 'not a url' }, 'URL'],
    [{}, 'URL'],
  ])('open URL %j reads %s', (config, host) => {
    expect(urlHostLabel(config)).toBe(host);
  });

  it('shows a microphone whose state is unknown as neither live nor muted', () => {
    expect(micFace(true)).toEqual({ color: '#EF4444', word: 'MUTED', crossed: true });
    expect(micFace(false)).toEqual({ color: '#4ADE80', word: 'LIVE', crossed: false });
    expect(micFace(null).word).toBe('N/A');
  });
});

describe('the editor preview', () => {
  it.each([
    ['no glow', {}, null],
    ['a count and interval of 0 count as absent', { glowBorder: true, glowMode: 'pulsing', glowPulseCount: 0, glowPulseInterval: 0 }, { color: '#D4A017', widthPx: 2, pulseSeconds: 1 }],
    ['4 pulses over 2 s', { glowBorder: true, glowMode: 'pulsing', glowPulseCount: 4, glowPulseInterval: 2 }, { color: '#D4A017', widthPx: 2, pulseSeconds: 0.5 }],
    ['steady in its colour and width', { glowBorder: true, glowColor: '#00FF0080', borderWidth: 4 }, { color: '#00FF0080', widthPx: 4, pulseSeconds: null }],
  ] as [string, Partial<Button>, unknown][])('glow: %s', (_, look, expected) => {
    expect(previewGlow(look)).toEqual(expected);
  });

  it('draws the drop shadow but never the inner shadow', () => {
    expect(previewShadow({ innerShadow: true })).toBeUndefined();
    expect(previewShadow({ showShadow: true, innerShadow: true })).toBe('0 4px 16px rgba(0,0,0,0.7), 0 0 0 1px rgba(255,255,255,0.08)');
  });

  it.each([
    ['hidden without displayName', { name: 'A', label: 'Go' }, null],
    ['the label', { displayName: true, name: 'A', label: 'Go' }, { text: 'Go', place: 'middle' }],
    ['the name when the label is empty', { displayName: true, name: 'A', label: '' }, { text: 'A', place: 'middle' }],
    ['nothing to show', { displayName: true, name: '' }, null],
    ['at the top', { displayName: true, name: 'A', textPosition: 'top' }, { text: 'A', place: 'top' }],
    ['at the bottom', { displayName: true, name: 'A', textPosition: 'bottom' }, { text: 'A', place: 'bottom' }],
    ['a live template is not filled in', { displayName: true, name: 'A', labelTemplate: '{obs.state.activeScene}' }, { text: 'A', place: 'middle' }],
  ] as [string, Partial<Button>, unknown][])('text: %s', (_, look, expected) => {
    expect(previewText(look)).toEqual(expected);
  });
});
