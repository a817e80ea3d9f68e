import { describe, expect, it } from 'vitest';
import {
  borderMode,
  borderModeChanges,
  buttonColorChanges,
  cropChanges,
  effectiveCornerRadius,
  horizontalAlignChanges,
  isLegacySlider,
  migrateSliderChanges,
  shownHPercent,
  shownLabel,
  shownValue,
  shownVertical,
  shownVPercent,
  stateBChanges,
  toggleModeChanges,
  verticalAlignChanges,
  type LookData,
  type LookField,
} from './appearance';

describe('the values the look editor shows', () => {
  it.each([
    ['an empty record: the editor defaults', 'fontSize', {}, {}, 12],
    ['', 'shape', {}, {}, 'rounded'],
    ['', 'displayName', {}, {}, true],
    ['', 'borderWidth', {}, {}, 2],
    ['', 'borderColor', {}, {}, '#ffffff'],
    ['', 'glowPulseInterval', {}, {}, 2],
    ['', 'textAlignVertical', {}, {}, 'center'],
    ['the record wins', 'fontSize', { fontSize: 20 }, { fontSize: 30 }, 20],
    ['then the fallback', 'fontSize', {}, { fontSize: 30 }, 30],
    ['a stored 0 is a value', 'backgroundOpacity', { backgroundOpacity: 0 }, {}, 0],
    ['a stored false is a value', 'displayName', { displayName: false }, {}, false],
    ['a number of the wrong kind is absent', 'fontSize', { fontSize: '20' }, {}, 12],
    ['so is a number that is not finite', 'padding', { padding: Number.NaN }, {}, 0],
    ['a flag of the wrong kind is absent', 'textStroke', { textStroke: 'yes' }, {}, false],
    ['a value that is no colour is absent', 'color', { color: 'url(https://x.example/y)' }, { color: '#112233' }, '#112233'],
    ['any colour CSS takes is a value', 'color', { color: 'red' }, { color: '#112233' }, 'red'],
    ['', 'textColor', { textColor: 'rgba(0, 0, 0, 0.5)' }, {}, 'rgba(0, 0, 0, 0.5)'],
    ['a colour with alpha is kept', 'glowColor', { glowColor: '#11223380' }, {}, '#11223380'],
    ['a key of the prototype is no value', 'name', Object.create({ name: 'inherited' }) as LookData, {}, ''],
  ] as [string, LookField, LookData, LookData, unknown][])('%s (%s of %j)', (_, field, data, fallback, expected) => {
    expect(shownValue(field, data, fallback)).toBe(expected);
  });

  it.each([
    [{ label: 'Go', name: 'Button 1' }, 'Go'],
    [{ label: '', name: 'Button 1' }, ''],
    [{ name: 'Button 1' }, 'Button 1'],
    [{}, ''],
    [{ label: 7, name: 'Button 1' }, 'Button 1'],
  ])('the label of %j is %j', (data, expected) => {
    expect(shownLabel(data)).toBe(expected);
  });

  it.each([
    [{}, 50, 50],
    [{ textAlign: 'left' }, 0, 50],
    [{ textAlign: 'right', textAlignVertical: 'bottom' }, 100, 100],
    [{ textAlign: 'justify', textAlignVertical: 'middle' }, 50, 50],
    [{ textAlign: 'left', textAlignHPercent: 30 }, 30, 50],
    [{ textAlignVertical: 'top', textAlignVPercent: 0 }, 50, 0],
    [{ textAlignVPercent: 75 }, 50, 75],
    // The canvas follows the older field while the newer one is unset.
    [{ textPosition: 'top' }, 50, 0],
    [{ textPosition: 'bottom', textAlignVertical: 'top' }, 50, 0],
    [{ textAlignHPercent: 'far' }, 50, 50],
  ])('the text position of %j is %d %% across and %d %% down', (data, h, v) => {
    expect(shownHPercent(data)).toBe(h);
    expect(shownVPercent(data)).toBe(v);
  });

  it.each([
    [{}, 'center'],
    [{ textPosition: 'middle' }, 'center'],
    [{ textPosition: 'bottom' }, 'bottom'],
    [{ textAlignVertical: 'top', textPosition: 'bottom' }, 'top'],
  ])('the vertical anchor of %j is %s', (data, expected) => {
    expect(shownVertical(data)).toBe(expected);
  });

  it.each([
    [{}, 8],
    [{ shape: 'rounded' }, 8],
    [{ shape: 'circle' }, 50],
    [{ shape: 'square' }, 4],
    [{ shape: 'star' }, 4],
    [{ shape: 'square', cornerRadius: 0 }, 0],
    [{ shape: 'square', cornerRadius: 12 }, 12],
    [{ shape: 'rounded', cornerRadius: null }, 8],
  ])('the effective corner radius of %j is %d', (data, expected) => {
    expect(effectiveCornerRadius(data)).toBe(expected);
  });

  it.each([
    [{}, {}, 'none'],
    [{ borderWidth: 0 }, {}, 'none'],
    [{ borderWidth: 3 }, {}, 'solid'],
    [{ borderWidth: 3, glowBorder: true }, {}, 'glow'],
    [{ glowBorder: true }, {}, 'glow'],
    [{ glowBorder: false, borderWidth: 0 }, { borderWidth: 4 }, 'none'],
    [{}, { borderWidth: 4 }, 'solid'],
    [{ glowBorder: 'on', borderWidth: '3' }, {}, 'none'],
  ])('the border mode of %j (fallback %j) is %s', (data, fallback, expected) => {
    expect(borderMode(data, fallback)).toBe(expected);
  });
});

describe('what the look editor sends', () => {
  it.each([
    ['none', { borderWidth: 4, glowBorder: true }, {}, { borderWidth: 0, glowBorder: false }],
    ['solid without a border: 2 px', {}, {}, { borderWidth: 2, glowBorder: false }],
    ['solid keeps the width it has', { borderWidth: 5, glowBorder: true }, {}, { borderWidth: 5, glowBorder: false }],
    ['solid takes the fallback width', { borderWidth: 0 }, { borderWidth: 3 }, { borderWidth: 3, glowBorder: false }],
    ['glow leaves the width alone', { borderWidth: 5 }, {}, { glowBorder: true }],
  ] as const)('border %s', (what, data, fallback, expected) => {
    const mode = what.split(' ')[0] as 'none' | 'solid' | 'glow';
    expect(borderModeChanges(mode, data, fallback)).toEqual(expected);
  });

  it('sends an alignment with its percentage as one change set', () => {
    expect(horizontalAlignChanges('left')).toEqual({ textAlign: 'left', textAlignHPercent: 0 });
    expect(horizontalAlignChanges('right')).toEqual({ textAlign: 'right', textAlignHPercent: 100 });
    expect(verticalAlignChanges('center')).toEqual({ textAlignVertical: 'center', textAlignVPercent: 50 });
    expect(verticalAlignChanges('bottom')).toEqual({ textAlignVertical: 'bottom', textAlignVPercent: 100 });
  });

  it.each([
    ['a colour background takes the colour too', { background: { type: 'color', value: '#000000' } }, { color: '#FF000080', background: { type: 'color', value: '#FF000080' } }],
    ['an image background stays', { background: { type: 'image', value: '/assets/a.png' } }, { color: '#FF000080' }],
    ['no background', {}, { color: '#FF000080' }],
  ])('the button colour: %s', (_, data, expected) => {
    expect(buttonColorChanges('#FF000080', data)).toEqual(expected);
  });

  it.each([
    ['on without a B record creates one', true, {}, { toggleMode: true, toggleButtonB: { color: '#CC3333' } }],
    ['on with an empty B record fills it', true, { toggleButtonB: {} }, { toggleMode: true, toggleButtonB: { color: '#CC3333' } }],
    ['on with a malformed B record replaces it', true, { toggleButtonB: 'B' }, { toggleMode: true, toggleButtonB: { color: '#CC3333' } }],
    ['on with a B record keeps it', true, { toggleButtonB: { color: '#00FF00' } }, { toggleMode: true }],
    ['off keeps the B record', false, { toggleButtonB: { color: '#00FF00' } }, { toggleMode: false }],
  ])('toggle mode %s', (_, on, button, expected) => {
    expect(toggleModeChanges(on, button as never)).toEqual(expected);
  });

  it('sends state B as its whole record with the changes laid over', () => {
    const button = { toggleButtonB: { color: '#00FF00', name: 'Off', background: { type: 'image', value: '/a.png' } } };
    expect(stateBChanges(button, { textStroke: true, color: '#111111' })).toEqual({
      toggleButtonB: { color: '#111111', name: 'Off', background: { type: 'image', value: '/a.png' }, textStroke: true },
    });
    expect(stateBChanges(button, { background: null })).toEqual({ toggleButtonB: { color: '#00FF00', name: 'Off', background: null } });
    expect(stateBChanges({}, { color: '#111111' })).toEqual({ toggleButtonB: { color: '#111111' } });
  });

  it('replaces one side of the crop and keeps the others', () => {
    expect(cropChanges({ cropInset: { top: 5, bottom: 6, left: 7, right: 8 } }, 'left', 20)).toEqual({ cropInset: { top: 5, bottom: 6, left: 20, right: 8 } });
    expect(cropChanges({}, 'top', 10)).toEqual({ cropInset: { top: 10, bottom: 0, left: 0, right: 0 } });
    expect(cropChanges({ cropInset: { top: 'x', right: 4 } }, 'bottom', 1)).toEqual({ cropInset: { top: 0, bottom: 1, left: 0, right: 4 } });
  });

  it('moves an older slider to a slider shape', () => {
    expect(isLegacySlider({ controlType: 'slider' })).toBe(true);
    expect(isLegacySlider({ controlType: 'slider', shape: 'vertical_slider' })).toBe(false);
    expect(isLegacySlider({ shape: 'rounded' })).toBe(false);
    expect(migrateSliderChanges({ controlType: 'slider', sliderOrientation: 'vertical' })).toEqual({ shape: 'vertical_slider', controlType: 'button' });
    expect(migrateSliderChanges({ controlType: 'slider' })).toEqual({ shape: 'horizontal_slider', controlType: 'button' });
  });
});
