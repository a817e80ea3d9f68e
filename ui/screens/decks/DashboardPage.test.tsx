import { act, cleanup, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Device } from '../../core/records';
import type { ReleaseNote } from '../../core/releaseNotes';
import type { DeviceService } from '../../core/services/DeviceService';
import { DeviceStore } from '../../core/stores/DeviceStore';
import { buildStores, renderWithStores } from '../../test/renderWithStores';
import { DashboardPage } from './DashboardPage';

// A screen's first render loads its whole module tree: room for that on a busy machine.
const SCREEN_TEST_MS = 30000;

function setup(options: { status?: 'connected' | 'disconnected'; notes?: ReleaseNote[]; interfaces?: () => Promise<unknown> } = {}) {
  let devices: Device[] = [{ id: 'd1', name: 'Phone' }];
  const service = {
    getDevices: vi.fn(async () => devices),
    getNetworkInterfaces: vi.fn(options.interfaces ?? (async () => [{ address: '192.168.1.2', interface: 'eth0' }, { address: '10.0.0.2', interface: 'wlan0' }])),
  };
  const built = buildStores();
  built.stores.deviceStore = new DeviceStore(service as unknown as DeviceService);
  built.stores.settingsStore.setComputerName('Studio PC');
  renderWithStores(<DashboardPage connectionStatus={options.status ?? 'connected'} releaseNotes={options.notes} />, {
    with: built,
    services: { deviceService: service as unknown as DeviceService },
  });
  return { built, pair: (d: Device) => (devices = [...devices, d]) };
}

const card = (tour: string) => document.querySelector(`[data-tour="${tour}"]`)!.textContent;

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the dashboard', { timeout: SCREEN_TEST_MS }, () => {
  it('counts the devices, shows the connection and this computer with its interfaces', async () => {
    const { built, pair } = setup();
    await screen.findByText('Available on 2 network interface(s)');
    expect(card('dashboard-paired-devices')).toContain('1');
    expect(card('dashboard-network-status')).toContain('Online');
    expect(card('dashboard-computer-info')).toContain('Studio PC');
    pair({ id: 'd2', name: 'Tablet' });
    await act(() => built.stores.deviceStore.loadDevices(true));
    expect(card('dashboard-paired-devices')).toContain('2');
  });

  it('is offline without the backend and keeps the previous interfaces when they cannot be read', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    setup({ status: 'disconnected', interfaces: async () => Promise.reject(new Error('refused')) });
    await screen.findByText('Available on 0 network interface(s)');
    expect(card('dashboard-network-status')).toContain('Offline');
    expect(console.warn).toHaveBeenCalledWith('Could not fetch network interfaces:', expect.any(Error));
  });

  it('shows the newest release with at most three items a section', async () => {
    const items = ['One', 'Two', 'Three', 'Four', 'Five'];
    setup({ notes: [{ version: '3.0.0', date: 'August 2026', sections: [{ category: 'Bug Fixes', icon: 'bug', items }] }] });
    expect(await screen.findByText("What's New in v3.0.0")).toBeTruthy();
    expect(screen.getByText('Three')).toBeTruthy();
    expect(screen.queryByText('Four')).toBeNull();
    expect(screen.getByText('+2 more')).toBeTruthy();
  });

  it('has no release card without release notes', async () => {
    setup({ notes: [] });
    await screen.findByText('Paired Devices');
    expect(document.querySelector('[data-tour="dashboard-whats-new"]')).toBeNull();
  });
});
