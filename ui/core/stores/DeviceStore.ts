import type { Device, PairingInfo } from '../records/Device';
import { errorText } from '../services/backendChannel';
import { deviceService, type DeviceService } from '../services/DeviceService';
import { StoreBase } from './StoreBase';

export class DeviceStore extends StoreBase {
  devices: Device[] = [];
  pollingDelay = 5000;
  private pollTimer: ReturnType<typeof setInterval> | null = null;

  constructor(private readonly service: DeviceService = deviceService) {
    super();
  }

  initialize(): void {
    void this.loadDevices();
    this.startPolling();
  }

  /** Reloads every `pollingDelay` ms, but only while a device is known; a second start replaces the first. */
  startPolling(): void {
    this.stopPolling();
    this.pollTimer = setInterval(() => {
      if (this.devices.length > 0) void this.loadDevices(true);
    }, this.pollingDelay);
  }

  stopPolling(): void {
    if (this.pollTimer !== null) clearInterval(this.pollTimer);
    this.pollTimer = null;
  }

  async loadDevices(quiet = false): Promise<Device[]> {
    if (!quiet) this.setLoading(true);
    this.clearError();
    try {
      this.devices = await this.service.getDevices();
      this.emit('change');
      return this.devices;
    } catch (err) {
      console.error('Error loading devices:', err);
      this.setError(errorText(err, 'Failed to load devices'));
      return [];
    } finally {
      if (!quiet) this.setLoading(false);
    }
  }

  async generatePairingCode(computerName: string): Promise<PairingInfo> {
    this.setLoading(true);
    this.clearError();
    try {
      const info = await this.service.generatePairingCode(computerName);
      this.emit('change');
      return info;
    } catch (err) {
      console.error('Error generating pairing code:', err);
      this.setError(errorText(err, 'Failed to generate pairing code'));
      throw err;
    } finally {
      this.setLoading(false);
    }
  }

  async removeDevice(deviceId: string): Promise<boolean> {
    this.setLoading(true);
    this.clearError();
    try {
      await this.service.removeDevice(deviceId);
      this.devices = this.devices.filter((d) => d.id !== deviceId);
      this.emit('change');
      return true;
    } catch (err) {
      console.error('Error removing device:', err);
      this.setError(errorText(err, 'Failed to remove device'));
      return false;
    } finally {
      this.setLoading(false);
    }
  }

  getDevices(): Device[] {
    return this.devices;
  }
}

export const deviceStore = new DeviceStore();
