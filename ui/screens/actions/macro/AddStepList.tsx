// The searchable list of step types that "Add Step" opens; a press outside it
// or Escape closes it.
import { useEffect, useRef, useState, type RefObject } from 'react';
import { ACTION_INPUT_CLASS } from '../../../core/actions/inputClass';
import { MacroStepCatalog, type MacroStepType } from '../../../core/actions/macroSteps';
import { filterCatalog } from '../pickerFilter';
import { StepIcon } from './StepIcon';

export interface AddStepListProps {
  onPick(type: MacroStepType): void;
  onClose(): void;
  /** The button that opens the list: a press on it toggles rather than closes. */
  opener?: RefObject<HTMLElement | null>;
}

export function AddStepList({ onPick, onClose, opener }: AddStepListProps) {
  const [query, setQuery] = useState('');
  const root = useRef<HTMLDivElement>(null);
  const groups = filterCatalog(MacroStepCatalog, query);

  useEffect(() => {
    const onPress = (e: MouseEvent) => {
      const target = e.target as Node;
      if (root.current?.contains(target) || opener?.current?.contains(target)) return;
      onClose();
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [onClose, opener]);

  // Opened low in a scrolled panel, the list would show no more than its search field.
  useEffect(() => {
    root.current?.scrollIntoView?.({ block: 'nearest' });
  }, []);

  return (
    <div
      ref={root}
      className="flex max-h-[60vh] flex-col overflow-hidden rounded border border-[#52525B] bg-[#27272A] shadow-xl"
      onKeyDown={(e) => {
        if (e.key !== 'Escape') return;
        e.stopPropagation();
        onClose();
      }}
    >
      <div className="border-b border-[#3F3F46] p-1.5">
        <input
          autoFocus
          type="search"
          value={query}
          onChange={(e) => setQuery(e.target.value)}
          placeholder="Search steps..."
          aria-label="Search steps"
          className={ACTION_INPUT_CLASS}
        />
      </div>
      <div role="listbox" aria-label="Step types" className="flex-1 overflow-y-auto py-1">
        {groups.length === 0 && <p className="px-3 py-2 text-xs text-gray-500">No matches</p>}
        {groups.map((group) => (
          <div key={group.label} role="group" aria-label={group.label}>
            <div className="px-2 py-1 text-[10px] font-semibold uppercase tracking-wider text-accent">{group.label}</div>
            {group.items.map((item) => (
              <div
                key={item.value}
                role="option"
                aria-selected={false}
                tabIndex={0}
                onClick={() => onPick(item.value)}
                onKeyDown={(e) => {
                  if (e.key !== 'Enter' && e.key !== ' ') return;
                  e.preventDefault();
                  onPick(item.value);
                }}
                className="flex cursor-pointer items-center gap-2 py-1 pl-6 pr-2 text-xs text-gray-200 hover:bg-white/10"
              >
                <StepIcon type={item.value} size={13} className="shrink-0 text-gray-400" />
                <span className="truncate">{item.label}</span>
              </div>
            ))}
          </div>
        ))}
      </div>
    </div>
  );
}
