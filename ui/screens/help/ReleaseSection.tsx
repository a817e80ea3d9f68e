import { ChevronDown, ChevronRight } from 'lucide-react';
import { useId, useState } from 'react';
import { releaseLook } from '../../kit/releaseLook';

export interface ReleaseSectionProps {
  category: string;
  icon: string;
  items: string[];
}

/** A section of one release, collapsed until it is clicked. */
export function ReleaseSection({ category, icon, items }: ReleaseSectionProps) {
  const [open, setOpen] = useState(false);
  const regionId = useId();
  const { Icon, iconClass, dotClass, tintClass } = releaseLook(icon);
  return (
    <div>
      <button
        type="button"
        // Named by its category alone: the count beside it is for the eye.
        aria-label={category}
        aria-expanded={open}
        aria-controls={regionId}
        onClick={() => setOpen((o) => !o)}
        className={`flex w-full items-center gap-2 rounded-md border px-3 py-2 text-left text-sm font-semibold ${tintClass}`}
      >
        <Icon size={16} className={iconClass} aria-hidden />
        <span>{category}</span>
        <span className="text-xs font-normal opacity-60">({items.length})</span>
        <span className="ml-auto">{open ? <ChevronDown size={16} aria-hidden /> : <ChevronRight size={16} aria-hidden />}</span>
      </button>
      {open && (
        <ul id={regionId} role="region" aria-label={category} className="mt-2 space-y-1.5 pl-3">
          {items.map((item, i) => (
            <li key={i} className="flex gap-2 text-sm text-gray-300">
              <span className={`mt-2 inline-block h-1.5 w-1.5 shrink-0 rounded-full ${dotClass}`} aria-hidden />
              <span>{item}</span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
