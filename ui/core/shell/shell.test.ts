import { afterEach, describe, expect, it, vi } from 'vitest';
import { invoke, isInShell, listen } from './index';
import { getCurrent, onOpenUrl } from './deepLink';
import { readFile, readTextFile } from './fs';

type Handler = (payload: unknown) => void;

// A stand-in for the bridge the shell injects: answers by command, keeps listeners.
function installBridge(answers: Record<string, unknown>) {
  const handlers = new Map<string, Handler[]>();
  const calls: Array<[string, unknown]> = [];
  const bridge = {
    invoke: vi.fn(async (command: string, args?: unknown) => {
      calls.push([command, args]);
      if (!(command in answers)) throw `Command ${command} not allowed by ACL`;
      return answers[command];
    }),
    listen: vi.fn(async (event: string, handler: Handler) => {
      handlers.set(event, [...(handlers.get(event) ?? []), handler]);
      return () => handlers.set(event, (handlers.get(event) ?? []).filter((h) => h !== handler));
    }),
  };
  (globalThis as Record<string, unknown>).__VANTEL_BRIDGE__ = bridge;
  return { calls, emit: (event: string, payload: unknown) => (handlers.get(event) ?? []).forEach((h) => h(payload)) };
}

afterEach(() => {
  delete (globalThis as Record<string, unknown>).__VANTEL_BRIDGE__;
});

describe('outside the shell', () => {
  it('is not in the shell, calls fail with a clear text, listening does nothing', async () => {
    expect(isInShell()).toBe(false);
    await expect(invoke('check_update')).rejects.toThrow('Command check_update is only available inside the desktop app');
    await expect(readFile('/home/u/a.png')).rejects.toThrow('only available inside the desktop app');
    const unlisten = await listen('sidecar-status', () => {});
    expect(() => unlisten()).not.toThrow();
    expect(await getCurrent()).toBeNull();
  });
});

describe('inside the shell', () => {
  it('reads bytes and text through the file commands', async () => {
    const { calls } = installBridge({
      'plugin:fs|read_file': new Uint8Array([0, 1, 255]),
      'plugin:fs|read_text_file': 'hello',
    });
    expect(Array.from(await readFile('/home/u/a.png'))).toEqual([0, 1, 255]);
    expect(await readTextFile('/home/u/a.txt')).toBe('hello');
    expect(calls).toEqual([
      ['plugin:fs|read_file', { path: '/home/u/a.png' }],
      ['plugin:fs|read_text_file', { path: '/home/u/a.txt' }],
    ]);
  });

  it('passes the shell refusal text on', async () => {
    installBridge({});
    await expect(readFile('/etc/passwd')).rejects.toBe('Command plugin:fs|read_file not allowed by ACL');
  });

  it('gives the current link and later links, and stops after unlisten', async () => {
    const { emit } = installBridge({ 'plugin:deep-link|get_current': ['vantel://install?bundle=abc'] });
    expect(await getCurrent()).toEqual(['vantel://install?bundle=abc']);
    const seen: string[][] = [];
    const unlisten = await onOpenUrl((urls) => seen.push(urls));
    emit('deep-link://new-url', ['vantel://install?bundle=x']);
    emit('deep-link://new-url', 'not a list');
    unlisten();
    emit('deep-link://new-url', ['vantel://install?bundle=y']);
    expect(seen).toEqual([['vantel://install?bundle=x']]);
  });

  it('treats no current link as null', async () => {
    installBridge({ 'plugin:deep-link|get_current': null });
    expect(await getCurrent()).toBeNull();
  });
});
