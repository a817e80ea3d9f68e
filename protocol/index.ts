// The typed contract between the UI and the backend.
export * from './connections';
export * from './http';
export * from './data';
export * from './integrations';
export * from './macro';
export * from './pushes';
export * from './records';
export * from './requests';
export * from './socket';
