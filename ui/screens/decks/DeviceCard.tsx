import { Smartphone, Trash2 } from 'lucide-react';
import { useState } from 'react';
import type { Device } from '../../core/records';
import { Card } from '../../kit/Card';
import { ConfirmDialog } from '../../kit/ConfirmDialog';
import { formatLastSeen } from './cardDates';
import { deviceDisplayName, deviceStatus, type StatusTone } from './devices';

const DOT: Record<StatusTone, string> = { green: 'bg-green-500', grey: 'bg-gray-500', blue: 'bg-blue-500' };

export function DeviceCard({ device, onRemove }: { device: Device; onRemove: (deviceId: string) => void }) {
  const [confirming, setConfirming] = useState(false);
  const name = deviceDisplayName(device);
  const status = deviceStatus(device.status);
  return (
    <Card>
      <div className="flex items-start gap-3">
        <Smartphone size={28} className="mt-1 shrink-0 text-amber-400" aria-hidden />
        <div className="min-w-0 flex-1">
          <h3 className="truncate text-lg font-semibold" title={name}>
            {name}
          </h3>
          <p className="flex items-center gap-2 text-sm text-gray-300">
            <span className={`inline-block h-2.5 w-2.5 rounded-full ${DOT[status.tone]}`} aria-hidden />
            {status.label}
          </p>
          <p className="mt-2 text-xs text-gray-400">
            Last seen <span className="text-gray-300">{formatLastSeen(device.lastConnected)}</span>
          </p>
        </div>
        <button
          type="button"
          title="Remove device"
          aria-label={`Remove ${name}`}
          onClick={() => setConfirming(true)}
          className="rounded p-1.5 text-gray-400 hover:bg-red-500/20 hover:text-red-400"
        >
          <Trash2 size={18} />
        </button>
      </div>
      <ConfirmDialog
        isOpen={confirming}
        title="Remove Device"
        message={`Remove "${device.name}" from paired devices?`}
        confirmLabel="Remove"
        onConfirm={() => {
          setConfirming(false);
          onRemove(device.id);
        }}
        onCancel={() => setConfirming(false)}
      />
    </Card>
  );
}
