// @vitest-environment node
// A linked install from confirmation to its toast, through real parts: the root's
// session, the marketplace client against the stand-in of the maker's services, the
// real link and stores against the stand-in backend, which downloads each bundle over
// HTTPS from the stand-in's storage host (trusted through this run's certificate only).
import fs from 'node:fs';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { BackendLink } from '../../core/link/BackendLink';
import { MarketplaceClient } from '../../core/services/MarketplaceClient';
import type { FakeChannel } from '../../test/fakeChannel';
import { startMakerServices, type MakerServices } from '../../test/makerServices';
import { MemoryStorage } from '../../test/memoryStorage';
import { buildStores, type TestStores } from '../../test/renderWithStores';
import {
  connectBackendClient,
  makeDataDir,
  missingBackend,
  startBackend,
  type BackendClient,
  type BackendProcess,
} from '../../test/standInBackend';
import { AppSession } from './AppSession';

const missing = missingBackend();
const PNG = Buffer.from('89504e470d0a1a0a0000000d49484452', 'hex');

describe.skipIf(missing !== null)('a linked install', () => {
  let services: MakerServices;
  let backend: BackendProcess;
  let other: BackendClient;
  let link: BackendLink;
  let built: TestStores;
  let session: AppSession;
  const listings: Record<string, string> = {};

  beforeAll(async () => {
    services = await startMakerServices();
    const dataDir = makeDataDir();
    const pack = path.join(dataDir, 'content', 'iconpacks', 'neon');
    fs.mkdirSync(pack, { recursive: true });
    fs.writeFileSync(path.join(pack, 'a.png'), PNG);
    fs.writeFileSync(path.join(pack, 'pack.json'), JSON.stringify({ name: 'Neon Icons' }));
    backend = await startBackend({ dataDir, env: { NODE_EXTRA_CA_CERTS: services.caFile } });
    other = await connectBackendClient(backend);

    // What creators published: two profiles (one with a Script button), a pack, a damaged file.
    const profile = async (name: string, button?: object) => {
      const made = await other.request('profile:create', { name });
      if (!made.success) throw new Error(made.error);
      if (button) await other.request('button:create', { profileId: made.profile.id, ...button });
      const bundle = await other.request('marketplace:export', { profileId: made.profile.id });
      if (!bundle.success) throw new Error(bundle.error);
      await other.request('profile:delete', { profileId: made.profile.id });
      return Buffer.from(bundle.bundle, 'base64');
    };
    const packBundle = await other.request('marketplace:export-content', { contentType: 'iconpacks', contentId: 'neon' });
    if (!packBundle.success) throw new Error(packBundle.error);
    const publish = (name: string, bundle: Buffer) => (listings[name] = services.publishListing({ name, bundle }).id);
    publish('plain', await profile('Racing Sim'));
    publish('scripted', await profile('Scripted', { name: 'Mute all', action: 'script', actionConfig: { script: 'mute --all' } }));
    publish('pack', Buffer.from(packBundle.bundleBase64, 'base64'));
    publish('damaged', Buffer.from('this is no ZIP file'));

    const accountJwt = services.issueToken({ sub: 'u1' });
    link = new BackendLink();
    built = buildStores(link as unknown as FakeChannel, new MemoryStorage());
    const client = new MarketplaceClient(link, {
      settings: { getSetting: ((key: string) => (key === 'accountJwt' ? accountJwt : undefined)) as never },
      marketplaceUrl: services.marketplaceUrl,
    });
    session = new AppSession({
      link,
      stores: built.stores,
      serverUrl: backend.url,
      storage: new MemoryStorage(),
      sessionStorage: new MemoryStorage(),
      themeTarget: null,
      loadInstaller: async () => client,
    });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(console, 'info').mockImplementation(() => {});
    session.start();
    await vi.waitFor(() => expect(session.state.connectionStatus).toBe('connected'), { timeout: 10000 });
  });

  afterAll(async () => {
    session?.stop();
    other?.close();
    await backend?.stop();
    await services?.close();
  });

  // Confirms the dialog of a link to the listing and waits for the course to settle.
  async function confirmLink(listing: string): Promise<void> {
    session.onDeepLinks([`vantel://install?bundle=${listings[listing]}`]);
    expect(session.state.deepLinkListing).toBe(listings[listing]);
    session.confirmDeepLink();
    await vi.waitFor(
      () => expect(session.state.consentRequest !== null || (session.state.installToast?.status ?? 'progress') !== 'progress').toBe(true),
      { timeout: 20000 },
    );
  }

  const profileNames = () => built.stores.profileStore.getProfiles().map((p) => p.name);

  it.each([
    ['installed', 'plain', null, { status: 'success', message: 'Installed: Racing Sim' }, ['Racing Sim']],
    ['already installed', 'pack', null, { status: 'error', message: '"Neon Icons" is already installed' }, []],
    ['consent refused', 'scripted', 'refuse', null, []],
    ['consent given', 'scripted', 'agree', { status: 'success', message: 'Installed: Scripted' }, ['Scripted']],
    ['bad bundle', 'damaged', null, { status: 'error', message: expect.stringMatching(/^The bundle cannot be installed: it is not a ZIP file/) }, []],
  ] as const)('%s', async (_outcome, listing, consent, toast, added) => {
    const before = profileNames();
    await confirmLink(listing);
    if (consent) {
      expect(session.state.consentRequest?.scripts).toEqual([{ buttonName: 'Mute all', script: 'mute --all' }]);
      expect(session.state.installToast).toBeNull();
      if (consent === 'refuse') {
        session.cancelConsent();
      } else {
        session.confirmConsent();
        await vi.waitFor(() => expect(session.state.installToast?.status).toBe('success'), { timeout: 20000 });
      }
    }
    expect(session.state.consentRequest).toBeNull();
    expect(session.state.installToast).toEqual(toast);
    await vi.waitFor(() => expect(profileNames()).toEqual([...before, ...added]));
  });

  it('download failed', async () => {
    services.script('GET /bundles/*', { status: 403, body: '<Error>expired</Error>' }, 1);
    await confirmLink('plain');
    expect(session.state.installToast).toEqual({ status: 'error', message: 'Could not download the bundle: the host answered HTTP 403' });
  });
});
