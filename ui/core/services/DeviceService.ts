import type { Device, NetworkAddress, PairingInfo } from '../records/Device';
import { BACKEND_PORT } from '../buildSettings';
import { restClient, type RestClient } from './RestClient';

type Body = Record<string, unknown> | null | undefined;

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
      return {
        ...body,
        code: body.code as string,
        expires: body.expires as number,
        ipAddresses: Array.isArray(body.ipAddresses) ? (body.ipAddresses as NetworkAddress[]) : [],
        certFingerprint: (body.certFingerprint as string | null | undefined) ?? null,
        protocol: (body.protocol as string | undefined) || 'ws',
        port: typeof body.port === 'number' ? body.port : BACKEND_PORT,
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
