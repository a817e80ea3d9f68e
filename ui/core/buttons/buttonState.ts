// Which of its two looks a button shows: live integration state decides when
// the button is bound to it, else the last toggle the backend pushed.
import type { Button, ButtonFace } from '../records/Button';
import type { LiveStateMap } from './renderLabel';

interface StateBinding {
  source?: unknown;
  stateName?: unknown;
}

/** Whether state B is on. */
export function isStateB(button: Pick<Button, 'stateBinding'>, state: LiveStateMap, toggled: boolean): boolean {
  const binding = (button.stateBinding ?? null) as StateBinding | null;
  if (binding && typeof binding.source === 'string' && binding.source !== '' && typeof binding.stateName === 'string') {
    const update = Object.hasOwn(state, binding.source) ? state[binding.source] : undefined;
    const live = update?.state;
    if (live && typeof live === 'object' && Object.hasOwn(live, binding.stateName)) {
      const value = (live as Record<string, unknown>)[binding.stateName];
      if (value !== undefined) return value === true;
    }
  }
  return toggled;
}

/** The record whose look fields are drawn: the B record in state B, else the button. */
export function shownLook(button: Button, stateB: boolean): { look: ButtonFace; usesB: boolean } {
  if (button.toggleMode && stateB && button.toggleButtonB && typeof button.toggleButtonB === 'object') return { look: button.toggleButtonB, usesB: true };
  return { look: button, usesB: false };
}

function imageOf(face: ButtonFace | undefined): string | undefined {
  const bg = face?.background;
  return bg && bg.type === 'image' && typeof bg.value === 'string' && bg.value !== '' ? bg.value : undefined;
}

/** The image reference of the face shown; in state B only the B record's own images count. */
export function faceImageRef(button: Button, stateB: boolean): string | undefined {
  if (!(button.toggleMode && stateB)) return imageOf(button);
  const b = button.toggleButtonB;
  return imageOf(b) ?? (typeof b?.image === 'string' && b.image !== '' ? b.image : undefined);
}
