// The symbol of a step: a keyboard for keystrokes and for types outside the
// catalogue, a clock for delays, else its action's.
import { Clock, Keyboard } from 'lucide-react';
import { stepIcon } from '../../../core/actions/macroSteps';
import { ActionIcon } from '../ActionIcon';

export function StepIcon({ type, size = 14, className }: { type: unknown; size?: number; className?: string }) {
  const icon = stepIcon(type);
  if (icon === 'Keyboard') return <Keyboard size={size} className={className} aria-hidden="true" />;
  if (icon === 'Clock') return <Clock size={size} className={className} aria-hidden="true" />;
  return <ActionIcon type={type as string} size={size} className={className} />;
}
