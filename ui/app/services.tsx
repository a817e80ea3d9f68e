// The services as views reach them: the shared instances by default, or the
// ones a test hands in through ServicesProvider.
import { createContext, useContext, type ReactNode } from 'react';
import { accountService, type AccountService } from '../core/services/AccountService';

export interface AppServices {
  accountService: AccountService;
}

export const SHARED_SERVICES: AppServices = { accountService };

const ServicesContext = createContext<AppServices>(SHARED_SERVICES);

export function ServicesProvider({ services, children }: { services: AppServices; children: ReactNode }) {
  return <ServicesContext.Provider value={services}>{children}</ServicesContext.Provider>;
}

export function useServices(): AppServices {
  return useContext(ServicesContext);
}
