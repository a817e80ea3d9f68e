import { describe, expect, it } from 'vitest';
import { createdPreset, presetOptionLabel, presetsOf } from './windowPresets';

describe('window presets in the picker', () => {
  it.each([
    [{ id: 'p', name: 'Work', snapshot: [{}, {}, {}] }, 'Work (3 windows)'],
    [{ id: 'p', name: 'Solo', snapshot: [{}] }, 'Solo (1 window)'],
    [{ id: 'p', name: 'New', snapshot: [] }, 'New (empty — first press will capture)'],
    [{ id: 'p', name: 'Odd', snapshot: null }, 'Odd (empty — first press will capture)'],
    [{ id: 'p', name: 'Odd', snapshot: 'many' as never }, 'Odd (empty — first press will capture)'],
  ])('%j reads %j', (preset, label) => {
    expect(presetOptionLabel(preset)).toBe(label);
  });

  it('takes a list answer with or without success, leaving out malformed entries', () => {
    const good = { id: 'a', name: 'A' };
    expect(presetsOf({ success: true, presets: [good, { id: 3, name: 'x' }, null, { id: 'b' }] })).toEqual([good]);
    expect(presetsOf({})).toEqual([]);
  });

  it.each([
    [() => presetsOf({ success: false, error: 'Locked' }), 'Locked'],
    [() => presetsOf({ success: false }), 'Failed to load presets'],
    [() => createdPreset({ success: false }), 'Failed to create preset'],
  ])('an answer with success false is a failure: %#', (read, message) => {
    expect(read).toThrow(message);
  });

  it('finds the created preset, or none in an answer without one', () => {
    expect(createdPreset({ success: true, preset: { id: 'n', name: 'Work' } })).toEqual({ id: 'n', name: 'Work' });
    expect(createdPreset({ success: true })).toBeNull();
  });
});
