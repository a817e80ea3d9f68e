// The upload button over a scripted backend: what a pick over the size limit leaves
// (nothing read, nothing sent), the progress lines of adding icons to a pack, each on
// screen when its step starts, files picked through the shell's dialog, and content
// that is already installed.
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ContentType } from '../../../protocol';
import { installBridge, type FakeBridge } from '../../test/fakeBridge';
import { deferred } from '../../test/fakeChannel';
import { renderWithStores } from '../../test/renderWithStores';
import { ContentUploadButton } from './ContentUploadButton';

const MIB = 1024 * 1024;

afterEach(cleanup);

function pick(type: ContentType, files: File[]) {
  fireEvent.change(screen.getByTestId(`upload-input-${type}`), { target: { files } });
}

const statusText = () => screen.queryByRole('status')?.textContent ?? null;

describe('a pick over the size limit', () => {
  // A file the chooser reports as this big, whose every way of being read fails the test.
  function unreadable(name: string, size: number) {
    const file = new File([], name, { type: 'image/png' });
    Object.defineProperty(file, 'size', { value: size });
    const reads = (['arrayBuffer', 'slice', 'stream', 'text', 'bytes'] as const).map((method) => {
      const spy = vi.fn(() => {
        throw new Error(`${name} was read with ${method}`);
      });
      Object.defineProperty(file, method, { value: spy });
      return spy;
    });
    return { file, reads };
  }

  it.each([
    ['iconpacks', undefined, [60, 60, 60], 'Total size (180.0 MB) exceeds the 150 MB limit.'],
    ['iconpacks', 'pack-1', [100, 51], 'Total size (151.0 MB) exceeds the 150 MB limit.'],
    ['backgrounds', undefined, [160], 'File is too large (160.0 MB). Maximum allowed size is 150 MB.'],
    ['screensavers', undefined, [200], 'File is too large (200.0 MB). Maximum allowed size is 150 MB.'],
  ] as const)('%s (pack %s) of %j MiB is refused unread: %s', async (type, packId, mebibytes, message) => {
    const picked = mebibytes.map((m, i) => unreadable(`big-${i}.png`, m * MIB));
    const { channel } = renderWithStores(<ContentUploadButton type={type} packId={packId} onInstalled={() => {}} />);
    pick(
      type,
      picked.map((p) => p.file),
    );

    expect((await screen.findByRole('alert')).textContent).toContain(message);
    for (const { reads } of picked) for (const read of reads) expect(read).not.toHaveBeenCalled();
    expect(channel.sentEvents()).toEqual([]);
    expect(screen.queryByRole('group', { name: 'Upload details form' })).toBeNull();
    expect(statusText()).toBeNull();
  });
});

describe('adding icons to an open pack', () => {
  it('shows reading, encoding and installing in turn, each before its step, then the notice', async () => {
    const seen: string[] = [];
    const observer = new MutationObserver(() => {
      const text = statusText();
      if (text !== null && seen.at(-1) !== text) seen.push(text);
    });
    observer.observe(document.body, { subtree: true, childList: true, characterData: true });
    // What the page showed as each step began.
    const atStep: [string, string | null][] = [];
    const icon = (name: string, byte: number) => {
      const file = new File([new Uint8Array(0.75 * MIB).fill(byte)], name, { type: 'image/png' });
      const read = file.arrayBuffer.bind(file);
      Object.defineProperty(file, 'arrayBuffer', { value: () => (atStep.push([`read ${name}`, statusText()]), read()) });
      return file;
    };
    const answer = deferred<void>();
    const installed = vi.fn();
    const { channel } = renderWithStores(<ContentUploadButton type="iconpacks" label="Add Icons" packId="pack-1" onInstalled={installed} />);
    channel.answer('content:install-local', async () => {
      atStep.push(['install', statusText()]);
      await answer.promise;
      return { success: true, item: { id: 'pack-1', name: 'Stream Icons', type: 'iconpacks', source: 'local-upload', assetPaths: [] } };
    });

    pick('iconpacks', [icon('mic.png', 1), icon('cam.png', 2)]);
    // Reading and encoding 1.5 MB takes its time on a busy machine.
    await vi.waitFor(() => expect(channel.sentEvents()).toEqual(['content:install-local']), { timeout: 15000 });
    answer.resolve();
    await screen.findByText('"Stream Icons" updated successfully.');
    observer.disconnect();

    expect(seen).toEqual(['Reading file 1 of 2...', 'Reading file 2 of 2...', 'Encoding 2 files (1.5 MB)...', 'Installing 2 files...']);
    expect(atStep).toEqual([
      ['read mic.png', 'Reading file 1 of 2...'],
      ['read cam.png', 'Reading file 2 of 2...'],
      ['install', 'Installing 2 files...'],
    ]);
    expect(statusText()).toBeNull();
    const [{ payload }] = channel.sent;
    expect(payload).toEqual({
      type: 'iconpacks',
      packId: 'pack-1',
      files: [
        { filename: 'mic.png', fileBase64: Buffer.alloc(0.75 * MIB, 1).toString('base64') },
        { filename: 'cam.png', fileBase64: Buffer.alloc(0.75 * MIB, 2).toString('base64') },
      ],
    });
    expect(installed).toHaveBeenCalledWith(expect.objectContaining({ id: 'pack-1' }));
  });
});

describe('inside the shell', () => {
  let bridge: FakeBridge | null = null;
  afterEach(() => {
    bridge?.remove();
    vi.restoreAllMocks();
  });

  const clickSpy = () => vi.spyOn(HTMLInputElement.prototype, 'click');

  it.each([
    ['iconpacks', 'Upload your own icon pack', true, 'Icon', ['png', 'jpg', 'jpeg', 'webp', 'gif', 'svg'], ['/home/u/a/mic.png', 'C:\\icons\\cam.png'], ['mic.png', 'cam.png'], 'My Icon Pack'],
    ['backgrounds', 'Upload your own background', false, 'Background', ['gif', 'png', 'jpg', 'jpeg', 'webp'], ['/home/u/sunset.final.png'], ['sunset.final.png'], 'sunset.final'],
    ['screensavers', 'Upload your own screensaver', false, 'Screensaver', ['gif', 'png', 'jpg', 'jpeg', 'webp', 'mp4'], ['/home/u/loop.mp4'], ['loop.mp4'], 'loop'],
  ] as const)('%s come from its open dialog and its file read', async (type, button, multiple, filter, extensions, paths, names, defaultName) => {
    const bytes = new Map<string, number[]>(paths.map((p, i) => [p, [i + 1, 2, 3]]));
    bridge = installBridge({
      'plugin:dialog|open': multiple ? [...paths] : paths[0],
      'plugin:fs|read_file': (args: Record<string, unknown> | undefined) => bytes.get(String(args?.path)),
    });
    const chooser = clickSpy();
    const { channel } = renderWithStores(<ContentUploadButton type={type} onInstalled={() => {}} />);
    channel.answer('content:install-local', { success: true, item: { id: 'n', name: 'N', assetPaths: [] } });

    fireEvent.click(screen.getByRole('button', { name: button }));
    const form = await screen.findByRole('group', { name: 'Upload details form' });
    expect(bridge.calls[0]).toEqual([
      'plugin:dialog|open',
      { directory: false, multiple, filters: [{ name: filter, extensions: [...extensions] }, { name: 'All Files', extensions: ['*'] }] },
    ]);
    expect(bridge.calls.slice(1)).toEqual(paths.map((path) => ['plugin:fs|read_file', { path }]));
    expect(chooser).not.toHaveBeenCalled();
    expect((screen.getByLabelText('Name') as HTMLInputElement).value).toBe(defaultName);

    fireEvent.change(screen.getByLabelText(/Tags/), { target: { value: 'obs' } });
    fireEvent.submit(form);
    await screen.findByText('"N" installed successfully.');
    const files = names.map((filename, i) => ({ filename, fileBase64: Buffer.from([i + 1, 2, 3]).toString('base64') }));
    expect(channel.sent[0].payload).toEqual({
      type,
      ...(type === 'iconpacks' ? { files } : files[0]),
      displayName: defaultName,
      tags: ['obs'],
    });
  });

  it.each([
    ['cancelled', () => null],
    ['failing', () => {
      throw 'no portal';
    }],
  ])('a %s dialog leaves nothing behind', async (_n, open) => {
    bridge = installBridge({ 'plugin:dialog|open': open });
    const { channel } = renderWithStores(<ContentUploadButton type="backgrounds" onInstalled={() => {}} />);
    fireEvent.click(screen.getByRole('button', { name: 'Upload your own background' }));
    await vi.waitFor(() => expect(bridge!.calls).toHaveLength(1), { timeout: 15000 });
    await Promise.resolve();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.queryByRole('group', { name: 'Upload details form' })).toBeNull();
    expect(channel.sentEvents()).toEqual([]);
  });

  it('refuses a file over the limit once read, before encoding or sending it', async () => {
    const big = new Uint8Array(151 * MIB);
    bridge = installBridge({ 'plugin:dialog|open': '/home/u/huge.png', 'plugin:fs|read_file': big });
    const { channel } = renderWithStores(<ContentUploadButton type="backgrounds" onInstalled={() => {}} />);
    fireEvent.click(screen.getByRole('button', { name: 'Upload your own background' }));
    expect((await screen.findByRole('alert')).textContent).toContain('File is too large (151.0 MB). Maximum allowed size is 150 MB.');
    expect(channel.sentEvents()).toEqual([]);
    expect(statusText()).toBeNull();
  });
});

describe('content that is already installed', () => {
  it('is a notice that goes after six seconds, not an error', async () => {
    const { channel } = renderWithStores(<ContentUploadButton type="backgrounds" packId="bg-1" onInstalled={() => {}} />);
    // What the backend answers: its own text beside the marker.
    channel.answer('content:install-local', { alreadyInstalled: true, existingName: 'Twin A', error: 'Already installed as "Twin A"' });
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      pick('backgrounds', [new File([new Uint8Array([1])], 'a.png', { type: 'image/png' })]);
      await screen.findByText('Already installed as "Twin A"');
      expect(screen.queryByRole('alert')).toBeNull();
      await act(() => vi.advanceTimersByTimeAsync(5900));
      expect(screen.queryByText('Already installed as "Twin A"')).not.toBeNull();
      await act(() => vi.advanceTimersByTimeAsync(200));
      expect(screen.queryByText('Already installed as "Twin A"')).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });
});
