import { afterEach, describe, expect, it, vi } from 'vitest';
import { installBridge } from '../../test/fakeBridge';
import { invoke, isInShell, listen, openExternal, shellOpen } from './index';
import { getCurrent, onOpenUrl } from './deepLink';
import { readFile, readTextFile } from './fs';
import { APP_VERSION } from '../buildSettings';
import { getAppVersion, shownAppVersion } from './app';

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

describe('opening addresses and asking the shell', () => {
  it('opens through the shell inside it and in a new tab outside', async () => {
    const open = vi.spyOn(globalThis, 'open').mockImplementation(() => null);
    await openExternal('https://example.org/a?b=1');
    expect(open).toHaveBeenCalledWith('https://example.org/a?b=1', '_blank', 'noopener,noreferrer');
    await expect(shellOpen('https://example.org')).rejects.toThrow('only available inside the desktop app');

    const { calls } = installBridge({ 'plugin:shell|open': null });
    open.mockClear();
    await openExternal('https://example.org/desk');
    expect(calls).toEqual([['plugin:shell|open', { path: 'https://example.org/desk' }]]);
    expect(open).not.toHaveBeenCalled();
    open.mockRestore();
  });

  it('passes a refused open on', async () => {
    installBridge({ 'plugin:shell|open': () => Promise.reject('Not allowed to open "file:///etc"') });
    await expect(openExternal('file:///etc')).rejects.toBe('Not allowed to open "file:///etc"');
  });

  it('answers the version, or null outside the shell and on a failed answer', async () => {
    expect(await getAppVersion()).toBeNull();
    const bridge = installBridge({ 'plugin:app|version': '2.8.3' });
    expect(await getAppVersion()).toBe('2.8.3');
    bridge.answer('plugin:app|version', () => Promise.reject('no'));
    expect(await getAppVersion()).toBeNull();
  });

  it("shows the shell's version inside it, and the build's own in a plain browser", async () => {
    expect(await shownAppVersion()).toBe(APP_VERSION);
    const bridge = installBridge({ 'plugin:app|version': '2.9.1' });
    expect(await shownAppVersion()).toBe('2.9.1');
    bridge.answer('plugin:app|version', () => Promise.reject('no'));
    expect(await shownAppVersion()).toBeNull();
  });
});
