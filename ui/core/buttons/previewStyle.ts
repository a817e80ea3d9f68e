// The editor's small preview of a button: the canvas's fill, corners, border,
// drop shadow, padding and glow, without inner shadow, blur, crop or scale,
// and one line of text.
import { buttonLabel, type ButtonFace } from '../records/Button';
import { textField } from '../records/readField';
import { glowLook, type GlowLook } from './faceStyle';

/** The glow, where a pulse count or interval of 0 counts as absent. */
export function previewGlow(look: ButtonFace): GlowLook | null {
  const positive = (value: unknown) => (typeof value === 'number' && value !== 0 ? value : undefined);
  return glowLook({ ...look, glowPulseCount: positive(look.glowPulseCount), glowPulseInterval: positive(look.glowPulseInterval) });
}

/** The drop shadow only. */
export function previewShadow(look: ButtonFace): string | undefined {
  return look.showShadow ? '0 4px 16px rgba(0,0,0,0.7), 0 0 0 1px rgba(255,255,255,0.08)' : undefined;
}

export interface PreviewText {
  text: string;
  /** Where the line sits: at the top or bottom edge (4 px in), else in the middle. */
  place: 'top' | 'bottom' | 'middle';
}

/** The label, else the name, when the button shows its text; null otherwise. */
export function previewText(look: ButtonFace): PreviewText | null {
  const label = buttonLabel(look);
  const text = label !== '' ? label : (textField(look.name) ?? '');
  if (look.displayName !== true || text === '') return null;
  const place = look.textPosition === 'top' ? 'top' : look.textPosition === 'bottom' ? 'bottom' : 'middle';
  return { text, place };
}
