// The pairing dialog's life while it is open: a code is requested, counted down
// and renewed when it runs out; the QR text follows the code, the chosen address
// and the computer name; a silent poll of the devices closes the dialog as soon
// as a new device shows up. Nothing runs before open() or after close().
import type { NetworkAddress, PairingInfo } from '../../core/records';
import { errorText } from '../../core/services/backendChannel';
import type { DeviceStore } from '../../core/stores/DeviceStore';
import type { SettingsStore } from '../../core/stores/SettingsStore';
import { StoreBase } from '../../core/stores/StoreBase';
import { defaultServerAddress, pairingQrPayload, secondsLeft } from './devices';

export const DEVICE_POLL_MS = 2000;
export const COUNTDOWN_TICK_MS = 1000;
export const COPIED_MS = 2000;

export type PairingStatus = 'generating' | 'ready' | 'error';

export interface PairingDeps {
  devices: Pick<DeviceStore, 'getDevices' | 'loadDevices' | 'generatePairingCode'>;
  settings: Pick<SettingsStore, 'getComputerName' | 'setComputerName'>;
  copyText?: (text: string) => Promise<void>;
  now?: () => number;
}

function clipboardWrite(text: string): Promise<void> {
  return globalThis.navigator?.clipboard ? globalThis.navigator.clipboard.writeText(text) : Promise.reject(new Error('No clipboard'));
}

export class PairingSession extends StoreBase {
  info: PairingInfo | null = null;
  serverIp = '';
  computerName = '';
  status: PairingStatus = 'generating';
  errorMessage: string | null = null;
  secondsLeft = 0;
  copied = false;
  qrText = '';

  private open_ = false;
  private request = 0;
  private pollTimer: ReturnType<typeof setInterval> | null = null;
  private tickTimer: ReturnType<typeof setInterval> | null = null;
  private copiedTimer: ReturnType<typeof setTimeout> | null = null;
  private onNewDevice: () => void = () => {};
  private readonly copyText: (text: string) => Promise<void>;
  private readonly now: () => number;

  constructor(private readonly deps: PairingDeps) {
    super();
    this.copyText = deps.copyText ?? clipboardWrite;
    this.now = deps.now ?? Date.now;
  }

  setOnNewDevice(callback: () => void): void {
    this.onNewDevice = callback;
  }

  get isOpen(): boolean {
    return this.open_;
  }

  open(): void {
    if (this.open_) return;
    this.open_ = true;
    this.info = null;
    this.serverIp = '';
    this.qrText = '';
    this.copied = false;
    this.computerName = this.deps.settings.getComputerName();
    void this.requestCode();
    this.startPoll();
  }

  /** Stops every timer; results that arrive later are dropped. */
  close(): void {
    if (!this.open_) return;
    this.open_ = false;
    this.request++;
    for (const timer of [this.pollTimer, this.tickTimer]) if (timer !== null) clearInterval(timer);
    if (this.copiedTimer !== null) clearTimeout(this.copiedTimer);
    this.pollTimer = this.tickTimer = this.copiedTimer = null;
  }

  async requestCode(): Promise<void> {
    if (!this.open_) return;
    const mine = ++this.request;
    this.status = 'generating';
    this.errorMessage = null;
    this.rebuild();
    try {
      const info = await this.deps.devices.generatePairingCode(this.computerName);
      if (mine !== this.request) return;
      this.info = info;
      // An answer without addresses keeps the address chosen before.
      const address = defaultServerAddress(info.ipAddresses);
      if (address !== null) this.serverIp = address;
      this.status = 'ready';
      this.startCountdown();
    } catch (err) {
      if (mine !== this.request) return;
      console.error('Error generating pairing code:', err);
      this.errorMessage = errorText(err, 'Failed to generate pairing code');
      this.status = 'error';
    }
    this.rebuild();
  }

  get addresses(): NetworkAddress[] {
    return this.info?.ipAddresses ?? [];
  }

  chooseAddress(address: string): void {
    this.serverIp = address;
    this.rebuild();
  }

  /** Typing changes only the field (and so the QR text). */
  typeComputerName(text: string): void {
    this.computerName = text;
    this.rebuild();
  }

  /** Leaving the field keeps a non-empty name as the computer's name. */
  commitComputerName(): void {
    const name = this.computerName.trim();
    if (name !== '') this.deps.settings.setComputerName(name);
  }

  async copyCode(): Promise<void> {
    const code = this.info?.code;
    if (!code) return;
    try {
      await this.copyText(code);
    } catch (err) {
      console.error('Could not copy the pairing code:', err);
      return;
    }
    if (!this.open_) return;
    this.copied = true;
    this.emit('change');
    if (this.copiedTimer !== null) clearTimeout(this.copiedTimer);
    this.copiedTimer = setTimeout(() => {
      this.copiedTimer = null;
      this.copied = false;
      this.emit('change');
    }, COPIED_MS);
  }

  private startPoll(): void {
    const known = this.deps.devices.getDevices().length;
    this.pollTimer = setInterval(() => void this.poll(known), DEVICE_POLL_MS);
  }

  private async poll(known: number): Promise<void> {
    try {
      await this.deps.devices.loadDevices(true);
    } catch (err) {
      console.error('Error polling for devices:', err);
      return;
    }
    if (this.open_ && this.deps.devices.getDevices().length > known) this.onNewDevice();
  }

  private startCountdown(): void {
    if (this.tickTimer !== null) clearInterval(this.tickTimer);
    this.tickTimer = setInterval(() => this.tick(), COUNTDOWN_TICK_MS);
    this.tick(false);
  }

  private tick(notify = true): void {
    if (!this.info || typeof this.info.expires !== 'number') return;
    this.secondsLeft = secondsLeft(this.info.expires, this.now());
    if (this.secondsLeft === 0 && this.status === 'ready') {
      void this.requestCode();
      return;
    }
    if (notify) this.emit('change');
  }

  // The QR text follows the code, the address, the name and the status, each time with a fresh timestamp.
  private rebuild(): void {
    if (this.info?.code && this.serverIp && this.status === 'ready') {
      this.qrText = pairingQrPayload(this.info, this.serverIp, this.computerName, this.now());
    }
    this.emit('change');
  }
}
