// Renders a view with stores of its own over a scripted backend, inside a
// router, so component tests never touch the shared instances.
import { render, type RenderResult } from '@testing-library/react';
import type { ReactElement } from 'react';
import { MemoryRouter } from 'react-router-dom';
import { ServicesProvider, SHARED_SERVICES, type AppServices } from '../wiring/services';
import { StoresProvider, type AppStores } from '../wiring/stores';
import { ButtonService } from '../core/services/ButtonService';
import { ContentClient } from '../core/services/ContentClient';
import { MarketplaceClient } from '../core/services/MarketplaceClient';
import { DeviceService } from '../core/services/DeviceService';
import { PageService } from '../core/services/PageService';
import { ProfileService } from '../core/services/ProfileService';
import { RestClient } from '../core/services/RestClient';
import { ButtonStore } from '../core/stores/ButtonStore';
import { DeviceStore } from '../core/stores/DeviceStore';
import { GameStateStore } from '../core/stores/GameStateStore';
import { IntegrationStatusStore } from '../core/stores/IntegrationStatusStore';
import { PageStore } from '../core/stores/PageStore';
import { ProfileStore } from '../core/stores/ProfileStore';
import { RepoStore } from '../core/stores/RepoStore';
import { SettingsStore } from '../core/stores/SettingsStore';
import { FakeChannel } from './fakeChannel';
import { MemoryStorage } from './memoryStorage';

export interface TestStores {
  stores: AppStores;
  channel: FakeChannel;
  storage: MemoryStorage;
}

/** Fresh stores over a scripted channel and an empty storage; none of them started. */
export function buildStores(channel = new FakeChannel(), storage = new MemoryStorage()): TestStores {
  const integrationStatusStore = new IntegrationStatusStore({ channel, bootPoll: false });
  const stores: AppStores = {
    settingsStore: new SettingsStore({ storage, credentials: null, link: channel, integrations: integrationStatusStore }),
    // No backend answers HTTP in component tests; a test that needs devices scripts its own service.
    deviceStore: new DeviceStore(new DeviceService(new RestClient('http://127.0.0.1:9/api'))),
    profileStore: new ProfileStore(new ProfileService(channel), channel),
    pageStore: new PageStore(new PageService(channel), channel),
    buttonStore: new ButtonStore(new ButtonService(channel), channel),
    integrationStatusStore,
    gameStateStore: new GameStateStore(channel),
    repoStore: new RepoStore(channel, () => storage),
  };
  return { stores, channel, storage };
}

/** The services that talk to the backend, over the test's scripted channel. */
export function channelServices(channel: FakeChannel): Partial<AppServices> {
  return {
    contentClient: new ContentClient(channel),
    marketplaceClient: new MarketplaceClient(channel),
    pageService: new PageService(channel),
    commands: channel,
  };
}

export interface RenderWithStoresOptions {
  /** Stores built beforehand (to script answers or start stores first); fresh ones otherwise. */
  with?: TestStores;
  /** The address the router starts at. */
  route?: string;
  /** Services the view reaches through useServices; those over the channel, else the shared ones. */
  services?: Partial<AppServices>;
}

export function renderWithStores(ui: ReactElement, options: RenderWithStoresOptions = {}): RenderResult & TestStores {
  const built = options.with ?? buildStores();
  const result = render(
    <StoresProvider stores={built.stores}>
      <ServicesProvider services={{ ...SHARED_SERVICES, ...channelServices(built.channel), ...options.services }}>
        <MemoryRouter initialEntries={[options.route ?? '/']}>{ui}</MemoryRouter>
      </ServicesProvider>
    </StoresProvider>,
  );
  return { ...result, ...built };
}
