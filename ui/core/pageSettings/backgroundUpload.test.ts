import { describe, expect, it, vi } from 'vitest';
import type { ContentItem } from '../services/ContentClient';
import { installBackground, removeReplacedUpload, type BackgroundContent, type PickedBackground } from './backgroundUpload';

function content(packs: Partial<ContentItem>[] = [], usage: Record<string, number> = {}) {
  return {
    installLocal: vi.fn(async () => ({ id: 'new', name: 'sky', assetPaths: ['backgrounds/new/sky.png'], source: 'local-upload' }) as ContentItem),
    listContent: vi.fn(async () => ({ backgrounds: packs as ContentItem[] })),
    getBackgroundUsage: vi.fn(async (id: string) => usage[id] ?? 0),
    deleteContent: vi.fn(async () => {}),
  } satisfies BackgroundContent;
}

// A file that only tells its size: reading any of it fails the test.
function unreadFile(size: number, name = 'C:\\pics\\sky.png'): PickedBackground {
  const fail = () => {
    throw new Error('the file was read');
  };
  return { name, size, type: 'image/png', slice: fail, arrayBuffer: fail, text: fail, stream: fail } as unknown as PickedBackground;
}

describe('uploading a background', () => {
  it('refuses a file over 150 MB by its size, without reading it', async () => {
    const client = content();
    const encode = vi.fn(async () => 'AAAA');
    await expect(installBackground(unreadFile(2 * 1024 ** 3), client, encode)).rejects.toThrow('File is too large (2048.0 MB). Maximum is 150 MB.');
    await expect(installBackground(unreadFile(157_286_401), client, encode)).rejects.toThrow('File is too large (150.0 MB). Maximum is 150 MB.');
    expect(encode).not.toHaveBeenCalled();
    expect(client.installLocal).not.toHaveBeenCalled();
  });

  it('installs a file of exactly 150 MB as a background under its own name, giving the image path', async () => {
    const client = content();
    const encode = vi.fn(async () => 'iVBORw==');
    await expect(installBackground(unreadFile(157_286_400), client, encode)).resolves.toMatchObject({ path: 'backgrounds/new/sky.png', pack: { id: 'new' } });
    expect(client.installLocal).toHaveBeenCalledWith({ type: 'backgrounds', filename: 'sky.png', fileBase64: 'iVBORw==' });
  });

  it('sends the real bytes as Base64, and fails when the installed pack has no image', async () => {
    const client = content();
    const file = Object.assign(new Blob([new Uint8Array([137, 80, 78, 71])]), { name: 'a.png' });
    await installBackground(file, client);
    expect(client.installLocal).toHaveBeenCalledWith({ type: 'backgrounds', filename: 'a.png', fileBase64: 'iVBORw==' });
    client.installLocal.mockResolvedValueOnce({ id: 'x', name: 'x', assetPaths: [] });
    await expect(installBackground(file, client)).rejects.toThrow('The installed background has no image');
  });
});

describe('the pack of a replaced background', () => {
  const old = { type: 'url', value: 'backgrounds/old/a.png' };
  it.each([
    ['an uploaded pack no page shows', [{ id: 'old', source: 'local-upload' }], {}, true],
    ['an uploaded pack given as a full address', [{ id: 'old', source: 'local-upload' }], {}, true],
    ['an uploaded pack another page shows', [{ id: 'old', source: 'local-upload' }], { old: 1 }, false],
    ['a pack the user installed', [{ id: 'old', source: 'marketplace' }], {}, false],
    ['a pack of no known source', [{ id: 'old' }], {}, false],
    ['a pack that is gone', [], {}, false],
  ])('is removed for %s: %s', async (what, packs, usage, removed) => {
    const client = content(packs, usage);
    const replaced = what.includes('full address') ? { type: 'url', value: 'http://localhost:5000/content/backgrounds/old/a.png' } : old;
    await expect(removeReplacedUpload(replaced, 'backgrounds/new/sky.png', client)).resolves.toBe(removed ? 'old' : null);
    expect(client.deleteContent).toHaveBeenCalledTimes(removed ? 1 : 0);
    if (removed) expect(client.deleteContent).toHaveBeenCalledWith('backgrounds', 'old');
  });

  it('is not looked for when the background was none, a colour, an image, or the same pack', async () => {
    const client = content([{ id: 'old', source: 'local-upload' }]);
    for (const replaced of [null, undefined, { type: 'color', value: '#000000' }, { type: 'image', value: '/assets/buttons/a.png' }]) {
      await expect(removeReplacedUpload(replaced, 'backgrounds/new/sky.png', client)).resolves.toBeNull();
    }
    await expect(removeReplacedUpload(old, 'backgrounds/old/b.png', client)).resolves.toBeNull();
    expect(client.listContent).not.toHaveBeenCalled();
  });

  it('stays when asking about it fails', async () => {
    for (const step of ['listContent', 'getBackgroundUsage', 'deleteContent'] as const) {
      const client = content([{ id: 'old', source: 'local-upload' }]);
      client[step].mockRejectedValueOnce(new Error('Unable to reach desktop backend'));
      await expect(removeReplacedUpload(old, 'backgrounds/new/sky.png', client)).resolves.toBeNull();
      if (step !== 'deleteContent') expect(client.deleteContent).not.toHaveBeenCalled();
    }
  });
});
