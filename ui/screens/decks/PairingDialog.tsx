// Pairs a phone or tablet: a one-time code as text and as a QR code that tells the
// companion app where and how to reach this computer.
import { AlertCircle, Check, Copy, Loader2, Network, QrCode, RefreshCw } from 'lucide-react';
import { QRCodeSVG } from 'qrcode.react';
import { useEffect, useState } from 'react';
import { useStores } from '../../wiring/stores';
import { useStore } from '../../wiring/useStore';
import { Modal } from '../../kit/Modal';
import { UiButton } from '../../kit/UiButton';
import { formatCountdown } from './devices';
import { PairingSession } from './pairingSession';

export interface PairingDialogProps {
  isOpen: boolean;
  onClose: () => void;
}

export function PairingDialog({ isOpen, onClose }: PairingDialogProps) {
  const { deviceStore, settingsStore } = useStores();
  const [session] = useState(() => new PairingSession({ devices: deviceStore, settings: settingsStore }));
  useEffect(() => session.setOnNewDevice(onClose), [session, onClose]);
  useEffect(() => {
    if (!isOpen) return;
    session.open();
    return () => session.close();
  }, [session, isOpen]);
  const s = useStore(session, (v) => ({
    status: v.status,
    info: v.info,
    error: v.errorMessage,
    serverIp: v.serverIp,
    computerName: v.computerName,
    secondsLeft: v.secondsLeft,
    copied: v.copied,
    qrText: v.qrText,
    addresses: v.addresses,
  }));

  return (
    <Modal isOpen={isOpen} onClose={onClose} title="Pair New Device" width="550px">
      <div data-tour="devices-pairing-modal" data-pairing-status={s.status} className="space-y-5">
        {s.status === 'generating' && (
          <div className="flex flex-col items-center gap-3 py-10 text-gray-300">
            <Loader2 size={32} className="animate-spin text-amber-400" aria-hidden />
            <p>Generating pairing code...</p>
          </div>
        )}
        {s.status === 'error' && (
          <div role="alert" className="rounded-lg border border-red-500/40 bg-red-500/10 p-4 text-red-300">
            <p className="flex items-center gap-2 font-semibold">
              <AlertCircle size={18} aria-hidden /> Error
            </p>
            <p className="mt-1 text-sm">{s.error}</p>
            <UiButton variant="outline" className="mt-3 inline-flex items-center gap-2" onClick={() => void session.requestCode()}>
              <RefreshCw size={16} aria-hidden /> Try Again
            </UiButton>
          </div>
        )}
        {s.status === 'ready' && s.info && (
          <>
            <div className="flex flex-col items-center gap-2">
              <div className="rounded-lg bg-white p-3" data-testid="pairing-qr">
                {s.qrText ? (
                  <QRCodeSVG value={s.qrText} level="H" size={200} marginSize={4} bgColor="#FFFFFF" fgColor="#000000" title="Pairing QR code" />
                ) : (
                  <div className="flex h-[200px] w-[200px] items-center justify-center bg-gray-200">
                    <QrCode size={48} className="text-gray-400" aria-hidden />
                  </div>
                )}
              </div>
              <p className="text-sm text-gray-300">Scan this QR code with your mobile device</p>
              <p className="text-xs text-gray-400">Code expires in {formatCountdown(s.secondsLeft)}</p>
            </div>
            <div className="text-center">
              <p className="text-sm text-gray-400">Pairing Code — enter this on your mobile device</p>
              <div className="mt-1 flex items-center justify-center gap-3">
                <span className="font-mono text-4xl font-bold tracking-[0.3em]" data-testid="pairing-code">
                  {s.info.code}
                </span>
                <button
                  type="button"
                  title={s.copied ? 'Copied!' : 'Copy code'}
                  aria-label={s.copied ? 'Code copied' : 'Copy pairing code'}
                  onClick={() => void session.copyCode()}
                  className="rounded p-2 text-gray-300 hover:bg-surface-hover hover:text-white"
                >
                  {s.copied ? (
                    <span className="flex items-center gap-1 text-sm text-green-400">
                      <Check size={16} aria-hidden /> Copied!
                    </span>
                  ) : (
                    <Copy size={18} />
                  )}
                </button>
              </div>
            </div>
            <div data-tour="devices-server-address">
              <label className="flex items-center gap-2 text-sm font-medium" htmlFor="pairing-server-ip">
                <Network size={16} className="text-amber-400" aria-hidden /> Server Address:
              </label>
              <select
                id="pairing-server-ip"
                aria-label="Select server IP address"
                value={s.serverIp}
                onChange={(e) => session.chooseAddress(e.target.value)}
                className="mt-1 w-full rounded border border-edge bg-surface-sunken px-3 py-2"
              >
                {s.serverIp === '' && <option value="" />}
                {s.addresses.map((a) => (
                  <option key={`${a.address}-${a.interface}`} value={a.address}>
                    {a.address} ({a.interface})
                  </option>
                ))}
              </select>
              <p className="mt-1 text-xs text-gray-400">Select the IP address that your mobile device can reach.</p>
            </div>
            <div data-tour="devices-computer-name">
              <label className="text-sm font-medium" htmlFor="pairing-computer-name">
                Computer Name:
              </label>
              <input
                id="pairing-computer-name"
                aria-label="Computer name shown to mobile device"
                placeholder="Enter a name for this computer"
                value={s.computerName}
                onChange={(e) => session.typeComputerName(e.target.value)}
                onBlur={() => session.commitComputerName()}
                className="mt-1 w-full rounded border border-edge bg-surface-sunken px-3 py-2"
              />
            </div>
          </>
        )}
        <div className="flex justify-end gap-3 border-t border-edge-subtle pt-4">
          <UiButton variant="secondary" onClick={onClose}>
            Cancel
          </UiButton>
          {s.status === 'ready' && (
            <UiButton className="inline-flex items-center gap-2" onClick={() => void session.requestCode()}>
              <RefreshCw size={16} aria-hidden /> Refresh Code
            </UiButton>
          )}
        </div>
      </div>
    </Modal>
  );
}
