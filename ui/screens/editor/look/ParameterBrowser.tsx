// The label template's "i" popover: the live parameters of every source, to
// insert into the template with a click. It stays open while parameters are
// inserted and closes on a press outside it or with its close button.
import { ChevronDown, Search, X } from 'lucide-react';
import { useEffect, useRef, useState, type RefObject } from 'react';
import { parameterSources, parameterValueText, searchParameters, type LiveParameter, type ParameterSource } from '../../../core/look/liveParameters';
import { useStores } from '../../../wiring/stores';
import { useStore } from '../../../wiring/useStore';

function ValueText({ parameter }: { parameter: LiveParameter }) {
  const { value } = parameter;
  const tone = value === true ? 'text-amber-400' : 'text-gray-400';
  return <span className={`shrink-0 font-mono text-[10px] ${tone}`}>{parameterValueText(value)}</span>;
}

function SourceGroup({ source, onInsert }: { source: ParameterSource; onInsert(template: string): void }) {
  const [open, setOpen] = useState(true);
  const suffix = source.connected ? '' : ' (not connected)';
  return (
    <section aria-label={`${source.name} parameters${suffix}`} className="flex flex-col">
      <button
        type="button"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
        className="flex items-center justify-between gap-2 py-1 text-left text-[11px] font-semibold text-gray-300 hover:text-white"
      >
        <span className="truncate">
          {source.name}
          {suffix && <span className="font-normal text-gray-500">{suffix}</span>}
        </span>
        <span className="flex shrink-0 items-center gap-1 text-[10px] font-normal text-gray-500">
          {source.parameters.length}
          <ChevronDown size={12} aria-hidden="true" className={open ? '' : '-rotate-90'} />
        </span>
      </button>
      {open && (
        <ul className="flex flex-col">
          {source.parameters.map((p) => (
            <li key={p.template}>
              <button
                type="button"
                aria-label={`Insert ${p.template}`}
                onClick={() => onInsert(p.template)}
                className="flex w-full items-center justify-between gap-2 rounded px-1.5 py-1 text-left hover:bg-surface-hover"
              >
                <span className="min-w-0 truncate font-mono text-[10px] text-gray-200">{p.template}</span>
                <ValueText parameter={p} />
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

export interface ParameterBrowserProps {
  onInsert(template: string): void;
  onClose(): void;
  /** The button that opens and closes it: its own presses are not "outside". */
  toggle?: RefObject<HTMLElement | null>;
}

export function ParameterBrowser({ onInsert, onClose, toggle }: ParameterBrowserProps) {
  const { gameStateStore } = useStores();
  const state = useStore(gameStateStore, (s) => s.getAllState());
  const sources = parameterSources(state);
  const [search, setSearch] = useState('');
  const shown = searchParameters(sources, search);
  const panel = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const onPress = (e: MouseEvent) => {
      const target = e.target as Node;
      if (panel.current?.contains(target) || toggle?.current?.contains(target)) return;
      onClose();
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [onClose, toggle]);

  return (
    <div
      ref={panel}
      role="dialog"
      aria-label="Available integration parameters"
      className="absolute left-0 right-0 top-full z-30 mt-1 flex max-h-80 flex-col gap-2 rounded-md border border-edge-subtle bg-surface-overlay p-2 shadow-xl"
    >
      <div className="flex items-center justify-between">
        <h4 className="text-xs font-semibold text-gray-200">Available Parameters</h4>
        <button type="button" aria-label="Close parameter picker" onClick={onClose} className="text-gray-400 hover:text-white">
          <X size={14} aria-hidden="true" />
        </button>
      </div>
      {sources.length === 0 ? (
        <div className="flex flex-col gap-1 py-2 text-center">
          <p className="text-xs text-gray-300">No integrations connected</p>
          <p className="text-[11px] text-gray-500">Connect an integration in Settings → Integrations to see live parameters here.</p>
        </div>
      ) : (
        <>
          <div className="relative">
            <Search size={12} aria-hidden="true" className="absolute left-2 top-1/2 -translate-y-1/2 text-gray-500" />
            <input
              type="text"
              value={search}
              placeholder="Search params..."
              aria-label="Search integration parameters"
              onChange={(e) => setSearch(e.target.value)}
              className="w-full rounded border border-[#52525B] bg-[#3F3F46] py-1 pl-6 pr-6 text-xs text-white outline-none focus:border-accent"
            />
            {search !== '' && (
              <button
                type="button"
                aria-label="Clear search"
                onClick={() => setSearch('')}
                className="absolute right-1.5 top-1/2 -translate-y-1/2 text-gray-400 hover:text-white"
              >
                <X size={12} aria-hidden="true" />
              </button>
            )}
          </div>
          <div className="-mx-1 flex min-h-0 flex-col gap-1 overflow-y-auto px-1">
            {shown.length === 0 ? (
              <p className="py-2 text-center text-[11px] text-gray-500">No params match “{search}”</p>
            ) : (
              shown.map((source) => <SourceGroup key={source.key} source={source} onInsert={onInsert} />)
            )}
          </div>
        </>
      )}
    </div>
  );
}
