import type { Device, NetworkAddress, PairingInfo } from '../records/Device';
import { restClient, type RestClient } from './RestClient';

type Body = Record<string, unknown> | null | undefined;

export const INCOMPLETE_PAIRING_ANSWER = 'The pairing answer does not say which protocol and port a device should use.';

function isPort(value: unknown): value is number {
  return typeof value === 'number' && Number.isInteger(value) && value > 0 && value < 65536;
}

export class DeviceService {
  constructor(private readonly client: RestClient = restClient) {}

  async getDevices(): Promise<Device[]> {
    try {
      const body = (await this.client.get('devices')) as Body;
      return Array.isArray(body?.devices) ? (body!.devices as Device[]) : [];
    } catch (err) {
      console.error('Failed to get devices:', err);
      throw err;
    }
  }

  async generatePairingCode(computerName: string): Promise<PairingInfo> {
    try {
      const body = ((await this.client.post('pairing/generate', { computerName: computerName.trim() })) ?? {}) as Record<string, unknown>;
      // A device told to use plain "ws" on a guessed port may not reach this
      // computer at all, or reach it unencrypted: an answer that leaves either
      // out is refused rather than filled in.
      const { protocol, port } = body;
      if (typeof protocol !== 'string' || protocol === '' || !isPort(port)) throw new Error(INCOMPLETE_PAIRING_ANSWER);
      return {
        ...body,
        code: body.code as string,
        expires: body.expires as number,
        ipAddresses: Array.isArray(body.ipAddresses) ? (body.ipAddresses as NetworkAddress[]) : [],
        certFingerprint: (body.certFingerprint as string | null | undefined) ?? null,
        protocol,
        port,
      };
    } catch (err) {
      console.error('Failed to generate pairing code:', err);
      throw err;
    }
  }

  async removeDevice(deviceId: string): Promise<true> {
    try {
      // The id is one path segment; encoding keeps it from reaching other paths.
      await this.client.delete(`devices/${encodeURIComponent(deviceId)}`);
      return true;
    } catch (err) {
      console.error('Failed to remove device:', err);
      throw err;
    }
  }

  async getNetworkInterfaces(): Promise<NetworkAddress[]> {
    try {
      const body = (await this.client.get('network/interfaces')) as Body;
      return Array.isArray(body?.ipAddresses) ? (body!.ipAddresses as NetworkAddress[]) : [];
    } catch (err) {
      console.error('Failed to get network interfaces:', err);
      throw err;
    }
  }
}

export const deviceService = new DeviceService();
