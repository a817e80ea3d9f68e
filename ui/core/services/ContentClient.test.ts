import { describe, expect, it } from 'vitest';
import type { RequestName } from '../../../protocol';
import { FakeChannel } from '../../test/fakeChannel';
import { AlreadyInstalledError, ContentClient, contentFileUrl } from './ContentClient';
import type { CommandChannel } from './backendChannel';

type Call = (c: ContentClient) => Promise<unknown>;

// operation, request, payload sent, field returned, fallback text
const table: [string, Call, RequestName, object, string, string][] = [
  ['listContent (all)', (c) => c.listContent(), 'content:list', {}, 'data', 'Failed to list content'],
  ['listContent (one type)', (c) => c.listContent('screensavers'), 'content:list', { type: 'screensavers' }, 'data', 'Failed to list content'],
  ['listContent (scope, all)', (c) => c.listContent('iconpacks', { scope: 'p1', includeAll: true }), 'content:list', { type: 'iconpacks', scope: 'p1', includeAll: true }, 'data', 'Failed to list content'],
  ['deleteContent', (c) => c.deleteContent('backgrounds', 'bg1'), 'content:delete', { type: 'backgrounds', id: 'bg1' }, '', 'Failed to delete content'],
  ['deleteAsset', (c) => c.deleteAsset({ type: 'iconpacks', packId: 'p', assetFilename: 'a.png' }), 'content:delete-asset', { type: 'iconpacks', packId: 'p', assetFilename: 'a.png' }, 'item', 'Failed to delete asset'],
  ['getBackgroundUsage', (c) => c.getBackgroundUsage('bg1'), 'content:get-background-usage', { packId: 'bg1' }, 'pageCount', 'Failed to get background usage'],
  ['getScreensaverConfig', (c) => c.getScreensaverConfig(), 'screensaver:config:get', {}, 'config', 'Failed to get screensaver config'],
  ['updateScreensaverConfig', (c) => c.updateScreensaverConfig({ idleTimeoutMinutes: 5, screensaverAssetId: 's1' }), 'screensaver:config:update', { idleTimeoutMinutes: 5, screensaverAssetId: 's1' }, 'config', 'Failed to update screensaver config'],
  ['installLocal', (c) => c.installLocal({ type: 'backgrounds', filename: 'sky.png', fileBase64: 'AAAA' }), 'content:install-local', { type: 'backgrounds', filename: 'sky.png', fileBase64: 'AAAA' }, 'item', 'Failed to install local content'],
];

describe('content client', () => {
  it.each(table)('%s sends its request and returns its field', async (_n, call, event, payload, field) => {
    const ch = new FakeChannel().answer(event, { success: true, [field || 'unused']: { marker: 1 } });
    const result = await call(new ContentClient(ch));
    expect(ch.sent).toEqual([{ event, payload }]);
    if (field) expect(result).toEqual({ marker: 1 });
  });

  it.each(table)('%s refused without a reason fails with its fallback text', async (_n, call, event, _p, _f, fallback) => {
    const ch = new FakeChannel().answer(event, { success: false });
    await expect(call(new ContentClient(ch))).rejects.toThrow(fallback);
  });

  it("passes the backend's own text on", async () => {
    const ch = new FakeChannel().answer('content:list', { success: false, error: 'Content folder unreadable' });
    await expect(new ContentClient(ch).listContent('screensavers')).rejects.toThrow('Content folder unreadable');
  });

  it('installs with only the fields given, waiting up to two minutes', async () => {
    const sent: { event: string; payload: unknown; timeoutMs?: number }[] = [];
    const channel: CommandChannel = {
      sendCommand: async (event, ...args) => {
        sent.push({ event, payload: args[0], timeoutMs: args[1] });
        return { success: true, item: { id: 'n' } } as never;
      },
    };
    await new ContentClient(channel).installLocal({ type: 'iconpacks', files: [{ filename: 'a.png', fileBase64: 'AA' }], displayName: '' });
    expect(sent).toEqual([
      { event: 'content:install-local', payload: { type: 'iconpacks', files: [{ filename: 'a.png', fileBase64: 'AA' }] }, timeoutMs: 120000 },
    ]);
  });

  it.each([
    ['marker only', { alreadyInstalled: true, existingName: 'Night Sky' }],
    // What the backend sends: its own text beside the marker, which the link refuses.
    ['marker beside an error', { alreadyInstalled: true, existingName: 'Night Sky', error: 'Already installed as "Night Sky"' }],
  ])('an install of content that is already there (%s) fails with the pack that holds it', async (_n, answer) => {
    const ch = new FakeChannel().answer('content:install-local', answer);
    const err = await new ContentClient(ch).installLocal({ type: 'backgrounds', filename: 'x.png', fileBase64: 'AA' }).catch((e) => e);
    expect(err).toBeInstanceOf(AlreadyInstalledError);
    expect(err).toMatchObject({ message: 'Already installed as "Night Sky"', alreadyInstalled: true, existingName: 'Night Sky' });
  });

  it.each([
    ['backgrounds/abc/sky.png', 'http://localhost:5000/content/backgrounds/abc/sky.png'],
    ['screensavers/s1/night loop.mp4', 'http://localhost:5000/content/screensavers/s1/night%20loop.mp4'],
    ['iconpacks/p/a#b?.png', 'http://localhost:5000/content/iconpacks/p/a%23b%3F.png'],
  ])('serves %s at %s', (path, url) => {
    expect(contentFileUrl(path)).toBe(url);
  });
});
