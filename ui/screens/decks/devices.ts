// What the device cards and the pairing dialog derive from a device and a pairing answer.
import type { Device, NetworkAddress, PairingInfo } from '../../core/records';

const GENERIC_NAMES = new Set(['mobile device', 'vantel mobile']);

/** The name, or for a nameless or generically named device the name and the end of its id. */
export function deviceDisplayName(device: Pick<Device, 'id' | 'name'>): string {
  const name = typeof device.name === 'string' ? device.name : '';
  if (name !== '' && !GENERIC_NAMES.has(name.toLowerCase())) return name;
  const id = typeof device.id === 'string' ? device.id : '';
  return `${name || 'Mobile Device'} · ${id.slice(-6).toUpperCase()}`;
}

export type StatusTone = 'green' | 'grey' | 'blue';

export function deviceStatus(status: unknown): { tone: StatusTone; label: string } {
  const text = typeof status === 'string' ? status : '';
  const lower = text.toLowerCase();
  const tone: StatusTone = lower === 'connected' ? 'green' : lower === 'pairing' ? 'blue' : 'grey';
  const label = text === '' ? 'Unknown' : text.charAt(0).toUpperCase() + text.slice(1);
  return { tone, label };
}

/** The first IPv4 address that is not a loopback address, else the first; null without any. */
export function defaultServerAddress(addresses: readonly NetworkAddress[]): string | null {
  if (addresses.length === 0) return null;
  const reachable = addresses.find((a) => !a.address.startsWith('127.') && !a.address.includes(':'));
  return (reachable ?? addresses[0]).address;
}

/** The QR code's text: what the companion app needs to reach this computer, keys in a fixed order. */
export function pairingQrPayload(
  info: Pick<PairingInfo, 'code' | 'port' | 'certFingerprint' | 'protocol'>,
  serverIp: string,
  computerName: string,
  timestamp: number,
): string {
  return JSON.stringify({
    code: info.code,
    serverIp,
    port: info.port,
    computerName,
    certFingerprint: info.certFingerprint ?? null,
    protocol: info.protocol,
    timestamp,
  });
}

/** Whole seconds from now until `expires`, not below 0. */
export function secondsLeft(expires: number, now: number): number {
  return Math.max(0, Math.floor((expires - now) / 1000));
}

/** "4:59". */
export function formatCountdown(seconds: number): string {
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}
