// Says under a field how long its text may be, and, once it is longer, by how much.
import { textLength } from '../core/records/textLimits';

export interface LengthHintProps {
  text: string;
  max: number;
  id?: string;
}

export function LengthHint({ text, max, id }: LengthHintProps) {
  const length = textLength(text);
  if (length <= max) {
    return (
      <span id={id} className="mt-1 block text-xs font-normal text-gray-500">
        Up to {max} characters.
      </span>
    );
  }
  return (
    <span id={id} role="alert" className="mt-1 block text-xs font-normal text-red-400">
      Up to {max} characters: this has {length}.
    </span>
  );
}
