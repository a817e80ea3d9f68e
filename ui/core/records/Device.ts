export interface Device {
  id: string;
  name: string;
  type: string;
  status: 'connected' | 'disconnected' | 'pairing' | string;
  lastConnected?: string | number | null;
  [key: string]: unknown;
}

export interface NetworkAddress {
  address: string;
  interface: string;
}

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
