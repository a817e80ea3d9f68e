import type { Device, PairingInfo } from '../records/Device';
import { deviceService, type DeviceService } from '../services/DeviceService';
import { RecordListStore } from './RecordListStore';

export class DeviceStore extends RecordListStore<Device> {
  pollingDelay = 5000;
  private pollTimer: ReturnType<typeof setInterval> | null = null;

  constructor(private readonly service: DeviceService = deviceService) {
    super();
  }

  get devices(): Device[] {
    return this.records;
  }

  set devices(list: Device[]) {
    this.records = list;
  }

  initialize(): void {
    void this.loadDevices();
    this.startPolling();
  }

  /** Reloads every `pollingDelay` ms, but only while a device is known; a second start replaces the first. */
  startPolling(): void {
    this.stopPolling();
    this.pollTimer = setInterval(() => {
      if (this.records.length > 0) void this.loadDevices(true);
    }, this.pollingDelay);
  }

  stopPolling(): void {
    if (this.pollTimer !== null) clearInterval(this.pollTimer);
    this.pollTimer = null;
  }

  /** A quiet load (the poll) leaves the loading flag alone. */
  loadDevices(quiet = false): Promise<Device[]> {
    return this.run(
      { logLine: 'Error loading devices:', fallback: 'Failed to load devices', loading: !quiet, clearsError: true, onFailure: () => [] },
      async () => {
        this.records = await this.service.getDevices();
        this.emit('change');
        return this.records;
      },
    );
  }

  generatePairingCode(computerName: string): Promise<PairingInfo> {
    return this.run(
      { logLine: 'Error generating pairing code:', fallback: 'Failed to generate pairing code', loading: true },
      async () => {
        const info = await this.service.generatePairingCode(computerName);
        this.emit('change');
        return info;
      },
    );
  }

  removeDevice(deviceId: string): Promise<boolean> {
    return this.run(
      { logLine: 'Error removing device:', fallback: 'Failed to remove device', loading: true, onFailure: () => false },
      async () => {
        await this.service.removeDevice(deviceId);
        this.removeRecord(deviceId);
        this.emit('change');
        return true;
      },
    );
  }

  getDevices(): Device[] {
    return this.records;
  }
}

export const deviceStore = new DeviceStore();
