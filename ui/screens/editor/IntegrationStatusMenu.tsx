// The header's menu of the integrations the page's buttons use (and any that
// is in trouble), with a connect or disconnect button per row.
import { Loader2, Plug, Power, PowerOff } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useStores } from '../../wiring/stores';
import { useStore } from '../../wiring/useStore';
import { shownIntegrations, stateLook } from './integrationMenu';

export function IntegrationStatusMenu({ actions }: { actions: readonly string[] }) {
  const { integrationStatusStore } = useStores();
  const actionsKey = actions.join('\n');
  const shown = useStore(
    integrationStatusStore,
    (s) => shownIntegrations(s.getIntegrationsForActions(actionsKey ? actionsKey.split('\n') : []), s.getAllStatuses()),
    [actionsKey],
  );
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const onPress = (e: MouseEvent) => {
      if (!box.current?.contains(e.target as Node)) setOpen(false);
    };
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && setOpen(false);
    document.addEventListener('mousedown', onPress);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onPress);
      document.removeEventListener('keydown', onKey);
    };
  }, [open]);

  if (shown.length === 0) return null;
  const connected = shown.filter((s) => s.state === 'connected').length;
  const allConnected = connected === shown.length;
  return (
    <div ref={box} className="relative">
      <button
        type="button"
        title="Integration status"
        aria-expanded={open}
        aria-haspopup="true"
        onClick={() => setOpen((o) => !o)}
        className={`flex items-center gap-1.5 rounded px-2 py-1 text-sm tabular-nums hover:bg-surface-hover ${allConnected ? 'text-green-400' : 'text-amber-400'}`}
      >
        <Plug size={14} aria-hidden />
        {connected}/{shown.length}
      </button>
      {open && (
        <div role="region" aria-label="Integrations" className="absolute right-0 top-full z-40 mt-1 w-64 rounded-md border border-edge-subtle bg-surface-overlay py-2 shadow-xl">
          <h3 className="px-3 pb-1 text-xs font-semibold uppercase tracking-wide text-gray-400">Integrations</h3>
          <ul>
            {shown.map((status) => {
              const look = stateLook(status.state);
              const label = typeof status.label === 'string' && status.label ? status.label : status.key;
              return (
                <li key={status.key} className="flex items-center gap-2 px-3 py-1.5 text-sm">
                  <span className={`h-2 w-2 shrink-0 rounded-full ${look.pulsing ? 'animate-pulse' : ''}`} style={{ backgroundColor: look.dot }} />
                  <span className="min-w-0 flex-1 truncate text-gray-200">{label}</span>
                  <span className="text-xs text-gray-400">{look.word}</span>
                  {look.control === 'spinner' && <Loader2 size={14} className="animate-spin text-amber-400" aria-label="Reconnecting" />}
                  {(look.control === 'connect' || look.control === 'disconnect') && (
                    <button
                      type="button"
                      title={look.control === 'disconnect' ? 'Disconnect' : 'Connect'}
                      aria-label={`${look.control === 'disconnect' ? 'Disconnect' : 'Connect'} ${label}`}
                      onClick={() =>
                        void (look.control === 'disconnect' ? integrationStatusStore.disconnect(status.key) : integrationStatusStore.connect(status.key, undefined))
                      }
                      className="rounded p-1 text-gray-400 hover:bg-surface-hover hover:text-white"
                    >
                      {look.control === 'disconnect' ? <PowerOff size={12} /> : <Power size={12} />}
                    </button>
                  )}
                </li>
              );
            })}
          </ul>
        </div>
      )}
    </div>
  );
}
