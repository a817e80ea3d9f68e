// One kind of item in an import analysis: a header that folds the list, and a row
// per item with its state and, for a conflict, the user's choice.
import { AlertTriangle, Check, ChevronDown, ChevronRight, X } from 'lucide-react';
import { useState } from 'react';
import type { ImportChoice, ImportItem, ImportMode } from '../../../../protocol';
import { shortError, type Choices } from './importRules';

export interface ConflictGroupProps {
  title: string;
  items: readonly ImportItem[];
  defaultMode: ImportMode;
  selections: Choices;
  onSelectionChange: (id: string, choice: ImportChoice) => void;
}

const STATUS: Record<ImportItem['action'], { text: string; tone: string }> = {
  new: { text: 'new', tone: 'text-green-400' },
  identical: { text: 'identical — no change', tone: 'text-green-400' },
  invalid: { text: 'invalid', tone: 'text-red-400' },
  overwrite: { text: 'conflict — exists', tone: 'text-amber-400' },
};

const CHOICES: ReadonlyArray<{ value: ImportChoice; label: string }> = [
  { value: 'default', label: 'Use default' },
  { value: 'overwrite', label: 'Overwrite' },
  { value: 'skip', label: 'Skip' },
  { value: 'duplicate', label: 'Duplicate' },
];

function ItemIcon({ action }: { action: ImportItem['action'] }) {
  if (action === 'invalid') return <X size={14} aria-hidden="true" className="text-red-400 shrink-0" />;
  if (action === 'overwrite') return <AlertTriangle size={14} aria-hidden="true" className="text-amber-400 shrink-0" />;
  return <Check size={14} aria-hidden="true" className="text-green-400 shrink-0" />;
}

export function ConflictGroup({ title, items, selections, onSelectionChange }: ConflictGroupProps) {
  const hasConflicts = items.some((i) => i.action === 'overwrite' || i.action === 'invalid');
  const [open, setOpen] = useState(hasConflicts);
  if (items.length === 0) return null;
  const Chevron = open ? ChevronDown : ChevronRight;
  return (
    <section className="rounded-md border border-edge-subtle" aria-label={title}>
      <button type="button" aria-expanded={open} onClick={() => setOpen(!open)} className="w-full flex items-center gap-2 px-3 py-2 text-left text-sm">
        <span className="font-semibold text-white">{title}</span>
        <span className="text-gray-400">({items.length})</span>
        {hasConflicts && <span className="rounded bg-amber-500/20 text-amber-300 px-1.5 text-[11px] uppercase tracking-wide">conflicts</span>}
        <Chevron size={15} aria-hidden="true" className="ml-auto text-gray-400" />
      </button>
      {open && (
        <ul className="border-t border-edge-subtle divide-y divide-edge-subtle">
          {items.map((item) => {
            const status = STATUS[item.action] ?? { text: String(item.action), tone: 'text-gray-400' };
            const name = typeof item.name === 'string' && item.name !== '' ? item.name : String(item.id);
            return (
              <li key={item.id} data-import-item={item.id} className="flex flex-wrap items-center gap-x-3 gap-y-1 px-3 py-1.5 text-sm min-w-0">
                <ItemIcon action={item.action} />
                <span className="flex-1 min-w-[6rem] truncate text-gray-200" title={name}>
                  {name}
                </span>
                <span className={`text-xs ${status.tone}`}>{status.text}</span>
                {item.action === 'invalid' && typeof item.error === 'string' && item.error !== '' && (
                  <span className="text-xs text-red-300" title={item.error}>
                    {shortError(item.error)}
                  </span>
                )}
                {item.action === 'overwrite' && (
                  <select
                    aria-label={`Action for ${name}`}
                    value={Object.prototype.hasOwnProperty.call(selections, item.id) ? selections[item.id] : 'default'}
                    onChange={(e) => onSelectionChange(item.id, e.target.value as ImportChoice)}
                    className="px-2 py-0.5 rounded bg-surface-sunken border border-edge-subtle text-xs text-white"
                  >
                    {CHOICES.map((c) => (
                      <option key={c.value} value={c.value}>
                        {c.label}
                      </option>
                    ))}
                  </select>
                )}
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
