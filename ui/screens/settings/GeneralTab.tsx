// The General tab: the computer's name for pairing, the start-up connection
// choice with the link's state, and restarting the tour.
import { Map as MapIcon } from 'lucide-react';
import { useId, type ReactNode } from 'react';
import { useNavigate } from 'react-router-dom';
import { useStores } from '../../wiring/stores';
import { useTourControl } from '../../wiring/tour';
import { useStore } from '../../wiring/useStore';
import type { ConnectionStatus } from '../../core/link/BackendLink';
import { UiButton } from '../../kit/UiButton';
import { StatusDot } from './StatusDot';

export function Section({ title, children, danger = false }: { title: string; children: ReactNode; danger?: boolean }) {
  return (
    <section className="rounded-lg border border-edge-subtle bg-surface-raised p-4 flex flex-col gap-3">
      <h3 className={`text-sm font-semibold uppercase tracking-wider ${danger ? 'text-red-500' : 'text-gray-300'}`}>{title}</h3>
      {children}
    </section>
  );
}

function capitalised(word: string): string {
  return word.charAt(0).toUpperCase() + word.slice(1);
}

export function GeneralTab({ connectionStatus }: { connectionStatus: ConnectionStatus }) {
  const { settingsStore } = useStores();
  const computerName = useStore(settingsStore, (s) => s.getSetting('computerName'));
  const autoConnect = useStore(settingsStore, (s) => s.getSetting('autoConnect'));
  const tour = useTourControl();
  const navigate = useNavigate();
  const nameId = useId();
  const autoId = useId();

  const restartTour = () => {
    settingsStore.updateSetting('onboardingVersion', 0);
    tour.restart();
    navigate('/');
  };

  return (
    <div data-tour="settings-computer" className="flex flex-col gap-4">
      <Section title="Computer Name">
        <label htmlFor={nameId} className="sr-only">
          Computer Name
        </label>
        <input
          id={nameId}
          value={computerName ?? ''}
          onChange={(e) => settingsStore.updateSetting('computerName', e.target.value)}
          placeholder="My Computer"
          className="w-full max-w-md px-3 py-2 rounded-md bg-surface-sunken border border-edge-subtle text-sm text-white placeholder:text-gray-500 focus:outline-none focus:border-accent"
        />
        <p className="text-xs text-gray-400">This name is shown to mobile devices during pairing</p>
      </Section>
      <Section title="Connection">
        <div className="flex items-start gap-3">
          <input
            id={autoId}
            type="checkbox"
            checked={autoConnect !== false}
            onChange={(e) => settingsStore.updateSetting('autoConnect', e.target.checked)}
            className="mt-1 w-4 h-4 accent-[var(--accent)]"
          />
          <div>
            <label htmlFor={autoId} className="text-sm text-white">
              Auto-connect on startup
            </label>
            <p className="text-xs text-gray-400">Automatically connect to the backend server when the app starts</p>
          </div>
        </div>
        <div className="flex items-center gap-2">
          <StatusDot status={connectionStatus === 'connected' ? 'connected' : 'disconnected'} />
          <span className="text-sm text-white">{capitalised(connectionStatus)}</span>
          <span className="text-xs text-gray-400">Current connection status</span>
        </div>
      </Section>
      <Section title="Onboarding">
        <div className="flex flex-wrap items-center justify-between gap-3">
          <div>
            <p className="text-sm text-white">Restart Onboarding Tour</p>
            <p className="text-xs text-gray-400">Walk through the full app tour again from the beginning</p>
          </div>
          <UiButton variant="secondary" onClick={restartTour} className="inline-flex items-center gap-2 text-sm">
            <MapIcon size={15} aria-hidden="true" /> Restart Tour
          </UiButton>
        </div>
      </Section>
    </div>
  );
}
