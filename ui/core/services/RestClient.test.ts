// @vitest-environment node
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { DeviceService } from './DeviceService';
import { ApiError, RestClient } from './RestClient';

interface Seen {
  method: string;
  url: string;
  contentType: string | undefined;
  body: string;
}

let server: Server;
let base: string;
let seen: Seen[] = [];
let routes: Record<string, (req: IncomingMessage, res: ServerResponse, body: string) => void> = {};

function json(res: ServerResponse, status: number, body: unknown) {
  res.writeHead(status, { 'Content-Type': 'application/json; charset=utf-8' });
  res.end(JSON.stringify(body));
}

beforeAll(async () => {
  server = createServer((req, res) => {
    let body = '';
    req.on('data', (c) => (body += c));
    req.on('end', () => {
      seen.push({ method: req.method!, url: req.url!, contentType: req.headers['content-type'], body });
      const route = routes[`${req.method} ${req.url!.split('?')[0]}`];
      if (route) route(req, res, body);
      else json(res, 404, { message: 'No route' });
    });
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  base = `http://127.0.0.1:${(server.address() as AddressInfo).port}/api`;
});

afterAll(() => new Promise<void>((r) => server.close(() => r())));

beforeEach(() => {
  seen = [];
  routes = {};
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('RestClient', () => {
  it('sends JSON with the content type and appends query parameters', async () => {
    routes['POST /api/things'] = (_q, res, body) => json(res, 201, { got: JSON.parse(body) });
    routes['GET /api/things'] = (_q, res) => json(res, 200, { ok: true });
    const client = new RestClient(base);
    expect(await client.post('things', { a: 1 })).toEqual({ got: { a: 1 } });
    expect(await client.get('things', { q: 'a b', n: 2, skip: undefined })).toEqual({ ok: true });
    expect(seen.map((s) => [s.method, s.url, s.contentType])).toEqual([
      ['POST', '/api/things', 'application/json'],
      ['GET', '/api/things?q=a+b&n=2', 'application/json'],
    ]);
  });

  const failures: { name: string; route: (res: ServerResponse) => void; status: number; message: string }[] = [
    { name: 'JSON error field', route: (res) => json(res, 404, { error: 'Device not found' }), status: 404, message: 'Device not found' },
    { name: 'JSON message wins over error', route: (res) => json(res, 400, { message: 'Bad name', error: 'x' }), status: 400, message: 'Bad name' },
    { name: 'JSON body without a text', route: (res) => json(res, 500, { code: 7 }), status: 500, message: 'Unknown error' },
    { name: 'plain text', route: (res) => { res.writeHead(503, { 'Content-Type': 'text/plain' }); res.end('Busy'); }, status: 503, message: 'Busy' },
    { name: 'empty plain text', route: (res) => { res.writeHead(500, { 'Content-Type': 'text/plain' }); res.end(); }, status: 500, message: 'Unknown error' },
  ];

  it.each(failures)('a failure status with $name', async ({ route, status, message }) => {
    routes['GET /api/fail'] = (_q, res) => route(res);
    const err = await new RestClient(base).get('fail').catch((e) => e);
    expect(err).toBeInstanceOf(ApiError);
    expect(err).toMatchObject({ status, message });
  });

  it('returns a text answer as text', async () => {
    routes['GET /api/text'] = (_q, res) => { res.writeHead(200, { 'Content-Type': 'text/plain' }); res.end('pong'); };
    expect(await new RestClient(base).get('text')).toBe('pong');
  });

  it('a refused connection fails with status 0', async () => {
    const probe = createServer();
    await new Promise<void>((r) => probe.listen(0, '127.0.0.1', r));
    const port = (probe.address() as AddressInfo).port;
    await new Promise<void>((r) => probe.close(() => r()));
    const err = (await new RestClient(`http://127.0.0.1:${port}/api`).get('devices').catch((e) => e)) as ApiError;
    expect(err).toBeInstanceOf(ApiError);
    expect(err.status).toBe(0);
    expect(err.message).not.toBe('');
    expect(console.error).toHaveBeenCalledWith('API request failed:', expect.anything());
  });
});

describe('DeviceService', () => {
  it('fills in the empty pairing fields and trims the computer name', async () => {
    routes['POST /api/pairing/generate'] = (_q, res) => json(res, 200, { code: '482913', expires: 1700000000000, protocol: 'ws', port: 5000 });
    const info = await new DeviceService(new RestClient(base)).generatePairingCode('  Desk PC  ');
    expect(info).toEqual({ code: '482913', expires: 1700000000000, ipAddresses: [], certFingerprint: null, protocol: 'ws', port: 5000 });
    expect(JSON.parse(seen[0].body)).toEqual({ computerName: 'Desk PC' });
  });

  it.each([
    ['without protocol and port', { code: '1', expires: 2 }],
    ['without a port', { code: '1', expires: 2, protocol: 'wss' }],
    ['without a protocol', { code: '1', expires: 2, port: 5443 }],
    ['with a port that is no port', { code: '1', expires: 2, protocol: 'wss', port: '5443' }],
  ])('refuses a pairing answer %s instead of guessing how to connect', async (_name, answer) => {
    routes['POST /api/pairing/generate'] = (_q, res) => json(res, 200, answer);
    await expect(new DeviceService(new RestClient(base)).generatePairingCode('Desk')).rejects.toThrow(
      'The pairing answer does not say which protocol and port a device should use.',
    );
  });

  it('keeps the pairing fields the backend sends', async () => {
    const sent = { code: '1', expires: 2, ipAddresses: [{ address: '192.168.1.5', interface: 'eth0' }], certFingerprint: 'AB:CD', protocol: 'wss', port: 5443 };
    routes['POST /api/pairing/generate'] = (_q, res) => json(res, 200, sent);
    expect(await new DeviceService(new RestClient(base)).generatePairingCode('x')).toEqual(sent);
  });

  it('gives empty lists for answers without them', async () => {
    routes['GET /api/devices'] = (_q, res) => json(res, 200, {});
    routes['GET /api/network/interfaces'] = (_q, res) => json(res, 200, { success: true });
    const service = new DeviceService(new RestClient(base));
    expect(await service.getDevices()).toEqual([]);
    expect(await service.getNetworkInterfaces()).toEqual([]);
  });

  it('keeps a device id inside its path segment', async () => {
    routes['DELETE /api/devices/..%2Fpairing%2Fgenerate'] = (_q, res) => json(res, 200, { success: true });
    expect(await new DeviceService(new RestClient(base)).removeDevice('../pairing/generate')).toBe(true);
    expect(seen[0]).toMatchObject({ method: 'DELETE', url: '/api/devices/..%2Fpairing%2Fgenerate' });
  });

  it('logs and passes a failed removal on', async () => {
    routes['DELETE /api/devices/d9'] = (_q, res) => json(res, 404, { error: 'Device not found' });
    await expect(new DeviceService(new RestClient(base)).removeDevice('d9')).rejects.toMatchObject({ status: 404, message: 'Device not found' });
    expect(console.error).toHaveBeenCalledWith('Failed to remove device:', expect.any(ApiError));
  });
});
