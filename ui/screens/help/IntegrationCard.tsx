// One integration of the guides' grid: its category, name, blurb and how many
// capabilities it has. An integration with nothing usable yet is dimmed and
// cannot be opened.
import { ChevronRight } from 'lucide-react';
import { ComingSoonOverlay } from './ComingSoonOverlay';
import { blurbOf, categoryTone, countText, isDisabled, type IntegrationSummary } from './guides';

export interface IntegrationCardProps {
  summary: IntegrationSummary;
  onClick: () => void;
}

export function IntegrationCard({ summary, onClick }: IntegrationCardProps) {
  const disabled = isDisabled(summary);
  const blurb = blurbOf(summary.integration);
  return (
    <li className="relative">
      <button
        type="button"
        aria-label={`Open ${summary.integrationLabel} capabilities`}
        disabled={disabled}
        onClick={onClick}
        className={`flex h-full w-full flex-col gap-2 rounded-lg border border-edge-subtle bg-surface-raised p-4 text-left transition-[transform,box-shadow] duration-200 focus:outline-none focus-visible:ring-2 focus-visible:ring-amber-400 ${
          disabled ? 'cursor-not-allowed opacity-60' : 'hover:-translate-y-1 hover:scale-[1.02] hover:shadow-xl hover:shadow-black/40'
        }`}
      >
        <span aria-label={`Category: ${summary.category}`} className={`self-start rounded-full border px-2 py-0.5 text-[11px] font-semibold ${categoryTone(summary.category)}`}>
          {summary.category}
        </span>
        <span className="min-w-0 truncate text-lg font-bold text-white" title={summary.integrationLabel}>
          {summary.integrationLabel}
        </span>
        {blurb && <span className="text-sm text-gray-400">{blurb}</span>}
        <span className="mt-auto flex items-center gap-1 pt-1 text-xs text-gray-400">
          <span className="min-w-0 flex-1">
            {countText(summary.count, 'capability', 'capabilities')}
            {summary.hasPending && !disabled && <span className="text-amber-400"> • some coming soon</span>}
          </span>
          <ChevronRight size={16} aria-hidden />
        </span>
      </button>
      {disabled && <ComingSoonOverlay />}
    </li>
  );
}
