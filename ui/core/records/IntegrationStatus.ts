export type IntegrationState = 'connected' | 'connecting' | 'reconnecting' | 'disconnected' | 'failed';

export interface IntegrationStatus {
  key: string;
  label?: string;
  state: IntegrationState | string;
  [key: string]: unknown;
}
