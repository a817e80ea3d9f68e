// @vitest-environment node
// The stores over a real link and a real Socket.IO server that, like the
// backend, sends every push to every client, the requester included.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { BackendLink } from '../link/BackendLink';
import { startTestServer, type TestServer } from '../../test/testServer';
import { ButtonService } from '../services/ButtonService';
import { PageService } from '../services/PageService';
import { ProfileService } from '../services/ProfileService';
import { ButtonStore } from './ButtonStore';
import { IntegrationStatusStore } from './IntegrationStatusStore';
import { PageStore } from './PageStore';
import { ProfileStore } from './ProfileStore';
import { SettingsStore } from './SettingsStore';

let server: TestServer;
let link: BackendLink;
const tick = () => new Promise((r) => setTimeout(r, 20));
/** Pushes cross a real socket: on a loaded machine they may take a while. */
const WAIT = { timeout: 5000, interval: 10 };

beforeAll(async () => {
  vi.spyOn(console, 'info').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  server = await startTestServer();
  server.io.on('connection', (socket) => {
    socket.on('profile:list', (_p, ack) => ack({ success: true, profiles: [{ id: 'a', name: 'Stream' }] }));
    // Push before the acknowledgement...
    socket.on('profile:create', (data, ack) => {
      const profile = { id: 'n1', ...data };
      server.io.emit('profile:created', { profile });
      ack({ success: true, profile });
    });
    socket.on('profile:delete', ({ profileId }, ack) => {
      server.io.emit('profile:deleted', { profile_id: profileId });
      ack({ success: true });
    });
    // ...and after it.
    socket.on('button:list', (_p, ack) => ack({ success: true, buttons: [{ id: 'b1', profileId: 'a', name: 'One' }] }));
    socket.on('button:update', ({ buttonId, ...changes }, ack) => {
      const button = { id: buttonId, profileId: 'a', ...changes };
      ack({ success: true, button });
      setTimeout(() => server.io.emit('button:updated', { button }), 5);
    });
    socket.on('page:list', (_p, ack) => ack({ success: true, pages: [{ id: 'p1', profileId: 'a' }] }));
    socket.on('page:create', (data, ack) => {
      const page = { id: 'p2', ...data };
      ack({ success: true, page });
      server.io.emit('page:created', { page });
    });
  });
  link = new BackendLink();
  link.connect(server.url);
  await vi.waitFor(() => expect(link.isConnected()).toBe(true), WAIT);
}, 10000);

afterAll(async () => {
  link.disconnect();
  await server.close();
});

describe('stores over the link', () => {
  it('a profile created and deleted by this client is applied once', async () => {
    const store = new ProfileStore(new ProfileService(link), link);
    store.initialize();
    await vi.waitFor(() => expect(store.getProfiles()).toHaveLength(1), WAIT);
    store.setActiveProfile('n1');
    await store.createProfile({ name: 'New' });
    await tick();
    expect(store.getProfiles()).toEqual([{ id: 'a', name: 'Stream' }, { id: 'n1', name: 'New' }]);
    await store.deleteProfile('n1');
    await tick();
    expect(store.getProfiles()).toEqual([{ id: 'a', name: 'Stream' }]);
    expect(store.activeProfile).toBe('a');
  });

  it('a button update and a page creation are held once after their pushes', async () => {
    const buttons = new ButtonStore(new ButtonService(link), link);
    buttons.initialize();
    await buttons.loadButtons('a');
    await buttons.updateButton('b1', { name: 'Renamed' });
    await tick();
    expect(buttons.getButtons()).toEqual([{ id: 'b1', profileId: 'a', name: 'Renamed' }]);

    const pages = new PageStore(new PageService(link), link);
    pages.initialize();
    await pages.loadPages('a');
    await pages.createPage({ profileId: 'a', name: 'Second' });
    await tick();
    expect(pages.getPages().map((p) => p.id)).toEqual(['p1', 'p2']);
  });

  it('a pushed integration state reaches the settings flags', async () => {
    const integrations = new IntegrationStatusStore({ channel: link, bootPoll: false });
    const settings = new SettingsStore({ storage: null, credentials: null, link, integrations });
    integrations.start();
    server.io.emit('integration:status', { key: 'voicemeeter', label: 'VoiceMeeter', state: 'connected' });
    await vi.waitFor(() => expect(settings.getSetting('voicemeeterConnected')).toBe(true), WAIT);
  });
});
