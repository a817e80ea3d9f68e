import { Plus, QrCode } from 'lucide-react';

export function PairDeviceCard({ onPairDevice }: { onPairDevice: () => void }) {
  return (
    <button
      type="button"
      data-tour="devices-pair-new"
      onClick={onPairDevice}
      className="relative flex min-h-44 flex-col items-center justify-center gap-2 rounded-lg border-2 border-dashed border-edge p-6 text-center transition-colors hover:border-amber-400 hover:bg-surface-raised"
    >
      <span className="relative">
        <QrCode size={40} className="text-amber-400" aria-hidden />
        <span className="absolute -right-2 -top-2 flex h-5 w-5 items-center justify-center rounded-full bg-amber-500 text-white">
          <Plus size={14} aria-hidden />
        </span>
      </span>
      <span className="text-lg font-semibold">Pair New Device</span>
      <span className="text-sm text-gray-400">Scan QR code on mobile</span>
    </button>
  );
}
