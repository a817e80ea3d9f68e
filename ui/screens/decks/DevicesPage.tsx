// The phones and tablets paired with this computer: list, remove, pair new ones.
import { useCallback, useEffect, useState } from 'react';
import { PageLayout } from '../../wiring/frame/PageLayout';
import type { ScreenProps } from '../../wiring/screenProps';
import { useStores } from '../../wiring/stores';
import { useStore } from '../../wiring/useStore';
import { FailureBoundary } from '../../kit/FailureBoundary';
import { UiButton } from '../../kit/UiButton';
import { CompanionAppStrip } from './CompanionAppStrip';
import { DeviceCard } from './DeviceCard';
import { IpChangeNotice } from './IpChangeNotice';
import { PairDeviceCard } from './PairDeviceCard';
import { PairingDialog } from './PairingDialog';

export function DevicesPage({ connectionStatus }: ScreenProps) {
  const { deviceStore } = useStores();
  const devices = useStore(deviceStore, (s) => s.getDevices());
  const loading = useStore(deviceStore, (s) => s.getLoading());
  const error = useStore(deviceStore, (s) => s.getError());
  const [pairing, setPairing] = useState(false);

  useEffect(() => {
    void deviceStore.loadDevices();
  }, [deviceStore]);

  const closePairing = useCallback(() => {
    setPairing(false);
    void deviceStore.loadDevices();
  }, [deviceStore]);

  return (
    <PageLayout title="Devices" connectionStatus={connectionStatus}>
      <div className="mx-auto max-w-6xl space-y-5">
        <div>
          <h2 className="text-2xl font-bold">Paired Devices</h2>
          <p className="text-gray-400">Manage devices that can control your computer</p>
        </div>
        <CompanionAppStrip text="Get the Vantel mobile app to control your desktop remotely." tourId="devices-download" />
        <IpChangeNotice />
        {connectionStatus !== 'connected' && (
          <p className="rounded-lg border border-red-500/40 bg-red-500/10 px-4 py-3 text-red-300">
            Disconnected from server. Some features may be unavailable.
          </p>
        )}
        {error && (
          <div role="alert" className="flex items-center justify-between gap-4 rounded-lg border border-red-500/40 bg-red-500/10 p-4 text-red-300">
            <span>{error}</span>
            <UiButton variant="outline" onClick={() => void deviceStore.loadDevices()}>
              Try Again
            </UiButton>
          </div>
        )}
        <div className="grid grid-cols-1 gap-5 md:grid-cols-2 lg:grid-cols-3">
          <PairDeviceCard onPairDevice={() => setPairing(true)} />
          {loading ? (
            <div className="min-h-44 animate-pulse rounded-lg bg-surface-raised" aria-label="Loading devices" />
          ) : (
            devices.map((device) => (
              <FailureBoundary key={device.id} what="This device" resetKey={device}>
                <DeviceCard device={device} onRemove={(id) => void deviceStore.removeDevice(id)} />
              </FailureBoundary>
            ))
          )}
          {!loading && devices.length === 0 && !error && (
            <div className="flex min-h-44 flex-col items-center justify-center rounded-lg bg-surface-raised p-6 text-center">
              <p className="font-semibold">No devices paired yet.</p>
              <p className="mt-1 text-sm text-gray-400">Click &quot;Pair New Device&quot; to get started.</p>
            </div>
          )}
        </div>
      </div>
      <PairingDialog isOpen={pairing} onClose={closePairing} />
    </PageLayout>
  );
}
