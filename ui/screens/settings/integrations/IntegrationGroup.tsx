// A collapsible card of integrations with what is connected in it.
import { ChevronDown } from 'lucide-react';
import { useId, useState, type ReactNode } from 'react';
import { groupSummaryText } from './integrationRows';
import type { GroupSummary } from './integrationRows';

export interface IntegrationGroupProps {
  label: string;
  summary: GroupSummary;
  defaultOpen: boolean;
  children?: ReactNode;
}

export function IntegrationGroup({ label, summary, defaultOpen, children }: IntegrationGroupProps) {
  const [open, setOpen] = useState(defaultOpen);
  const bodyId = useId();
  const any = summary.connected.length > 0;
  return (
    <section aria-label={label} className="rounded-lg border border-edge-subtle bg-surface-raised">
      <button
        type="button"
        aria-expanded={open}
        aria-controls={bodyId}
        onClick={() => setOpen((o) => !o)}
        className="w-full flex items-center gap-2 px-4 py-3 text-left"
      >
        <ChevronDown size={16} className={`shrink-0 text-gray-400 transition-transform ${open ? '' : '-rotate-90'}`} />
        <span className="text-xs font-semibold uppercase tracking-wider text-accent">{label}</span>
        <span className="px-1.5 py-0.5 rounded-full bg-surface-sunken text-[0.7rem] text-gray-300">{summary.total}</span>
        <span className="flex-1" />
        <span className="flex items-center gap-1.5 min-w-0 text-xs text-gray-400">
          <span className={`w-2 h-2 rounded-full shrink-0 ${any ? 'bg-green-500' : 'bg-gray-500'}`} />
          <span className="truncate">{groupSummaryText(summary.connected)}</span>
        </span>
      </button>
      {open && (
        <div id={bodyId} className="border-t border-edge-subtle divide-y divide-edge-subtle">
          {children}
        </div>
      )}
    </section>
  );
}
