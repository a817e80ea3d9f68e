// The services as views reach them: the shared instances by default, or the
// ones a test hands in through ServicesProvider.
import { createContext, useContext, type ReactNode } from 'react';
import { accountService, type AccountService } from '../core/services/AccountService';
import { assetUploadClient, type AssetUploadClient } from '../core/services/AssetUploadClient';
import { defaultChannel, type CommandChannel } from '../core/services/backendChannel';
import { contentClient, type ContentClient } from '../core/services/ContentClient';
import { deviceService, type DeviceService } from '../core/services/DeviceService';
import { marketplaceClient, type MarketplaceClient } from '../core/services/MarketplaceClient';
import { pageService, type PageService } from '../core/services/PageService';

export interface AppServices {
  accountService: AccountService;
  /** Button images posted to the backend's HTTP interface. */
  assetUploads: AssetUploadClient;
  contentClient: ContentClient;
  marketplaceClient: MarketplaceClient;
  deviceService: DeviceService;
  pageService: PageService;
  /** Requests a screen sends on the link itself, outside any store. */
  commands: CommandChannel;
}

export const SHARED_SERVICES: AppServices = {
  accountService,
  assetUploads: assetUploadClient,
  contentClient,
  marketplaceClient,
  deviceService,
  pageService,
  commands: defaultChannel,
};

const ServicesContext = createContext<AppServices>(SHARED_SERVICES);

export function ServicesProvider({ services, children }: { services: AppServices; children: ReactNode }) {
  return <ServicesContext.Provider value={services}>{children}</ServicesContext.Provider>;
}

export function useServices(): AppServices {
  return useContext(ServicesContext);
}
