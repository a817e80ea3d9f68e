import type { NetworkAddress } from '../../../protocol';

export type { Device, NetworkAddress } from '../../../protocol';

/** A pairing code and the addresses the device should connect to. */
export interface PairingInfo {
  code: string;
  /** Expiry, milliseconds since the Unix epoch. */
  expires: number;
  ipAddresses: NetworkAddress[];
  certFingerprint: string | null;
  protocol: string;
  port: number;
}
