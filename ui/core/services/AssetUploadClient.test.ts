import { describe, expect, it, vi } from 'vitest';
import { MAX_ASSET_UPLOAD_BYTES } from '../../../protocol';
import { AssetUploadClient } from './AssetUploadClient';

function client(answer: unknown) {
  const post = vi.fn(async () => answer);
  const read = vi.fn(async () => 'data:application/octet-stream;base64,AAAA');
  return { post, read, uploads: new AssetUploadClient({ post } as never, read) };
}

describe('button image uploads', () => {
  it('posts the file as a data URL with its type from the extension when it has none, and hands back the path', async () => {
    const { post, uploads } = client({ success: true, path: '/assets/buttons/abc.png' });
    const file = new File([new Uint8Array(4)], 'Icon.PNG', { type: '' });
    await expect(uploads.uploadButtonImage(file)).resolves.toBe('/assets/buttons/abc.png');
    expect(post).toHaveBeenCalledWith('assets/upload', { data: 'data:application/octet-stream;base64,AAAA', mimeType: 'image/png', category: 'buttons' });
  });

  it.each([[{ success: true }], [{ path: '' }], ['stored'], [null]])('an answer without a path (%j) changes nothing', async (answer) => {
    await expect(client(answer).uploads.uploadButtonImage(new File(['x'], 'a.png', { type: 'image/png' }))).resolves.toBeNull();
  });

  it('refuses a file over the limit without reading it', async () => {
    const { post, read, uploads } = client({ path: '/x' });
    const big = new File([new Uint8Array(MAX_ASSET_UPLOAD_BYTES + 1)], 'big.png', { type: 'image/png' });
    await expect(uploads.uploadButtonImage(big)).rejects.toThrow('The image is larger than 10 MB');
    expect(read).not.toHaveBeenCalled();
    expect(post).not.toHaveBeenCalled();
  });
});
