// The upload button over a scripted backend: what a pick over the size limit leaves
// (nothing read, nothing sent), and the progress lines of adding icons to a pack, each
// on screen when its step starts.
import { cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ContentType } from '../../../protocol';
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
    await vi.waitFor(() => expect(channel.sentEvents()).toEqual(['content:install-local']));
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
