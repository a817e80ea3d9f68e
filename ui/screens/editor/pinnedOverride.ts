// The override dialog's fields: what they start with and the override a save
// writes. The colour and the text are written where the face reads them: a
// button with a colour background gets the colour there, and the text goes
// to `label`, which the face shows before `name`.
import { parseColor, toHexColor } from '../../../schemas';
import { faceFill } from '../../core/buttons/faceStyle';
import { buttonLabel } from '../../core/records/Button';
import type { PinnedOverride, Placement } from '../../core/records/Page';

export interface OverrideFields {
  x: string;
  y: string;
  width: string;
  height: string;
  label: string;
  color: string;
}

export const DEFAULT_OVERRIDE_COLOR = '#3366CC';

export function overrideFields(placement: Placement, existing: PinnedOverride | undefined): OverrideFields {
  const position = existing?.position ?? placement.position;
  const size = existing?.size ?? placement.size;
  const button = existing?.button;
  const label = button?.label ?? button?.name ?? buttonLabel(placement.button);
  const color = parseColor(button?.color) ?? (placement.button ? faceFill(placement.button) : undefined);
  return {
    x: String(position?.x ?? 0),
    y: String(position?.y ?? 0),
    width: String(size?.width ?? 10),
    height: String(size?.height ?? 10),
    label: typeof label === 'string' ? label : '',
    color: typeof color === 'string' && color !== '' ? color : DEFAULT_OVERRIDE_COLOR,
  };
}

function decimal(value: string, fallback: number): number {
  const n = parseFloat(value);
  return Number.isFinite(n) ? n : fallback;
}

/** The value a colour picker can show: "#rrggbb" of any colour (an alpha pair is left out). */
export function pickerColor(color: string): string {
  return (toHexColor(color) ?? DEFAULT_OVERRIDE_COLOR).slice(0, 7).toLowerCase();
}

export function overrideFromFields(fields: OverrideFields, placement: Placement): PinnedOverride {
  const background = placement.button?.background;
  return {
    position: { x: decimal(fields.x, 0), y: decimal(fields.y, 0) },
    size: { width: decimal(fields.width, 10), height: decimal(fields.height, 10) },
    button: {
      color: fields.color,
      name: fields.label,
      label: fields.label,
      ...(background && background.type === 'color' ? { background: { ...background, value: fields.color } } : {}),
    },
  };
}
