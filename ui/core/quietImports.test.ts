// Importing the UI's core starts nothing: no storage read, no request, no timer,
// no call into the shell, no connection. The stores start in initStores.
import { afterEach, describe, expect, it, vi } from 'vitest';

const modules = import.meta.glob(['./**/*.ts', '!./**/*.test.ts']);

afterEach(() => {
  vi.restoreAllMocks();
  delete (globalThis as { __VANTEL_BRIDGE__?: unknown }).__VANTEL_BRIDGE__;
});

describe('importing core', () => {
  it('does no work', async () => {
    vi.resetModules();
    const bridge = { invoke: vi.fn(async () => null), listen: vi.fn(async () => () => {}) };
    (globalThis as { __VANTEL_BRIDGE__?: unknown }).__VANTEL_BRIDGE__ = bridge;
    const spies = {
      getItem: vi.spyOn(Storage.prototype, 'getItem'),
      setItem: vi.spyOn(Storage.prototype, 'setItem'),
      fetch: vi.spyOn(globalThis, 'fetch'),
      setTimeout: vi.spyOn(globalThis, 'setTimeout'),
      setInterval: vi.spyOn(globalThis, 'setInterval'),
      WebSocket: vi.spyOn(globalThis, 'WebSocket'),
      // The socket.io client builds one XMLHttpRequest to probe CORS support; opening one is a request.
      xhrOpen: vi.spyOn(XMLHttpRequest.prototype, 'open'),
    };
    expect(Object.keys(modules).length).toBeGreaterThan(20);
    for (const load of Object.values(modules)) await load();
    const { backendLink } = await import('./link/BackendLink');
    for (const [name, spy] of Object.entries(spies)) expect(spy, name).not.toHaveBeenCalled();
    expect(bridge.invoke).not.toHaveBeenCalled();
    expect(bridge.listen).not.toHaveBeenCalled();
    expect(backendLink.socket).toBeNull();
  }, 60000); // every module of core is loaded afresh: slow on a busy machine
});
