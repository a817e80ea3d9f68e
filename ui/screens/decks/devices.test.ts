import { describe, expect, it } from 'vitest';
import { defaultServerAddress, deviceDisplayName, deviceStatus, formatCountdown, pairingQrPayload, secondsLeft } from './devices';

const addr = (address: string) => ({ address, interface: 'eth0' });

describe('device cards', () => {
  it.each([
    [{ id: 'x-a1b2c3', name: 'Vantel Mobile' }, 'Vantel Mobile · A1B2C3'],
    [{ id: 'dev-9f8e7d6c', name: 'MOBILE DEVICE' }, 'MOBILE DEVICE · 8E7D6C'],
    [{ id: 'abc', name: '' }, 'Mobile Device · ABC'],
    [{ id: '', name: '' }, 'Mobile Device · '],
    [{ id: 'zz-123456', name: 'Living Room Tablet' }, 'Living Room Tablet'],
  ])('%j shows as %s', (device, name) => {
    expect(deviceDisplayName(device)).toBe(name);
  });

  it.each([
    ['connected', 'green', 'Connected'],
    ['CONNECTED', 'green', 'CONNECTED'],
    ['pairing', 'blue', 'Pairing'],
    ['disconnected', 'grey', 'Disconnected'],
    ['asleep', 'grey', 'Asleep'],
    [undefined, 'grey', 'Unknown'],
  ])('status %j is a %s dot labelled %s', (status, tone, label) => {
    expect(deviceStatus(status)).toEqual({ tone, label });
  });
});

describe('pairing', () => {
  it.each([
    [['127.0.0.1', 'fe80::1', '192.168.1.20', '10.0.0.5'], '192.168.1.20'],
    [['127.0.0.1', '::1'], '127.0.0.1'],
    [['::1', '127.0.0.1'], '::1'],
    [[], null],
  ])('among %j the server address is %s', (list, expected) => {
    expect(defaultServerAddress(list.map(addr))).toBe(expected);
  });

  it('builds the QR text with its keys in a fixed order and the computer name untrimmed', () => {
    const text = pairingQrPayload({ code: '482913', port: 5443, protocol: 'wss', certFingerprint: 'AB:CD' }, '192.168.1.20', ' Desk ', 1700000000000);
    expect(text).toBe(
      '{"code":"482913","serverIp":"192.168.1.20","port":5443,"computerName":" Desk ","certFingerprint":"AB:CD","protocol":"wss","timestamp":1700000000000}',
    );
    expect(Object.keys(JSON.parse(pairingQrPayload({ code: '1', port: 5000, protocol: 'ws', certFingerprint: null }, 'h', 'n', 1)))).toEqual([
      'code',
      'serverIp',
      'port',
      'computerName',
      'certFingerprint',
      'protocol',
      'timestamp',
    ]);
  });

  it.each([
    [300000, 0, 300, '5:00'],
    [300000, 1500, 298, '4:58'],
    [1000, 999, 0, '0:00'],
    [1000, 5000, 0, '0:00'],
    [61000, 0, 61, '1:01'],
  ])('expiring at %i, at %i there are %i s left (%s)', (expires, now, left, text) => {
    expect(secondsLeft(expires, now)).toBe(left);
    expect(formatCountdown(left)).toBe(text);
  });
});
