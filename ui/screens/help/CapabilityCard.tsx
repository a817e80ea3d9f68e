// One capability: its name and badges, the short description, and on expanding
// the whole description, the template syntax of a live value and the practical
// use. A capability that is not usable yet is dimmed and does not expand.
import { ArrowLeftRight, ChevronDown, ChevronUp, Eye, Zap, type LucideIcon } from 'lucide-react';
import { useId, useState } from 'react';
import { isLive, type CapabilityEntry } from '../../core/help/capability';
import { ComingSoonOverlay } from './ComingSoonOverlay';
import { shortDescription } from './guides';

export interface CapabilityCardProps {
  entry: CapabilityEntry;
}

const KIND_BADGES = {
  template: { text: 'Template', tone: 'text-cyan-300 bg-cyan-500/15 border-cyan-500/40', label: 'Template: state binding for button labels and indicators' },
  action: { text: 'Action', tone: 'text-orange-300 bg-orange-500/15 border-orange-500/40', label: 'Action: command sent to the integration when the button is pressed' },
} as const;

const DIRECTION_BADGES: Readonly<Record<string, { text: string; tone: string; icon: LucideIcon }>> = {
  game_authoritative: { text: 'Game Controls', tone: 'text-blue-300 bg-blue-500/15 border-blue-500/40', icon: Eye },
  user_triggered: { text: 'You Control', tone: 'text-green-300 bg-green-500/15 border-green-500/40', icon: Zap },
  bidirectional: { text: 'Two-Way', tone: 'text-purple-300 bg-purple-500/15 border-purple-500/40', icon: ArrowLeftRight },
};

const BADGE = 'inline-flex items-center gap-1 rounded border px-1.5 py-0.5 text-[11px] font-semibold';

// Template keys quoted between backticks show as code.
function withCode(text: string) {
  return text.split('`').map((part, i) =>
    i % 2 === 1 ? (
      <code key={i} className="rounded bg-surface-sunken px-1 font-mono text-[0.85em] text-cyan-200">
        {part}
      </code>
    ) : (
      part
    ),
  );
}

function dataTypeText(dataType: unknown): string {
  return typeof dataType === 'string' && dataType !== '' ? dataType.charAt(0).toUpperCase() + dataType.slice(1) : 'Unknown';
}

function Badges({ entry }: { entry: CapabilityEntry }) {
  const kind = KIND_BADGES[entry.kind] ?? KIND_BADGES.action;
  const direction = Object.hasOwn(DIRECTION_BADGES, entry.direction) ? DIRECTION_BADGES[entry.direction] : null;
  const dataType = dataTypeText(entry.dataType);
  return (
    <span className="flex flex-wrap items-center gap-1.5">
      <span aria-label={kind.label} className={`${BADGE} ${kind.tone}`}>
        {kind.text}
      </span>
      {direction && (
        <span aria-label={`Direction: ${direction.text}`} className={`${BADGE} ${direction.tone}`}>
          <direction.icon size={11} aria-hidden />
          {direction.text}
        </span>
      )}
      <span aria-label={`Data type: ${dataType}`} className={`${BADGE} border-edge text-gray-300`}>
        {dataType}
      </span>
    </span>
  );
}

export function CapabilityCard({ entry }: CapabilityCardProps) {
  const [expanded, setExpanded] = useState(false);
  const detailsId = useId();
  const pending = !isLive(entry);
  const toggle = () => setExpanded((open) => !open);

  if (pending) {
    return (
      <article aria-label={entry.name} className="relative rounded-lg border border-edge-subtle bg-surface-raised p-4 opacity-60">
        <div className="flex flex-col gap-2">
          <h4 className="font-bold text-white">{entry.name}</h4>
          <Badges entry={entry} />
          <p className="text-sm text-gray-400">{shortDescription(entry.description)}</p>
        </div>
        <ComingSoonOverlay />
      </article>
    );
  }

  return (
    <article
      aria-label={entry.name}
      className={`rounded-lg border bg-surface-raised transition-[border-color,box-shadow] duration-200 ${
        expanded ? 'border-amber-500 shadow-[0_0_14px_rgba(212,160,23,0.25)]' : 'border-edge-subtle'
      }`}
    >
      <button
        type="button"
        aria-expanded={expanded}
        aria-controls={detailsId}
        aria-label={`${expanded ? 'Collapse' : 'Expand'} ${entry.name}`}
        onClick={toggle}
        className="flex w-full flex-col gap-2 rounded-lg p-4 text-left focus:outline-none focus-visible:ring-2 focus-visible:ring-amber-400"
      >
        <span className="flex w-full items-start gap-2">
          <span className="min-w-0 flex-1 font-bold text-white">{entry.name}</span>
          {expanded ? <ChevronUp size={18} className="shrink-0 text-gray-400" aria-hidden /> : <ChevronDown size={18} className="shrink-0 text-gray-400" aria-hidden />}
        </span>
        <Badges entry={entry} />
        <span className="text-sm text-gray-300">{expanded ? entry.description : shortDescription(entry.description)}</span>
      </button>
      <div
        id={detailsId}
        inert={!expanded}
        aria-hidden={!expanded}
        className={`overflow-y-auto px-4 transition-[max-height,opacity] duration-300 ${expanded ? 'max-h-[600px] opacity-100' : 'max-h-0 opacity-0'}`}
      >
        {entry.kind === 'template' && (
          <section className="mb-3">
            <h5 className="mb-1 text-xs font-bold uppercase tracking-wide text-gray-400">Template Syntax</h5>
            {entry.templateKey ? (
              <>
                <code className="block select-all break-all rounded border border-edge bg-surface-sunken px-2 py-1 font-mono text-sm text-cyan-200">{entry.templateKey}</code>
                <p className="mt-1 text-xs text-gray-400">Use this in a button label or indicator field to display live data.</p>
              </>
            ) : (
              <p className="text-xs text-gray-400">
                Template keys for this binding are dynamically generated. Use the state binding picker in the button editor to select the correct path.
              </p>
            )}
          </section>
        )}
        <section className="mb-3">
          <h5 className="mb-1 text-xs font-bold uppercase tracking-wide text-gray-400">Practical Application</h5>
          <p className="text-sm text-gray-300">{withCode(entry.application)}</p>
        </section>
        <div className="flex justify-end pb-4">
          <button
            type="button"
            aria-label={`Collapse ${entry.name}`}
            onClick={toggle}
            className="rounded px-3 py-1 text-xs font-semibold text-amber-400 hover:bg-surface-hover focus:outline-none focus-visible:ring-2 focus-visible:ring-amber-400"
          >
            Collapse
          </button>
        </div>
      </div>
    </article>
  );
}
