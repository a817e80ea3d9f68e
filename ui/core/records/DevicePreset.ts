// Target-device shapes: a page's preset fixes its canvas aspect ratio.
import type { PageOrientation } from '../../../protocol';

export interface DevicePreset {
  slug: string;
  name: string;
  /** Width and height of the device held upright. */
  ratio: readonly [number, number];
}

export const DEVICE_PRESETS: readonly DevicePreset[] = Object.freeze([
  { slug: 'iphone-15', name: 'iPhone 15', ratio: [9, 19.5] },
  { slug: 'ipad-pro-11', name: 'iPad Pro 11"', ratio: [3, 4] },
  { slug: 'galaxy-phone', name: 'Samsung Galaxy', ratio: [9, 19.5] },
  { slug: 'galaxy-tab', name: 'Samsung Galaxy Tab', ratio: [10, 16] },
  { slug: 'generic', name: 'Generic', ratio: [9, 16] },
] as const);

export const DEFAULT_PRESET_SLUG = 'generic';

function presetOf(slug: string | null | undefined): DevicePreset {
  return DEVICE_PRESETS.find((p) => p.slug === slug) ?? DEVICE_PRESETS.find((p) => p.slug === DEFAULT_PRESET_SLUG)!;
}

/** The canvas ratio as "w/h" text: landscape turns the upright device on its side. */
export function getPresetAspectRatio(slug: string | null | undefined, orientation: PageOrientation | string | undefined): string {
  const [width, height] = presetOf(slug).ratio;
  return orientation === 'horizontal' ? `${height}/${width}` : `${width}/${height}`;
}

/** The preset's display name; "Generic" for a slug it does not know. */
export function getPresetName(slug: string | null | undefined): string {
  return presetOf(slug).name;
}

export function listDevicePresets(): { slug: string; name: string }[] {
  return DEVICE_PRESETS.map(({ slug, name }) => ({ slug, name }));
}
