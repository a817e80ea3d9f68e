// The shapes of the contract's records and the checks over them, shared by the UI and
// the backend. Plain TypeScript: importing it does nothing.
export * from './color';
export * from './kit';
export * from './listing_id';
export * from './records';
