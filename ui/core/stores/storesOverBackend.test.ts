// @vitest-environment node
// The real link, services and stores against the real stand-in backend process: one
// session of two UI clients, checking that both sides speak the same requests, answers
// and pushes; then stores over it that see a push arrive before and after the
// acknowledgement. Under CTest the launcher is given and must be there; a plain
// `vitest run` falls back to the compiled backend and skips only when it was never built.
import os from 'node:os';
import { io as ioClient } from 'socket.io-client';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { BackendLink } from '../link/BackendLink';
import { connectTestControl, makeDataDir, missingBackend, startBackend, type BackendProcess, type TestControl } from '../../test/standInBackend';
import type { Button } from '../records/Button';
import type { Page } from '../records/Page';
import type { Profile } from '../records/Profile';
import { ButtonService } from '../services/ButtonService';
import { DeviceService } from '../services/DeviceService';
import { PageService } from '../services/PageService';
import { ProfileService } from '../services/ProfileService';
import { RestClient } from '../services/RestClient';
import { ButtonStore } from './ButtonStore';
import { DeviceStore } from './DeviceStore';
import { GameStateStore } from './GameStateStore';
import { IntegrationStatusStore } from './IntegrationStatusStore';
import { mergePinnedButtons } from './mergePinnedButtons';
import { PageStore } from './PageStore';
import { ProfileStore } from './ProfileStore';
import { RepoStore } from './RepoStore';
import { SettingsStore } from './SettingsStore';

const missing = missingBackend();
if (missing) console.warn(`storesOverBackend: ${missing}; these tests run against the real backend`);

interface Client {
  link: BackendLink;
  settings: SettingsStore;
  profiles: ProfileStore;
  pages: PageStore;
  buttons: ButtonStore;
  repos: RepoStore;
  integrations: IntegrationStatusStore;
  game: GameStateStore;
}

function makeClient(url: string): Client {
  const link = new BackendLink({ connectionWaitMs: 3000 });
  const integrations = new IntegrationStatusStore({ channel: link, bootPoll: false });
  const settings = new SettingsStore({ storage: null, credentials: null, link, integrations });
  integrations.start();
  const client: Client = {
    link,
    settings,
    profiles: new ProfileStore(new ProfileService(link), link),
    pages: new PageStore(new PageService(link), link),
    buttons: new ButtonStore(new ButtonService(link), link),
    repos: new RepoStore(link),
    integrations,
    game: new GameStateStore(link),
  };
  link.connect(url);
  return client;
}

let backend: BackendProcess;
let port = 0;
let a: Client;
let b: Client;
let control: TestControl;

async function startSession(): Promise<void> {
  backend = await startBackend({ dataDir: makeDataDir(), env: { VANTEL_BACKEND_TEST_CONTROL: '1' } });
  port = backend.port;
}

/** Pushes cross a real socket: give them time on a loaded machine, but look often. */
function eventually<T>(check: () => T): Promise<T> {
  return vi.waitFor(check, { timeout: 5000, interval: 10 });
}

/** A request on the test-control namespace; a refusal fails the test. */
async function controlRequest(event: string, payload: Record<string, unknown>): Promise<void> {
  const ack = await control.raw(event, payload);
  expect(ack).toEqual({ success: true });
}

const url = () => `http://127.0.0.1:${port}`;

describe.skipIf(missing !== null)('stores over the real backend', () => {
  beforeAll(async () => {
    vi.spyOn(console, 'info').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await startSession();
    a = makeClient(url());
    b = makeClient(url());
    control = await connectTestControl(backend);
    await eventually(() => {
      expect(a.link.isConnected() && b.link.isConnected()).toBe(true);
    });
    for (const c of [a, b]) {
      c.profiles.initialize();
      c.pages.initialize();
      c.buttons.initialize();
      c.game.initialize();
    }
    await eventually(() => expect(a.profiles.getLoading() || b.profiles.getLoading()).toBe(false));
  }, 20000);

  afterAll(async () => {
    control?.close();
    a?.link.disconnect();
    b?.link.disconnect();
    await backend?.stop();
  });

  // Shared through the session, in the order the steps run.
  let stream: Profile;
  let gaming: Profile;
  let main: Page;
  let second: Page;
  let third: Page;
  let scene: Button;

  it('fills in the computer name from system:info', async () => {
    a.settings.initialize();
    await eventually(() => expect(a.settings.getSetting('computerName')).toBe(os.hostname()));
  });

  it('creates and lists profiles; both clients hold each profile once', async () => {
    stream = await a.profiles.createProfile({ name: '  Stream  ', description: 'Main deck' });
    gaming = await a.profiles.createProfile({ name: 'Gaming' });
    expect(stream).toMatchObject({ name: 'Stream', description: 'Main deck', pages: [], pinnedButtons: [] });
    expect(typeof stream.id).toBe('string');

    const listed = await new ProfileService(a.link).listProfiles();
    expect(listed.map((p) => p.id)).toEqual([stream.id, gaming.id]);
    expect(a.profiles.getProfiles().map((p) => p.id)).toEqual([stream.id, gaming.id]);
    await eventually(() => expect(b.profiles.getProfiles().map((p) => p.id)).toEqual([stream.id, gaming.id]));

    await expect(a.profiles.createProfile({ name: '   ' })).rejects.toThrow('Profile name is required');
    expect(a.profiles.getError()).toBe('Profile name is required');
    await expect(a.profiles.updateProfile('no-such-profile', { name: 'X' })).rejects.toThrow('Profile not found');

    // A reorder reaches every client as the whole list.
    const reordered = await a.link.sendCommand('profile:reorder', { orderedIds: [gaming.id, stream.id] });
    expect((reordered.profiles as Profile[]).map((p) => p.id)).toEqual([gaming.id, stream.id]);
    await eventually(() => expect(b.profiles.getProfiles().map((p) => p.id)).toEqual([gaming.id, stream.id]));
    await a.link.sendCommand('profile:reorder', { orderedIds: [stream.id, gaming.id] });
    await eventually(() => expect(a.profiles.getProfiles().map((p) => p.id)).toEqual([stream.id, gaming.id]));

    const renamed = await a.profiles.updateProfile(gaming.id, { name: 'Games' });
    expect(renamed.name).toBe('Games');
    await eventually(() => expect(b.profiles.getProfileById(gaming.id)?.name).toBe('Games'));
  });

  it('activates a profile locally and through the backend switch push', async () => {
    a.profiles.setActiveProfile(stream.id);
    expect(a.profiles.getActiveProfile()?.id).toBe(stream.id);

    await controlRequest('push', { event: 'profile:switch', payload: { profileId: gaming.id, pageId: 'pg-1' } });
    await eventually(() => expect(b.profiles.activeProfile).toBe(gaming.id));
    expect(b.profiles.consumePendingPageNavigation()).toBe('pg-1');
    expect(a.profiles.activeProfile).toBe(gaming.id);
    expect(a.profiles.backStack).toEqual([stream.id]);

    await controlRequest('push', { event: 'profile:back' });
    await eventually(() => expect(a.profiles.activeProfile).toBe(stream.id));
  });

  it('creates pages in order, reorders them through the profile and pushes every change', async () => {
    await a.pages.loadPages(stream.id);
    await b.pages.loadPages(stream.id);
    expect(a.pages.getPages()).toEqual([]);

    main = await a.pages.createPage({ profileId: stream.id, name: 'Main', tags: ['obs'] });
    second = await a.pages.createPage({ profileId: stream.id, name: 'Second', tags: ['game', 'obs'] });
    third = await a.pages.createPage({ profileId: stream.id, name: 'Third' });
    expect(main).toMatchObject({ profileId: stream.id, buttons: [], unpinnedButtonIds: [], pinnedOverrides: {} });
    expect(a.pages.getPages().map((p) => p.name)).toEqual(['Main', 'Second', 'Third']);
    await eventually(() => expect(b.pages.getPages().map((p) => p.name)).toEqual(['Main', 'Second', 'Third']));
    // A page of another profile reaches neither page list.
    await a.pages.createPage({ profileId: gaming.id, name: 'Elsewhere' });
    await eventually(() => expect(b.profiles.getProfileById(gaming.id)?.pages).toHaveLength(1));
    expect(b.pages.getPages()).toHaveLength(3);
    expect(a.pages.getPages()).toHaveLength(3);

    // The profile's page list follows, through the push.
    await eventually(() => expect(b.profiles.getProfileById(stream.id)?.pages).toEqual([main.id, second.id, third.id]));
    await a.profiles.updateProfile(stream.id, { pages: [third.id, main.id, second.id] });
    const listed = await new PageService(a.link).listPages(stream.id);
    expect(listed.map((p) => p.name)).toEqual(['Third', 'Main', 'Second']);
    await eventually(() => expect(b.profiles.getProfileById(stream.id)?.pages).toEqual([third.id, main.id, second.id]));

    const updated = await a.pages.updatePage(third.id, { name: 'Third!', tags: ['game'] });
    expect(updated.name).toBe('Third!');
    await eventually(() => expect(b.pages.getPages().find((p) => p.id === third.id)?.name).toBe('Third!'));

    // The first page in list order that carries the tag wins.
    await controlRequest('push', { event: 'context:switch', payload: { contextTag: 'game' } });
    await eventually(() => expect(b.pages.consumeContextSwitch()).toEqual({ pageId: second.id, contextTag: 'game' }));

    await expect(a.pages.createPage({ profileId: 'missing', name: 'X' })).rejects.toThrow('Profile not found');
    expect(a.pages.getError()).toBe('Profile not found');
  });

  it('adds, updates and removes placements on the active page', async () => {
    await expect(new PageStore(new PageService(a.link), a.link).addButtonToPage({} as never)).rejects.toThrow('No active page');

    await a.buttons.loadButtons(stream.id);
    await b.buttons.loadButtons(stream.id);
    scene = await a.buttons.createButton({ name: 'Scene', action: 'key_binding', actionConfig: { keyCombo: '' } });
    expect(scene.profileId).toBe(stream.id);
    await eventually(() => expect(b.buttons.getButtonById(scene.id)?.name).toBe('Scene'));
    expect(a.buttons.getButtons().filter((x) => x.id === scene.id)).toHaveLength(1);

    await a.pages.setActivePage(main.id);
    await b.pages.setActivePage(main.id);
    expect(a.pages.getActivePage()?.id).toBe(main.id);

    let page = await a.pages.addButtonToPage({ button: scene, position: { x: 10, y: 20 }, size: { width: 15, height: 15 } });
    expect(page.buttons).toHaveLength(1);
    const placement = page.buttons![0];
    expect(placement).toMatchObject({ button: { id: scene.id }, position: { x: 10, y: 20 }, size: { width: 15, height: 15 } });
    expect(a.pages.getActivePage()?.buttons).toHaveLength(1);
    await eventually(() => expect(b.pages.getActivePage()?.buttons).toHaveLength(1));

    // A button new to the library is created with the placement and pushed to both libraries.
    page = await a.pages.addButtonToPage({ button: { name: 'Fresh', color: '#112233' } as Button, position: { x: 50, y: 50 }, size: { width: 10, height: 10 } });
    const fresh = page.buttons![1].button;
    expect(fresh).toMatchObject({ name: 'Fresh', profileId: stream.id });
    await eventually(() => {
      expect(a.buttons.getButtonById(fresh.id)?.name).toBe('Fresh');
      expect(b.buttons.getButtonById(fresh.id)?.name).toBe('Fresh');
    });

    page = await a.pages.updateButtonOnPage(placement.id, { position: { x: 30, y: 40 }, size: { width: 20, height: 25 } });
    expect(page.buttons![0]).toMatchObject({ position: { x: 30, y: 40 }, size: { width: 20, height: 25 } });
    page = await a.pages.updateButtonOnPage(placement.id, { button: { ...placement.button, label: 'Live' } });
    expect(page.buttons![0].button).toMatchObject({ id: scene.id, name: 'Scene', label: 'Live' });
    await eventually(() => expect(b.pages.getActivePage()?.buttons?.[0].button.label).toBe('Live'));

    await expect(a.pages.updateButtonOnPage('no-such-placement', { position: { x: 1, y: 1 } })).rejects.toThrow(
      'Button not found on page',
    );

    page = await a.pages.removeButtonFromPage(page.buttons![1].id);
    expect(page.buttons!.map((p) => p.button.id)).toEqual([scene.id]);
    await eventually(() => expect(b.pages.getActivePage()?.buttons).toHaveLength(1));
    // Removing the placement leaves the library button.
    expect(a.buttons.getButtonById(fresh.id)).not.toBeNull();
  });

  it('updates and deletes library buttons; a deletion takes its placements and pins along', async () => {
    const renamed = await a.buttons.updateButton(scene.id, { name: 'Scene 2', background: { type: 'color', value: '#FF0000' } });
    expect(renamed).toMatchObject({ id: scene.id, name: 'Scene 2', action: 'key_binding', profileId: stream.id });
    await eventually(() => expect(b.buttons.getButtonById(scene.id)?.name).toBe('Scene 2'));

    const doomed = await a.buttons.createButton({ name: 'Doomed' });
    await a.pages.setActivePage(second.id);
    await a.pages.addButtonToPage({ button: doomed, position: { x: 1, y: 1 }, size: { width: 5, height: 5 } });
    await a.link.sendCommand('profile:pinButton', { profileId: stream.id, buttonId: doomed.id });
    await eventually(() => expect(b.profiles.getProfileById(stream.id)?.pinnedButtons).toEqual([doomed.id]));

    await a.buttons.deleteButton(doomed.id);
    expect(a.buttons.getButtonById(doomed.id)).toBeNull();
    // The page and profile pushes go out before the acknowledgement.
    expect(a.pages.getActivePage()?.buttons).toEqual([]);
    expect(a.pages.getPages().find((p) => p.id === second.id)?.buttons).toEqual([]);
    expect(a.profiles.getProfileById(stream.id)?.pinnedButtons).toEqual([]);
    await eventually(() => {
      expect(b.buttons.getButtonById(doomed.id)).toBeNull();
      expect(b.pages.getPages().find((p) => p.id === second.id)?.buttons).toEqual([]);
      expect(b.profiles.getProfileById(stream.id)?.pinnedButtons).toEqual([]);
    });

    await expect(a.buttons.deleteButton(doomed.id)).rejects.toThrow('Button not found');
    expect(a.buttons.getError()).toBe('Button not found');

    expect(await a.buttons.testCommand('navigate_page', { targetPageId: main.id })).toEqual({ navigatePage: main.id });
    expect(await a.buttons.testCommand('navigate_next', {})).toEqual({ navigateRelative: 'next' });
    await expect(a.buttons.testCommand('obs_action', {})).rejects.toThrow('OBS Studio is not connected');
    // A failed test run leaves the error text alone.
    expect(a.buttons.getError()).toBe('Button not found');
  });

  it('pins and unpins a button across pages and merges the pinned copies', async () => {
    const placement = a.pages.getPages().find((p) => p.id === main.id)!.buttons![0];
    await a.link.sendCommand('profile:pinButton', {
      profileId: stream.id,
      buttonId: scene.id,
      sourcePageId: main.id,
      sourcePlacementSize: placement.size,
      sourcePlacementPosition: placement.position,
    });
    await eventually(() =>
      expect(b.profiles.getProfileById(stream.id)?.pinnedButtons).toEqual([
        { buttonId: scene.id, sourcePageId: main.id, sourcePlacementSize: placement.size, sourcePlacementPosition: placement.position },
      ]),
    );

    const lookup = (id: string) => b.buttons.getButtonById(id);
    const shown = (pageId: string) =>
      mergePinnedButtons(
        b.pages.getPages().find((p) => p.id === pageId),
        b.profiles.getProfileById(stream.id),
        lookup,
      );
    // The source page shows only its own placement; the others show the pinned copy there.
    expect(shown(main.id).map((p) => p.id)).toEqual([placement.id]);
    expect(shown(second.id)).toEqual([
      expect.objectContaining({
        id: `pinned-${scene.id}`,
        _isPinned: true,
        _sourceButtonId: scene.id,
        position: placement.position,
        size: placement.size,
        button: expect.objectContaining({ name: 'Scene 2' }),
      }),
    ]);

    const overridden = await a.pages.setPinnedOverride(second.id, scene.id, {
      position: { x: 70, y: 70 },
      button: { name: 'Here' },
    });
    expect(overridden?.pinnedOverrides?.[scene.id]).toEqual({ position: { x: 70, y: 70 }, button: { name: 'Here' } });
    await eventually(() =>
      expect(shown(second.id)[0]).toMatchObject({ position: { x: 70, y: 70 }, size: placement.size, button: { name: 'Here' } }),
    );
    await a.pages.resetPinnedOverride(second.id, scene.id);
    await eventually(() => expect(shown(second.id)[0]).toMatchObject({ position: placement.position, button: { name: 'Scene 2' } }));

    const hidden = await a.pages.unpinFromPage(third.id, scene.id);
    expect(hidden?.unpinnedButtonIds).toEqual([scene.id]);
    await eventually(() => expect(shown(third.id)).toEqual([]));
    expect(shown(second.id)).toHaveLength(1);

    await a.link.sendCommand('profile:unpinButton', { profileId: stream.id, buttonId: scene.id });
    await eventually(() => expect(shown(second.id)).toEqual([]));
    expect(a.profiles.getProfileById(stream.id)?.pinnedButtons).toEqual([]);

    await expect(a.pages.unpinFromPage('no-such-page', scene.id)).rejects.toThrow('Page not found');
  });

  it('deletes pages and profiles; the other client follows every push', async () => {
    await b.pages.setActivePage(third.id);
    await a.pages.deletePage(third.id);
    expect(a.pages.getPages().map((p) => p.id)).toEqual([main.id, second.id]);
    await eventually(() => {
      expect(b.pages.getPages().map((p) => p.id)).toEqual([main.id, second.id]);
      expect(b.pages.getActivePage()).toBeNull();
      expect(b.profiles.getProfileById(stream.id)?.pages).toEqual([main.id, second.id]);
    });

    b.profiles.setActiveProfile(gaming.id);
    const games = await b.buttons.loadButtons(gaming.id);
    expect(games).toEqual([]);
    await a.profiles.deleteProfile(gaming.id);
    expect(a.profiles.getProfileById(gaming.id)).toBeNull();
    await eventually(() => {
      expect(b.profiles.getProfiles().map((p) => p.id)).toEqual([stream.id]);
      expect(b.profiles.activeProfile).toBe(stream.id);
    });
  });

  it('keeps the repositories on the backend and mirrors the active one', async () => {
    await a.repos.loadRepos();
    expect(a.repos.getRepos()).toEqual([]);
    expect(a.repos.getActiveRepoId()).toBeNull();

    await a.repos.addRepo({ label: 'Deck', path: '/home/me/deck' });
    await a.repos.addRepo({ label: 'Site', path: '/home/me/site' });
    const [deck, site] = a.repos.getRepos();
    expect(deck).toMatchObject({ label: 'Deck', path: '/home/me/deck' });
    expect(a.repos.getActiveRepoId()).toBe(deck.id);

    await a.repos.setActiveRepo(site.id);
    await b.repos.loadRepos();
    expect(b.repos.getRepos()).toEqual([deck, site]);
    expect(b.repos.getActiveRepo()).toEqual(site);

    await a.repos.removeRepo(site.id);
    expect(a.repos.getActiveRepoId()).toBe(deck.id);
    await b.repos.loadRepos();
    expect(b.repos.getActiveRepoId()).toBe(deck.id);

    await expect(a.repos.setActiveRepo('gone')).rejects.toThrow('Repository not found');
    expect(a.repos.getActiveRepoId()).toBe(deck.id);
    await expect(a.repos.addRepo({ label: 'No path', path: ' ' })).rejects.toThrow();
    expect(a.repos.getRepos()).toHaveLength(1);
  });

  it('reads the integration status map and mirrors pushed states', async () => {
    await a.integrations.refresh();
    const all = a.integrations.getAllStatuses();
    expect(all.obs).toEqual({ key: 'obs', label: 'OBS Studio', state: 'disconnected' });
    expect(Object.keys(all)).toEqual(expect.arrayContaining(['twitch', 'voicemeeter', 'eve']));
    expect(a.integrations.getIntegrationsForActions(['obs_action', 'webhook', 'obs_action'])).toEqual([all.obs]);

    const refused = await a.integrations.connect('obs', { host: '127.0.0.1' });
    expect(refused.success).toBe(false);
    expect(refused.error).toMatch(/OBS Studio/);
    expect(await a.integrations.disconnect('obs')).toEqual({ success: true });

    await controlRequest('push', { event: 'integration:status', payload: { key: 'obs', label: 'OBS Studio', state: 'connected' } });
    await eventually(() => {
      expect(b.integrations.isConnected('obs')).toBe(true);
      expect(b.settings.getSetting('obsConnected')).toBe(true);
    });
    await controlRequest('push', { event: 'integration:all-status', payload: { twitch: { key: 'twitch', label: 'Twitch', state: 'connected' } } });
    await eventually(() => {
      expect(b.settings.getSetting('twitchAuthenticated')).toBe(true);
      expect(b.settings.getSetting('obsConnected')).toBe(false);
    });
  });

  it('passes game state pushes and a refused request with no reason', async () => {
    await controlRequest('push', { event: 'game:state_update', payload: { source: 'elite', state: { docked: true }, contextTag: 'dock' } });
    await eventually(() => expect(b.game.getAllState().elite).toMatchObject({ state: { docked: true }, contextTag: 'dock' }));
    await controlRequest('push', { event: 'elite:journal_path_missing', payload: { defaultPath: '/home/me/journal' } });
    await eventually(() => expect(b.game.getMissingJournalPath()).toBe('/home/me/journal'));

    await controlRequest('script', { event: 'profile:list', ack: { success: false }, once: true });
    await expect(new ProfileService(a.link).listProfiles()).rejects.toThrow('Failed to list profiles');
    expect(await new ProfileService(a.link).listProfiles()).toHaveLength(1);
  });

  it('answers and pushes over HTTP long-polling as well', async () => {
    const polling = ioClient(url(), { transports: ['polling'], forceNew: true });
    try {
      const pushed = new Promise((resolve) => polling.once('profile:updated', resolve));
      const ack = await polling.timeout(3000).emitWithAck('profile:list', {});
      expect(ack.profiles.map((p: Profile) => p.id)).toEqual([stream.id]);
      await a.profiles.updateProfile(stream.id, { description: 'Polled' });
      await expect(pushed).resolves.toMatchObject({ profile: { id: stream.id, description: 'Polled' } });
      expect(polling.io.engine.transport.name).toBe('polling');
    } finally {
      polling.disconnect();
    }
  });

  it('lists, pairs and removes devices over HTTP', async () => {
    const service = new DeviceService(new RestClient(`${url()}/api`));
    const devices = new DeviceStore(service);
    expect(await devices.loadDevices()).toEqual([]);

    const phone = { id: 'phone-1', name: 'Phone', type: 'phone', status: 'connected', lastConnected: Date.now() };
    await controlRequest('add-device', { device: phone });
    expect(await devices.loadDevices()).toEqual([phone]);

    const before = Date.now();
    const info = await devices.generatePairingCode('  Desk  ');
    expect(info.code).toMatch(/^\d{6}$/);
    expect(info.expires).toBeGreaterThan(before);
    expect(info).toMatchObject({ protocol: 'ws', port, certFingerprint: null });
    expect(Array.isArray(info.ipAddresses)).toBe(true);
    expect(Array.isArray(await service.getNetworkInterfaces())).toBe(true);

    expect(await devices.removeDevice('phone-1')).toBe(true);
    expect(devices.getDevices()).toEqual([]);
    expect(await devices.removeDevice('phone-1')).toBe(false);
    expect(devices.getError()).toBe('Device not found');
    await expect(service.removeDevice('phone-1')).rejects.toMatchObject({ status: 404, message: 'Device not found' });
  });
});

// Stores over a link of their own: the real handlers send a push before their
// acknowledgement; the test-control channel plays one after it. Either way a
// record is held once.
describe.skipIf(missing !== null)('stores over the real backend, pushes before and after the answer', () => {
  let server: BackendProcess;
  let played: TestControl;
  let link: BackendLink;
  const tick = () => new Promise((r) => setTimeout(r, 20));

  beforeAll(async () => {
    vi.spyOn(console, 'info').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    server = await startBackend({ dataDir: makeDataDir(), env: { VANTEL_BACKEND_TEST_CONTROL: '1' } });
    played = await connectTestControl(server);
    link = new BackendLink();
    link.connect(server.url);
    await eventually(() => expect(link.isConnected()).toBe(true));
  }, 20000);

  afterAll(async () => {
    played?.close();
    link?.disconnect();
    await server?.stop();
  });

  it('a profile created and deleted by this client is applied once', async () => {
    const { profile: first } = await link.sendCommand('profile:create', { name: 'Stream' });
    const store = new ProfileStore(new ProfileService(link), link);
    store.initialize();
    await eventually(() => expect(store.getProfiles()).toHaveLength(1));
    const created = await store.createProfile({ name: 'New' });
    store.setActiveProfile(created.id);
    await tick();
    expect(store.getProfiles().map((p) => [p.id, p.name])).toEqual([
      [first!.id, 'Stream'],
      [created.id, 'New'],
    ]);
    await store.deleteProfile(created.id);
    await tick();
    expect(store.getProfiles().map((p) => [p.id, p.name])).toEqual([[first!.id, 'Stream']]);
    expect(store.activeProfile).toBe(first!.id);
  });

  it('a button update and a page creation are held once after their pushes', async () => {
    const { profile } = await link.sendCommand('profile:create', { name: 'Buttons' });
    const { button: one } = await link.sendCommand('button:create', { profileId: profile!.id, name: 'One' });
    const { page: first } = await link.sendCommand('page:create', { profileId: profile!.id, name: 'First' });

    const buttons = new ButtonStore(new ButtonService(link), link);
    buttons.initialize();
    await buttons.loadButtons(profile!.id);
    const renamed = { ...one!, name: 'Renamed' };
    await played.script('button:update', { success: true, button: renamed }, true);
    await buttons.updateButton(one!.id, { name: 'Renamed' });
    await played.push('button:updated', { button: { ...renamed, label: 'pushed' } });
    await eventually(() => expect(buttons.getButtonById(one!.id)?.label).toBe('pushed'));
    expect(buttons.getButtons().map((x) => [x.id, x.name])).toEqual([[one!.id, 'Renamed']]);

    const pages = new PageStore(new PageService(link), link);
    pages.initialize();
    await pages.loadPages(profile!.id);
    const second = { ...first!, id: 'p2', name: 'Second' };
    await played.script('page:create', { success: true, page: second }, true);
    await pages.createPage({ profileId: profile!.id, name: 'Second' });
    await played.push('page:created', { page: second });
    // Pushes arrive in order: once this one shows, the creation's push was handled.
    await played.push('page:updated', { page: { ...first!, name: 'First again' } });
    await eventually(() => expect(pages.getPages().find((p) => p.id === first!.id)?.name).toBe('First again'));
    expect(pages.getPages().map((p) => p.id)).toEqual([first!.id, 'p2']);
  });

  it('a pushed integration state reaches the settings flags', async () => {
    const integrations = new IntegrationStatusStore({ channel: link, bootPoll: false });
    const settings = new SettingsStore({ storage: null, credentials: null, link, integrations });
    integrations.start();
    await played.push('integration:status', { key: 'voicemeeter', label: 'VoiceMeeter', state: 'connected' });
    await eventually(() => expect(settings.getSetting('voicemeeterConnected')).toBe(true));
  });
});
