import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Device, PairingInfo } from '../../core/records';
import { PairingSession, type PairingDeps } from './pairingSession';

const START = 1_700_000_000_000;

function answer(code: string, overrides: Partial<PairingInfo> = {}): PairingInfo {
  return {
    code,
    expires: Date.now() + 300_000,
    ipAddresses: [
      { address: '127.0.0.1', interface: 'lo' },
      { address: '192.168.1.20', interface: 'eth0' },
    ],
    certFingerprint: null,
    protocol: 'ws',
    port: 5000,
    ...overrides,
  };
}

function setup(answers: Array<PairingInfo | Error>) {
  let devices: Device[] = [{ id: 'd1', name: 'Phone' }];
  const names: string[] = [];
  const deps = {
    devices: {
      getDevices: () => devices,
      loadDevices: vi.fn(async () => devices),
      generatePairingCode: vi.fn(async (name: string) => {
        names.push(name);
        const next = answers.shift();
        if (!next) throw new Error('no more answers');
        if (next instanceof Error) throw next;
        return next;
      }),
    },
    settings: { getComputerName: () => 'Desk', setComputerName: vi.fn() },
    copyText: vi.fn(async () => {}),
  } satisfies PairingDeps;
  const session = new PairingSession(deps);
  const closed = vi.fn();
  session.setOnNewDevice(closed);
  return { session, deps, names, closed, addDevice: (d: Device) => (devices = [...devices, d]), removeAll: () => (devices = []) };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(START);
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('pairing session', () => {
  it('asks for a code with the computer name and builds the QR text for the first reachable address', async () => {
    const { session, names } = setup([answer('111111')]);
    session.open();
    expect(session.status).toBe('generating');
    await vi.advanceTimersByTimeAsync(0);
    expect(names).toEqual(['Desk']);
    expect(session.status).toBe('ready');
    expect(session.serverIp).toBe('192.168.1.20');
    expect(session.secondsLeft).toBe(300);
    expect(JSON.parse(session.qrText)).toEqual({
      code: '111111',
      serverIp: '192.168.1.20',
      port: 5000,
      computerName: 'Desk',
      certFingerprint: null,
      protocol: 'ws',
      timestamp: START,
    });
    session.close();
  });

  it('rebuilds the QR text with a fresh timestamp when the address or the name changes', async () => {
    const { session, deps } = setup([answer('111111')]);
    session.open();
    await vi.advanceTimersByTimeAsync(1500);
    session.chooseAddress('127.0.0.1');
    expect(JSON.parse(session.qrText)).toMatchObject({ serverIp: '127.0.0.1', timestamp: START + 1500 });
    session.typeComputerName(' Studio ');
    expect(JSON.parse(session.qrText).computerName).toBe(' Studio ');
    expect(deps.settings.setComputerName).not.toHaveBeenCalled();
    session.commitComputerName();
    expect(deps.settings.setComputerName).toHaveBeenCalledWith('Studio');
    session.typeComputerName('  ');
    session.commitComputerName();
    expect(deps.settings.setComputerName).toHaveBeenCalledTimes(1);
    session.close();
  });

  it('requests a new code once when the countdown reaches 0:00 and counts down from the new expiry', async () => {
    const { session, names } = setup([answer('111111', { expires: START + 3000 }), answer('222222', { expires: START + 3000 + 300_000 })]);
    session.open();
    await vi.advanceTimersByTimeAsync(2000);
    expect(session.secondsLeft).toBe(1);
    await vi.advanceTimersByTimeAsync(1000);
    expect(names).toHaveLength(2);
    expect(session.info?.code).toBe('222222');
    expect(session.secondsLeft).toBe(300);
    expect(JSON.parse(session.qrText).code).toBe('222222');
    await vi.advanceTimersByTimeAsync(5000);
    expect(names).toHaveLength(2);
    session.close();
  });

  it('shows a failed request as an error and tries again on request, keeping the address when an answer has none', async () => {
    const { session, names } = setup([answer('111111'), new Error('Backend unreachable'), answer('333333', { ipAddresses: [] })]);
    session.open();
    await vi.advanceTimersByTimeAsync(0);
    await session.requestCode();
    expect(session.status).toBe('error');
    expect(session.errorMessage).toBe('Backend unreachable');
    expect(console.error).toHaveBeenCalledWith('Error generating pairing code:', expect.any(Error));
    await session.requestCode();
    expect(session.status).toBe('ready');
    expect(session.serverIp).toBe('192.168.1.20');
    expect(JSON.parse(session.qrText).code).toBe('333333');
    expect(names).toHaveLength(3);
    session.close();
  });

  it('closes only when the devices outnumber those at opening, polling silently every 2 s', async () => {
    const { session, deps, closed, addDevice, removeAll } = setup([answer('111111')]);
    session.open();
    await vi.advanceTimersByTimeAsync(2000);
    expect(deps.devices.loadDevices).toHaveBeenCalledWith(true);
    removeAll();
    await vi.advanceTimersByTimeAsync(2000);
    addDevice({ id: 'd2', name: 'Tablet' });
    await vi.advanceTimersByTimeAsync(2000);
    expect(closed).not.toHaveBeenCalled();
    addDevice({ id: 'd3', name: 'Phone 2' });
    await vi.advanceTimersByTimeAsync(2000);
    expect(closed).toHaveBeenCalledTimes(1);
    session.close();
    const polls = deps.devices.loadDevices.mock.calls.length;
    await vi.advanceTimersByTimeAsync(10_000);
    expect(deps.devices.loadDevices.mock.calls.length).toBe(polls);
  });

  it('drops an answer that arrives after closing', async () => {
    let resolve!: (info: PairingInfo) => void;
    const { session, deps } = setup([]);
    deps.devices.generatePairingCode.mockImplementationOnce(() => new Promise<PairingInfo>((r) => (resolve = r)));
    session.open();
    session.close();
    resolve(answer('111111'));
    await vi.advanceTimersByTimeAsync(0);
    expect(session.info).toBeNull();
    expect(session.qrText).toBe('');
  });

  it('copies only the code and says so for 2 s', async () => {
    const { session, deps } = setup([answer('482913')]);
    session.open();
    await vi.advanceTimersByTimeAsync(0);
    await session.copyCode();
    expect(deps.copyText).toHaveBeenCalledWith('482913');
    expect(session.copied).toBe(true);
    await vi.advanceTimersByTimeAsync(2000);
    expect(session.copied).toBe(false);
    session.close();
  });
});
