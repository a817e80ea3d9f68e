import { describe, expect, it } from 'vitest';
import {
  busOptions,
  gainLabel,
  gainPreview,
  layoutOf,
  stripOptions,
  UNKNOWN_LAYOUT,
  vmCommandChange,
  vmFieldChange,
  vmTypeChange,
} from './voicemeeter';

const labels = (edition: string | null, busCount = 8) => busOptions({ edition, stripCount: 8, busCount }).map((o) => o.label.split(' ')[0]);

describe('VoiceMeeter bus names per edition', () => {
  it.each([
    ['voicemeeter', 3, ['A1', 'B1', 'B2']],
    ['voicemeeterBanana', 5, ['A1', 'A2', 'A3', 'B1', 'B2']],
    ['voicemeeterPotato', 8, ['A1', 'A2', 'A3', 'A4', 'A5', 'B1', 'B2', 'B3']],
    [null, 8, ['A1', 'A2', 'A3', 'B1', 'B2', 'B3', 'B4', 'B5']],
    ['somethingNew', 4, ['A1', 'A2', 'A3', 'B1']],
  ])('%s with %i buses: %j', (edition, count, names) => {
    expect(labels(edition, count)).toEqual(names);
  });

  it('labels each bus with its index, and counts strips from 0', () => {
    const potato = { edition: 'voicemeeterPotato', stripCount: 3, busCount: 8 };
    expect(busOptions(potato)[4]).toEqual({ value: 4, label: 'A5 (Bus 4)' });
    expect(busOptions(potato)[5]).toEqual({ value: 5, label: 'B1 (Bus 5)' });
    expect(stripOptions(potato)).toEqual([
      { value: 0, label: 'Strip 0' },
      { value: 1, label: 'Strip 1' },
      { value: 2, label: 'Strip 2' },
    ]);
  });

  it.each([
    [{ type: 'voicemeeterBanana', stripCount: 5, busCount: 5 }, { edition: 'voicemeeterBanana', stripCount: 5, busCount: 5 }],
    [{ type: 'voicemeeterPotato', stripCount: 8 }, { edition: 'voicemeeterPotato', stripCount: 8, busCount: 8 }],
    [{ type: 'voicemeeter', stripCount: 0, busCount: 3 }, null],
    [{ type: 'voicemeeter' }, null],
    [{ stripCount: 2.5 }, null],
    [null, null],
  ])('the information %j reads as %j', (info, layout) => {
    expect(layoutOf(info)).toEqual(layout);
  });

  it('assumes 8 strips and 8 buses of no edition until told', () => {
    expect(UNKNOWN_LAYOUT).toEqual({ edition: null, stripCount: 8, busCount: 8 });
  });
});

describe('VoiceMeeter command and field changes', () => {
  it.each([
    ['solo after a gain on strip 4 keeps the strip', { vmCommand: 'set_gain', stripIndex: 4, gain: 3 }, 'toggle_solo', { vmCommand: 'toggle_solo', stripIndex: 4 }],
    [
      'bus gain with bus 2 stored keeps it and targets it',
      { vmCommand: 'toggle_mute', busIndex: 2 },
      'set_bus_gain',
      { vmCommand: 'set_bus_gain', busIndex: 2, gain: 0, target: { kind: 'voicemeeter_bus', ref: 2 } },
    ],
    ['strip gain without a strip starts at 0', {}, 'set_gain', { vmCommand: 'set_gain', stripIndex: 0, gain: 0, target: { kind: 'voicemeeter', ref: 0 } }],
    ['a bus command does not take the strip', { stripIndex: 3 }, 'set_eq', { vmCommand: 'set_eq', busIndex: 0 }],
    ['set mute starts muted', { stripIndex: 1 }, 'set_mute', { vmCommand: 'set_mute', type: 'strip', stripIndex: 1, muted: true }],
    ['routing starts on A1', {}, 'toggle_strip_routing', { vmCommand: 'toggle_strip_routing', stripIndex: 0, bus: 'A1' }],
    ['raw parameter starts empty', { stripIndex: 2 }, 'set_param', { vmCommand: 'set_param', param: '', value: '' }],
  ])('%s', (_, config, command, report) => {
    expect(vmCommandChange(config, command)).toEqual(report);
  });

  it.each([
    ['a strip of a strip gain moves its target', { vmCommand: 'set_gain', stripIndex: 1 }, 'stripIndex', 5, { stripIndex: 5, target: { kind: 'voicemeeter', ref: 5 } }],
    ['the gain of a strip gain keeps its strip', { vmCommand: 'set_gain', stripIndex: 1 }, 'gain', -6, { gain: -6, target: { kind: 'voicemeeter', ref: 1 } }],
    ['the gain of a bus gain', { vmCommand: 'set_bus_gain', busIndex: 3 }, 'gain', 2.5, { gain: 2.5, target: { kind: 'voicemeeter_bus', ref: 3 } }],
    ['the gain of a bus gain without a bus', { vmCommand: 'set_bus_gain' }, 'gain', 1, { gain: 1, target: { kind: 'voicemeeter_bus', ref: 0 } }],
    ['another command reports the field alone', { vmCommand: 'toggle_mute' }, 'stripIndex', 2, { stripIndex: 2 }],
  ])('%s', (_, config, field, value, report) => {
    expect(vmFieldChange(config, field, value)).toEqual(report);
  });

  it.each([
    [{ busIndex: 4, stripIndex: 1 }, 'bus', { type: 'bus', busIndex: 4 }],
    [{}, 'bus', { type: 'bus', busIndex: 0 }],
    [{ stripIndex: 6 }, 'strip', { type: 'strip', stripIndex: 6 }],
  ] as const)('from %j, choosing %s reports %j', (config, type, report) => {
    expect(vmTypeChange(config, type)).toEqual(report);
  });
});

describe('the gain slider', () => {
  it.each([
    [3.5, '+3.5 dB'],
    [0, '0 dB'],
    [-12, '-12 dB'],
    [12, '+12 dB'],
  ])('%d reads %j', (gain, label) => {
    expect(gainLabel(gain)).toBe(label);
  });

  it.each([
    ['a strip gain', { vmCommand: 'set_gain', stripIndex: 2, type: 'strip', bus: 'A1' }, true, { vmCommand: 'set_gain', stripIndex: 2, gain: -3 }],
    ['a bus gain without a bus', { vmCommand: 'set_bus_gain' }, true, { vmCommand: 'set_bus_gain', busIndex: 0, gain: -3 }],
    ['while not connected', { vmCommand: 'set_gain', stripIndex: 2 }, false, null],
    ['another command', { vmCommand: 'toggle_mute' }, true, null],
  ])('previews %s as %j', (_, config, connected, preview) => {
    expect(gainPreview(config, -3, connected)).toEqual(preview);
  });
});
