// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { EventEmitter, once } from 'node:events';
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { Server, type Socket } from 'socket.io';
import { BackendLink as ContractLink, CommandError, UNREACHABLE_MESSAGE, type CommandAck, type ConnectionStatus } from './BackendLink';

// The link itself, over the test server's own made-up requests and pushes.
class BackendLink extends ContractLink<Record<string, { payload: unknown; ack: CommandAck }>, Record<string, unknown>> {}
import { reservePort, startTestServer, type TestServer } from '../../test/testServer';

let servers: TestServer[] = [];
let links: BackendLink[] = [];

async function server(port?: number): Promise<TestServer & { seen: EventEmitter }> {
  const s = Object.assign(await startTestServer(port), { seen: new EventEmitter() });
  // The stand-in's habits: echo answers at once, "never" never answers,
  // "late" answers after the delay it is given, "ack" answers with what it is told.
  // `seen` tells a test when "never" has come in and when a late answer has gone out.
  s.io.on('connection', (socket) => {
    socket.on('echo', (payload, ack) => ack({ success: true, echo: payload }));
    socket.on('never', () => void s.seen.emit('never'));
    socket.on('late', ({ delay }, ack) =>
      setTimeout(() => {
        ack({ success: true });
        s.seen.emit('late answered');
      }, delay),
    );
    socket.on('ack', ({ args }, ack) => ack(...args));
  });
  servers.push(s);
  return s;
}

function link(options?: ConstructorParameters<typeof BackendLink>[0]): BackendLink {
  const l = new BackendLink(options);
  links.push(l);
  return l;
}

function statusIs(l: BackendLink, wanted: ConnectionStatus): Promise<void> {
  if (l.getStatus() === wanted) return Promise.resolve();
  return new Promise((resolve) => {
    const stop = l.onStatusChange((s) => {
      if (s === wanted) {
        stop();
        resolve();
      }
    });
  });
}

beforeEach(() => {
  vi.spyOn(console, 'info').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(async () => {
  vi.useRealTimers();
  for (const l of links) l.disconnect();
  await Promise.all(servers.map((s) => s.close()));
  links = [];
  servers = [];
  vi.restoreAllMocks();
});

describe('waiting for the connection', () => {
  it('sends a request made before connect once the backend comes up', async () => {
    const port = await reservePort();
    const l = link();
    const statuses: ConnectionStatus[] = [];
    l.onStatusChange((s) => statuses.push(s));
    const reply = l.sendCommand('echo', { n: 1 });
    l.connect(`http://127.0.0.1:${port}`);
    await statusIs(l, 'disconnected'); // first attempt refused: nothing listens yet
    await server(port);
    await expect(reply).resolves.toEqual({ success: true, echo: { n: 1 } });
    expect(statuses[0]).toBe('connecting');
    expect(statuses).toContain('disconnected');
    expect(statuses.at(-1)).toBe('connected');
  });

  it('gives up after 15 s with the unreachable text', async () => {
    vi.useFakeTimers();
    const l = link();
    const reply = l.sendCommand('echo', {}, 120000);
    let outcome: unknown = 'pending';
    reply.catch((e) => (outcome = e));
    await vi.advanceTimersByTimeAsync(14999);
    expect(outcome).toBe('pending');
    await vi.advanceTimersByTimeAsync(1);
    expect(outcome).toBeInstanceOf(CommandError);
    expect((outcome as Error).message).toBe(UNREACHABLE_MESSAGE);
  });

  it('never sends a request that gave up, even when the link comes up later', async () => {
    const port = await reservePort();
    const l = link({ connectionWaitMs: 200 });
    l.connect(`http://127.0.0.1:${port}`);
    await expect(l.sendCommand('echo', { late: true })).rejects.toThrow(UNREACHABLE_MESSAGE);
    const s = await server(port);
    const received: unknown[] = [];
    s.io.on('connection', (socket) => socket.onAny((event) => received.push(event)));
    await statusIs(l, 'connected');
    await expect(l.sendCommand('echo', 'probe')).resolves.toMatchObject({ echo: 'probe' });
    expect(received).toEqual(['echo']); // the probe only
  });
});

describe('acknowledgements', () => {
  it.each([
    ['an error fails with its text', [{ success: false, error: 'Profile not found', scripts: ['a'] }], 'Profile not found'],
    ['success false without error succeeds', [{ success: false }], { success: false }],
    ['an empty error is no failure', [{ success: false, error: '' }], { success: false, error: '' }],
    ['no value gives an empty object', [], {}],
    ['a bare map comes through as it is', [{ obs: { key: 'obs', state: 'connected' } }], { obs: { key: 'obs', state: 'connected' } }],
  ])('%s', async (_name, args, expected) => {
    const s = await server();
    const l = link();
    l.connect(s.url);
    const reply = l.sendCommand('ack', { args });
    if (typeof expected === 'string') {
      const err = await reply.then(
        () => null,
        (e) => e,
      );
      expect(err).toBeInstanceOf(CommandError);
      expect(err.message).toBe(expected);
      expect(err.response).toEqual(args[0]);
    } else {
      await expect(reply).resolves.toEqual(expected);
    }
  });

  it.each([
    ['no answer within the time-out', 'never', {}, 150, "Command 'never' timed out"],
    ['an answer after the time-out', 'late', { delay: 300 }, 100, "Command 'late' timed out"],
    ['an answer within its own longer time-out', 'late', { delay: 300 }, 2000, null],
  ])('%s', async (_name, event, payload, timeout, failure) => {
    const s = await server();
    const l = link();
    l.connect(s.url);
    const answered = event === 'late' ? once(s.seen, 'late answered') : null;
    const reply = l.sendCommand(event, payload, timeout);
    if (failure) await expect(reply).rejects.toThrow(failure);
    else await expect(reply).resolves.toEqual({ success: true });
    if (answered) {
      // A late answer arriving after its time-out must change nothing: once it is out, an echo
      // behind it on the same connection comes back when the link has handled it.
      await answered;
      await expect(l.sendCommand('echo', 'after')).resolves.toEqual({ success: true, echo: 'after' });
    }
  });

  it('answers requests in whatever order their acknowledgements arrive', async () => {
    const s = await server();
    const l = link();
    l.connect(s.url);
    const slow = l.sendCommand('late', { delay: 200 });
    const fast = l.sendCommand('echo', 'fast');
    expect(await Promise.race([slow.then(() => 'slow'), fast.then(() => 'fast')])).toBe('fast');
    await expect(slow).resolves.toEqual({ success: true });
  });

  it('fails a request cut off by a dropped connection at its own time-out, though the link comes back', async () => {
    const s = await server();
    const l = link();
    l.connect(s.url);
    const first = s.nextConnection();
    await statusIs(l, 'connected');
    const serverSide = await first;
    const received = once(s.seen, 'never');
    const started = Date.now();
    const reply = l.sendCommand('never', {}, 2500).then(
      () => null,
      (e: Error) => ({ message: e.message, after: Date.now() - started }),
    );
    const back = statusIs(l, 'disconnected').then(() => statusIs(l, 'connected'));
    await received;
    serverSide.conn.close(); // the transport drops; the client retries by itself
    await back;
    const failure = await reply;
    expect(failure?.message).toBe("Command 'never' timed out");
    expect(failure?.after).toBeGreaterThanOrEqual(2400);
  });
});

describe('pushes and status', () => {
  it('keeps persistent listeners across reconnection and on a new socket, and drops them after off', async () => {
    const s = await server();
    const l = link();
    const got: unknown[] = [];
    const handler = (p: unknown) => got.push(p);
    l.on('profile:created', handler);
    l.on('profile:created', handler); // the same handler is kept once

    // A push followed by an answered request: the handler must have seen the push by then.
    const push = async (socket: Socket, n: number) => {
      socket.emit('profile:created', { n });
      await l.sendCommand('echo');
    };

    let conn = s.nextConnection();
    l.connect(s.url);
    let socket = await conn;
    await statusIs(l, 'connected');
    await push(socket, 1);

    conn = s.nextConnection();
    socket.conn.close();
    socket = await conn;
    await statusIs(l, 'connected');
    await push(socket, 2);

    l.disconnect();
    expect(l.getStatus()).toBe('disconnected');
    conn = s.nextConnection();
    l.connect(s.url);
    socket = await conn;
    await statusIs(l, 'connected');
    await push(socket, 3);

    l.off('profile:created', handler);
    await push(socket, 4);
    expect(got).toEqual([{ n: 1 }, { n: 2 }, { n: 3 }]);
  });

  it('calls every status listener although an earlier one throws', async () => {
    const s = await server();
    const l = link();
    const seen: ConnectionStatus[] = [];
    l.onStatusChange(() => {
      throw new Error('listener broke');
    });
    l.onStatusChange((st) => seen.push(st));
    l.connect(s.url);
    await statusIs(l, 'connected');
    expect(seen).toEqual(['connecting', 'connected']);
    expect(console.error).toHaveBeenCalledWith('Error in status listener:', expect.any(Error));
  });

  it('hands the client its reconnection and transport settings', async () => {
    const s = await server();
    const l = link();
    l.connect(s.url);
    await statusIs(l, 'connected');
    const manager = l.socket!.io;
    expect([
      manager.reconnection(),
      manager.reconnectionAttempts(),
      manager.reconnectionDelay(),
      manager.reconnectionDelayMax(),
      manager.randomizationFactor(),
      manager.timeout(),
    ]).toEqual([true, 20, 1000, 10000, 0.5, 10000]);
    expect(manager.opts.transports).toEqual(['websocket', 'polling']);
    expect(manager.opts.path).toBe('/socket.io/');
    expect(manager.engine.transport.name).toBe('websocket');
  });

  it('falls back to long-polling when the WebSocket is refused', async () => {
    const http = createServer();
    const io = new Server(http, { transports: ['polling'] });
    io.on('connection', (socket) => socket.on('echo', (payload, ack) => ack({ success: true, echo: payload })));
    await new Promise<void>((resolve) => http.listen(0, '127.0.0.1', resolve));
    try {
      const l = link();
      l.connect(`http://127.0.0.1:${(http.address() as AddressInfo).port}`);
      await expect(l.sendCommand('echo', { n: 1 }, 3000)).resolves.toEqual({ success: true, echo: { n: 1 } });
      expect(l.socket!.io.engine.transport.name).toBe('polling');
    } finally {
      await new Promise<void>((resolve) => io.close(() => resolve()));
    }
  });

  it('connect on a connected link opens nothing new', async () => {
    const s = await server();
    const l = link();
    l.connect(s.url);
    await statusIs(l, 'connected');
    const socket = l.socket;
    l.connect(s.url);
    expect(l.socket).toBe(socket);
    expect(s.io.engine.clientsCount).toBe(1);
  });
});
