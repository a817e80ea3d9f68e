// The home screen: paired devices, the backend connection, this computer and its
// network interfaces, the companion app's store links and the newest release notes.
import { Monitor, Smartphone, Wifi } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { PageLayout } from '../../wiring/frame/PageLayout';
import type { ScreenProps } from '../../wiring/screenProps';
import { useServices } from '../../wiring/services';
import { useStores } from '../../wiring/stores';
import { useStore } from '../../wiring/useStore';
import type { NetworkAddress } from '../../core/records';
import { RELEASE_NOTES, type ReleaseNote } from '../../core/releaseNotes';
import { UiButton } from '../../kit/UiButton';
import { CompanionAppStrip } from './CompanionAppStrip';
import { StatCard } from './StatCard';
import { WhatsNewCard } from './WhatsNewCard';

export interface DashboardPageProps extends ScreenProps {
  /** The release history shown; the built-in one by default. */
  releaseNotes?: readonly ReleaseNote[];
}

export function DashboardPage({ connectionStatus, releaseNotes = RELEASE_NOTES }: DashboardPageProps) {
  const { deviceStore, settingsStore } = useStores();
  const { deviceService } = useServices();
  const deviceCount = useStore(deviceStore, (s) => s.getDevices().length);
  const computerName = useStore(settingsStore, (s) => s.getComputerName());
  const [interfaces, setInterfaces] = useState<NetworkAddress[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const mounted = useRef(true);

  // Loading starts on: the first load runs from the effect, "Try Again" turns it on first.
  const fetchData = useCallback(
    () =>
      deviceStore
        .loadDevices()
        .then(() =>
          deviceService.getNetworkInterfaces().then(
            (found) => mounted.current && setInterfaces(found),
            (err) => console.warn('Could not fetch network interfaces:', err),
          ),
        )
        .catch((err) => {
          console.error('Error fetching dashboard data:', err);
          if (mounted.current) setError('Failed to load dashboard data. Please try again.');
        })
        .finally(() => mounted.current && setLoading(false)),
    [deviceStore, deviceService],
  );

  const retry = () => {
    setLoading(true);
    setError(null);
    void fetchData();
  };

  useEffect(() => {
    mounted.current = true;
    void fetchData();
    return () => {
      mounted.current = false;
    };
  }, [fetchData]);

  const newest = releaseNotes[0];
  return (
    <PageLayout title="Dashboard" connectionStatus={connectionStatus}>
      <div className="mx-auto max-w-6xl space-y-6">
        {error && (
          <div role="alert" className="flex items-center justify-between gap-4 rounded-lg border border-red-500/40 bg-red-500/10 p-4 text-red-300">
            <span>{error}</span>
            <UiButton variant="outline" onClick={retry}>
              Try Again
            </UiButton>
          </div>
        )}
        <div className="grid grid-cols-1 gap-6 md:grid-cols-3">
          <div data-tour="dashboard-paired-devices">
            <StatCard
              title="Paired Devices"
              value={loading ? '...' : deviceCount}
              description="Number of devices paired with your computer"
              icon={Smartphone}
              linkTo="/devices"
              linkText="Manage Devices"
            />
          </div>
          <div data-tour="dashboard-network-status">
            <StatCard
              title="Network Status"
              value={connectionStatus === 'connected' ? 'Online' : 'Offline'}
              description="Current connection to the backend server"
              icon={Wifi}
            />
          </div>
          <div data-tour="dashboard-computer-info">
            <StatCard
              title="Computer Information"
              value={computerName}
              description={`Available on ${interfaces.length} network interface(s)`}
              icon={Monitor}
            />
          </div>
        </div>
        <CompanionAppStrip text="Control Vantel from your phone —" tourId="dashboard-mobile-download" />
        {newest && (
          <div data-tour="dashboard-whats-new">
            <WhatsNewCard note={newest} />
          </div>
        )}
      </div>
    </PageLayout>
  );
}
