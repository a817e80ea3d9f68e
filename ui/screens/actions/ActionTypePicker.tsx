// The action type dropdown: a searchable list of the catalogue's groups.
// Pending types are shown but cannot be chosen.
import { ChevronDown, ChevronRight } from 'lucide-react';
import { useEffect, useId, useRef, useState } from 'react';
import { ACTION_INPUT_CLASS } from '../../core/actions/inputClass';
import { ActionCatalog, actionTypeLabel, type ActionType } from '../../core/actions/catalog';
import { ActionIcon } from './ActionIcon';
import { filterCatalog, shownItems } from './pickerFilter';

export interface ActionTypePickerProps {
  value: string | null | undefined;
  onChange(type: ActionType): void;
  /** The accessible name of the closed button. */
  label?: string;
}

export function ActionTypePicker({ value, onChange, label = 'Action type' }: ActionTypePickerProps) {
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState('');
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(() => new Set());
  const root = useRef<HTMLDivElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const listId = useId();

  const current = actionTypeLabel(value);
  const groups = filterCatalog(ActionCatalog, query);

  const close = () => {
    setOpen(false);
    setQuery('');
  };

  useEffect(() => {
    if (!open) return;
    const onPress = (e: MouseEvent) => {
      if (root.current && !root.current.contains(e.target as Node)) {
        setOpen(false);
        setQuery('');
      }
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [open]);

  // Opened low in a scrolled panel, the list would show no more than its search field.
  useEffect(() => {
    if (open) list.current?.scrollIntoView?.({ block: 'nearest' });
  }, [open]);

  const toggleGroup = (group: string) =>
    setCollapsed((prev) => {
      const next = new Set(prev);
      if (!next.delete(group)) next.add(group);
      return next;
    });

  return (
    <div
      ref={root}
      className="relative"
      onKeyDown={(e) => {
        if (e.key !== 'Escape' || !open) return;
        e.stopPropagation();
        close();
      }}
    >
      <button
        type="button"
        aria-label={label}
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-controls={open ? listId : undefined}
        onClick={() => (open ? close() : setOpen(true))}
        className={`${ACTION_INPUT_CLASS} flex items-center gap-2 text-left`}
      >
        {current && <ActionIcon type={value} className="shrink-0 text-accent" />}
        <span className={`flex-1 truncate ${!current || current.includes('Pending') ? 'text-gray-400' : ''}`}>{current ?? 'Select action...'}</span>
        <ChevronDown size={14} aria-hidden="true" className={`shrink-0 text-gray-400 transition-transform ${open ? 'rotate-180' : ''}`} />
      </button>
      {open && (
        <div ref={list} className="absolute left-0 right-0 z-30 mt-1 flex max-h-72 flex-col overflow-hidden rounded border border-[#52525B] bg-[#27272A] shadow-xl">
          <div className="border-b border-[#3F3F46] p-1.5">
            <input
              autoFocus
              type="search"
              value={query}
              onChange={(e) => setQuery(e.target.value)}
              placeholder="Search actions..."
              aria-label="Search actions"
              className={ACTION_INPUT_CLASS}
            />
          </div>
          <div id={listId} role="listbox" aria-label="Action types" className="flex-1 overflow-y-auto py-1">
            {groups.length === 0 && <p className="px-3 py-2 text-xs text-gray-500">No matches</p>}
            {groups.map((group) => {
              const items = shownItems(group, collapsed, query);
              const isCollapsed = collapsed.has(group.label);
              return (
                <div key={group.label} role="group" aria-label={group.label}>
                  <button
                    type="button"
                    aria-expanded={!isCollapsed}
                    onClick={() => toggleGroup(group.label)}
                    className="flex w-full items-center gap-1 px-2 py-1 text-[10px] font-semibold uppercase tracking-wider text-accent hover:bg-white/5"
                  >
                    {isCollapsed ? <ChevronRight size={12} aria-hidden="true" /> : <ChevronDown size={12} aria-hidden="true" />}
                    {group.label}
                  </button>
                  {items.map((item) => {
                    const selected = item.value === value;
                    return (
                      <div
                        key={item.value}
                        role="option"
                        aria-selected={selected}
                        aria-disabled={item.pending ? true : undefined}
                        tabIndex={item.pending ? -1 : 0}
                        onClick={() => {
                          if (item.pending) return;
                          onChange(item.value);
                          close();
                        }}
                        onKeyDown={(e) => {
                          if (item.pending || (e.key !== 'Enter' && e.key !== ' ')) return;
                          e.preventDefault();
                          onChange(item.value);
                          close();
                        }}
                        className={`flex items-center gap-2 py-1 pl-6 pr-2 text-xs ${
                          item.pending ? 'cursor-not-allowed text-gray-500' : 'cursor-pointer text-gray-200 hover:bg-white/10'
                        } ${selected ? 'bg-accent/15' : ''}`}
                      >
                        <ActionIcon type={item.value} size={13} className={item.pending ? 'text-gray-600' : 'text-gray-400'} />
                        <span className="truncate">{item.label}</span>
                        {item.pending && <span className="ml-auto shrink-0 text-[10px] text-gray-500">(Pending)</span>}
                      </div>
                    );
                  })}
                </div>
              );
            })}
          </div>
        </div>
      )}
    </div>
  );
}
