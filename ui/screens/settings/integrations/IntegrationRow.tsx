// One integration: its status, and its panel behind the header.
import { ChevronDown } from 'lucide-react';
import { useId, useState, type ReactNode } from 'react';
import { StatusDot } from '../StatusDot';
import type { RowStatus } from '../../../core/integrations/rowStatus';

export interface IntegrationRowProps {
  label: string;
  status: RowStatus;
  integrationKey: string;
  defaultOpen: boolean;
  children?: ReactNode;
}

export function IntegrationRow({ label, status, integrationKey, defaultOpen, children }: IntegrationRowProps) {
  const [open, setOpen] = useState(defaultOpen);
  const panelId = useId();
  return (
    <div data-integration={integrationKey} className="scroll-mt-2">
      <button
        type="button"
        aria-expanded={open}
        aria-controls={panelId}
        onClick={() => setOpen((o) => !o)}
        className="w-full flex items-center gap-3 px-4 py-3 text-left hover:bg-surface-hover/40"
      >
        <StatusDot status={status} />
        <span className="text-sm font-medium text-white">{label}</span>
        {status === 'reconnecting' && (
          <span className="px-2 py-0.5 rounded-full bg-amber-500/20 text-amber-400 text-[0.7rem]">Reconnecting...</span>
        )}
        {status === 'failed' && <span className="px-2 py-0.5 rounded-full bg-red-500/20 text-red-400 text-[0.7rem]">Connection failed</span>}
        <span className="flex-1" />
        <ChevronDown size={16} className={`shrink-0 text-gray-400 transition-transform ${open ? 'rotate-180' : ''}`} />
      </button>
      {open && (
        <div id={panelId} className="px-4 pb-4 pt-1">
          {children}
        </div>
      )}
    </div>
  );
}
