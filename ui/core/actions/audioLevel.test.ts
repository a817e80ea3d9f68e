import { describe, expect, it } from 'vitest';
import { audioKindChange, audioPercentChange, audioPercentOf, audioRefChange, audioTargetOf } from './audioLevel';

describe('the audio level configuration', () => {
  it('walks from an OBS input at 75 % to the system master, keeping the value', () => {
    let config = audioKindChange({ target: { kind: 'system_master' }, value: 0.5 }, 'obs');
    expect(config).toEqual({ target: { kind: 'obs' }, value: 0.5 });
    config = audioRefChange(config, 'Mic/Aux');
    config = audioPercentChange(config, 75);
    expect(config).toEqual({ target: { kind: 'obs', ref: 'Mic/Aux' }, value: 0.75 });
    expect(audioKindChange(config, 'system_master')).toEqual({ target: { kind: 'system_master' }, value: 0.75 });
  });

  it.each([
    ['voicemeeter', {}, { target: { kind: 'voicemeeter', ref: 0 }, value: 0.5 }],
    ['voicemeeter_bus', { value: 0.2 }, { target: { kind: 'voicemeeter_bus', ref: 0 }, value: 0.2 }],
    ['mic', { target: { kind: 'obs', ref: 'Mic' }, value: 0.9 }, { target: { kind: 'mic' }, value: 0.9 }],
  ])('choosing %s from %j reports %j', (kind, config, report) => {
    expect(audioKindChange(config, kind)).toEqual(report);
  });

  it.each([
    ['12', 12],
    ['3.7', 3],
    ['', 0],
    ['abc', 0],
  ])('a strip index typed as %j is stored as %d', (typed, ref) => {
    expect(audioRefChange({ target: { kind: 'voicemeeter', ref: 1 }, value: 0.3 }, typed)).toEqual({ target: { kind: 'voicemeeter', ref }, value: 0.3 });
  });

  it.each([
    [{ value: 0.296 }, 30],
    [{ value: 1 }, 100],
    [{}, 50],
    [{ value: 'loud' }, 50],
  ])('%j shows %d %%', (config, percent) => {
    expect(audioPercentOf(config)).toBe(percent);
  });

  it('shows and stores the system master when the target is missing or malformed', () => {
    expect(audioTargetOf({})).toEqual({ kind: 'system_master' });
    expect(audioTargetOf({ target: 'obs' })).toEqual({ kind: 'system_master' });
    expect(audioPercentChange({}, 29)).toEqual({ target: { kind: 'system_master' }, value: 0.29 });
  });
});
