import { describe, expect, it } from 'vitest';
import { getPresetAspectRatio, getPresetName, listDevicePresets } from './DevicePreset';

describe('device presets', () => {
  it.each([
    ['iphone-15', 'horizontal', '19.5/9'],
    ['iphone-15', 'vertical', '9/19.5'],
    ['ipad-pro-11', 'horizontal', '4/3'],
    ['ipad-pro-11', 'vertical', '3/4'],
    ['galaxy-phone', 'vertical', '9/19.5'],
    ['galaxy-tab', 'horizontal', '16/10'],
    ['generic', 'vertical', '9/16'],
    ['generic', 'horizontal', '16/9'],
    ['no-such-device', 'vertical', '9/16'],
    [undefined, 'horizontal', '16/9'],
  ])('%s held %s is %s', (slug, orientation, ratio) => {
    expect(getPresetAspectRatio(slug, orientation)).toBe(ratio);
  });

  it.each([
    ['ipad-pro-11', 'iPad Pro 11"'],
    ['galaxy-tab', 'Samsung Galaxy Tab'],
    ['no-such-device', 'Generic'],
    [null, 'Generic'],
  ])('%s is named %s', (slug, name) => {
    expect(getPresetName(slug)).toBe(name);
  });

  it('lists every preset in table order', () => {
    expect(listDevicePresets().map((p) => p.slug)).toEqual(['iphone-15', 'ipad-pro-11', 'galaxy-phone', 'galaxy-tab', 'generic']);
  });
});
