// The record the state B preview draws: B's own fields, with the button's
// name and look where B has none.
import type { Button, ButtonBackground } from '../../core/records/Button';

export function stateBPreview(button: Button): Button {
  const b = button.toggleButtonB ?? {};
  let background: ButtonBackground | null | undefined = button.background;
  if (b.background) background = b.background;
  else if (typeof b.image === 'string' && b.image !== '') background = { type: 'image', value: b.image };
  else if (typeof b.color === 'string' && b.color !== '') background = { type: 'color', value: b.color };
  return {
    ...b,
    id: `${button.id}-b`,
    name: b.name || b.label || button.name,
    displayName: b.displayName ?? button.displayName,
    background,
  };
}
