export type { IntegrationState, IntegrationStatus } from '../../../protocol';
