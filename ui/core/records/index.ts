export * from './Button';
export * from './Page';
export * from './Profile';
export * from './Device';
export * from './IntegrationStatus';
export * from './GameStateUpdate';
export * from './Repo';
export * from './Account';
