import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Device } from '../records/Device';
import type { DeviceService } from '../services/DeviceService';
import { ApiError } from '../services/RestClient';
import { DeviceStore } from './DeviceStore';

const phone: Device = { id: 'd1', name: 'Phone', type: 'phone', status: 'connected', lastConnected: 1 };
const tablet: Device = { id: 'd2', name: 'Tablet', type: 'tablet', status: 'disconnected', lastConnected: 2 };

function setup(lists: Device[][]) {
  let call = 0;
  const service = {
    getDevices: vi.fn(async () => lists[Math.min(call++, lists.length - 1)]),
    removeDevice: vi.fn(async () => true as const),
    generatePairingCode: vi.fn(),
  };
  const store = new DeviceStore(service as unknown as DeviceService);
  const loading: boolean[] = [];
  store.addChangeListener(() => loading.push(store.getLoading()));
  return { service, store, loading };
}

let stores: DeviceStore[] = [];
beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  stores.forEach((s) => s.stopPolling());
  stores = [];
  vi.useRealTimers();
});

describe('device polling', () => {
  it('sends nothing while no device is known', async () => {
    const { service, store } = setup([[]]);
    stores.push(store);
    store.initialize();
    await vi.advanceTimersByTimeAsync(30000);
    expect(service.getDevices).toHaveBeenCalledTimes(1);
  });

  it('reloads quietly every 5 s once a device is known, and stops when none is left', async () => {
    const { service, store, loading } = setup([[phone], [phone, tablet], [tablet], []]);
    stores.push(store);
    store.initialize();
    await vi.advanceTimersByTimeAsync(0);
    expect(store.getDevices()).toEqual([phone]);
    loading.length = 0;
    await vi.advanceTimersByTimeAsync(5000);
    expect(store.getDevices()).toEqual([phone, tablet]);
    await vi.advanceTimersByTimeAsync(10000);
    expect(store.getDevices()).toEqual([]);
    expect(service.getDevices).toHaveBeenCalledTimes(4);
    expect(loading.every((l) => l === false)).toBe(true);
    await vi.advanceTimersByTimeAsync(20000);
    expect(service.getDevices).toHaveBeenCalledTimes(4);
  });

  it('a second start replaces the first timer', async () => {
    const { service, store } = setup([[phone]]);
    stores.push(store);
    store.initialize();
    store.startPolling();
    await vi.advanceTimersByTimeAsync(5000);
    expect(service.getDevices).toHaveBeenCalledTimes(2);
  });

  it('a failed quiet poll sets the error text and keeps the list', async () => {
    const { service, store } = setup([[phone]]);
    stores.push(store);
    store.initialize();
    await vi.advanceTimersByTimeAsync(0);
    service.getDevices.mockRejectedValueOnce(new ApiError(0, 'Failed to fetch'));
    await vi.advanceTimersByTimeAsync(5000);
    expect(store.getError()).toBe('Failed to fetch');
    expect(store.getDevices()).toEqual([phone]);
  });
});

describe('device operations', () => {
  it('a failed removal returns false and keeps the device', async () => {
    const { service, store } = setup([[phone, tablet]]);
    await store.loadDevices();
    service.removeDevice.mockRejectedValueOnce(new ApiError(404, 'Device not found'));
    expect(await store.removeDevice('d1')).toBe(false);
    expect(store.getDevices()).toEqual([phone, tablet]);
    expect(store.getError()).toBe('Device not found');
    expect(store.getLoading()).toBe(false);
    expect(await store.removeDevice('d1')).toBe(true);
    expect(store.getDevices()).toEqual([tablet]);
  });

  it('a failed pairing code request is passed on with its text', async () => {
    const { service, store } = setup([[]]);
    service.generatePairingCode.mockRejectedValueOnce(new ApiError(0, ''));
    await expect(store.generatePairingCode('PC')).rejects.toBeInstanceOf(ApiError);
    expect(store.getError()).toBe('Failed to generate pairing code');
    expect(store.getLoading()).toBe(false);
  });
});
