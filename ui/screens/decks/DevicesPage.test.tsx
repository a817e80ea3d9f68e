import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Device } from '../../core/records';
import { DeviceService } from '../../core/services/DeviceService';
import type { RestClient } from '../../core/services/RestClient';
import { DeviceStore } from '../../core/stores/DeviceStore';
import { MemoryStorage } from '../../test/memoryStorage';
import { buildStores, renderWithStores } from '../../test/renderWithStores';
import { DevicesPage } from './DevicesPage';
import { IP_NOTICE_KEY, IpChangeNotice } from './IpChangeNotice';

// A screen's first render loads its whole module tree: room for that on a busy machine.
const SCREEN_TEST_MS = 30000;

// The device service over a scripted HTTP side, so its own checks run.
function http(answers: { devices?: Device[]; pairing?: unknown; removal?: Error }) {
  const client = {
    get: vi.fn(async () => ({ devices: answers.devices ?? [] })),
    post: vi.fn(async () => answers.pairing),
    delete: vi.fn(async () => {
      if (answers.removal) throw answers.removal;
      return { success: true };
    }),
  };
  return { client, service: new DeviceService(client as unknown as RestClient) };
}

function setup(answers: Parameters<typeof http>[0]) {
  const built = buildStores();
  const { client, service } = http(answers);
  built.stores.deviceStore = new DeviceStore(service);
  renderWithStores(<DevicesPage connectionStatus="connected" />, { with: built });
  return { built, client };
}

const PHONE: Device = { id: 'dev-a1b2c3', name: 'Vantel Mobile', status: 'connected', lastConnected: new Date(2026, 0, 5, 15, 7).toISOString() };

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the devices screen', { timeout: SCREEN_TEST_MS }, () => {
  it('lists paired devices and removes one once confirmed', async () => {
    const { client } = setup({ devices: [PHONE] });
    const name = await screen.findByText('Vantel Mobile · A1B2C3');
    expect(screen.getByText('Connected')).toBeTruthy();
    expect(screen.getByText('Jan 5, 3:07 PM')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Remove Vantel Mobile · A1B2C3' }));
    expect(screen.getByText('Remove "Vantel Mobile" from paired devices?')).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Remove' })));
    expect(client.delete).toHaveBeenCalledWith('devices/dev-a1b2c3');
    expect(name.isConnected).toBe(false);
    expect(screen.getByText('No devices paired yet.')).toBeTruthy();
  });

  it('shows a failed removal as the screen error', async () => {
    setup({ devices: [PHONE], removal: new Error('Device not found') });
    fireEvent.click(await screen.findByRole('button', { name: 'Remove Vantel Mobile · A1B2C3' }));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Remove' })));
    expect(screen.getByRole('alert').textContent).toContain('Device not found');
    expect(screen.getByText('Vantel Mobile · A1B2C3')).toBeTruthy();
  });

  it('shows a pairing answer that leaves out protocol and port as an error, not as a QR code', async () => {
    const { client } = setup({ pairing: { code: '482913', expires: Date.now() + 300000, ipAddresses: [{ address: '192.168.1.20', interface: 'eth0' }] } });
    await screen.findByText('No devices paired yet.');
    fireEvent.click(screen.getByRole('button', { name: /Pair New Device/ }));
    const dialog = screen.getByRole('dialog', { name: 'Pair New Device' });
    const error = await within(dialog).findByRole('alert');
    expect(error.textContent).toContain('The pairing answer does not say which protocol and port a device should use.');
    expect(within(dialog).queryByTestId('pairing-qr')).toBeNull();
    expect(within(dialog).getByRole('button', { name: /Try Again/ })).toBeTruthy();
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: /Try Again/ })));
    expect(client.post).toHaveBeenCalledTimes(2);
    fireEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('shows the code, the addresses and a QR code for a complete answer', async () => {
    setup({
      pairing: {
        code: '482913',
        expires: Date.now() + 300_900,
        ipAddresses: [
          { address: '127.0.0.1', interface: 'lo' },
          { address: '10.0.0.5', interface: 'wlan0' },
        ],
        protocol: 'ws',
        port: 5000,
        certFingerprint: null,
      },
    });
    fireEvent.click(await screen.findByRole('button', { name: /Pair New Device/ }));
    const dialog = screen.getByRole('dialog', { name: 'Pair New Device' });
    expect(await within(dialog).findByTestId('pairing-code')).toHaveProperty('textContent', '482913');
    expect((within(dialog).getByRole('combobox', { name: 'Select server IP address' }) as HTMLSelectElement).value).toBe('10.0.0.5');
    expect(within(dialog).getByRole('option', { name: '127.0.0.1 (lo)' })).toBeTruthy();
    // 5:00 less the time this run took to get here.
    expect(within(dialog).getByText(/^Code expires in (5:00|4:[0-5]\d)$/)).toBeTruthy();
    expect(within(dialog).getByTestId('pairing-qr').querySelector('svg')).not.toBeNull();
  });
});

describe('the IP change notice', { timeout: SCREEN_TEST_MS }, () => {
  it('stays hidden once dismissed', () => {
    const storage = new MemoryStorage();
    const { unmount } = renderWithStores(<IpChangeNotice storage={storage} />);
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss IP change notice' }));
    expect(screen.queryByText(/paired devices will need to re-pair/)).toBeNull();
    expect(storage.getItem(IP_NOTICE_KEY)).toBe('true');
    unmount();
    renderWithStores(<IpChangeNotice storage={storage} />);
    expect(screen.queryByText(/paired devices will need to re-pair/)).toBeNull();
    renderWithStores(<IpChangeNotice storage={new MemoryStorage({ [IP_NOTICE_KEY]: 'yes' })} />);
    expect(screen.getByText(/paired devices will need to re-pair/)).toBeTruthy();
  });
});
