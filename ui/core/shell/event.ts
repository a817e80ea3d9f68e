// The shell's events and subscribing to them.
import { listen, type UnlistenFn } from './index';

export type { UnlistenFn };
export { listen };

export const SIDECAR_STATUS_EVENT = 'sidecar-status';
export const UPDATE_AVAILABLE_EVENT = 'update-available';
export const DEEP_LINK_EVENT = 'deep-link://new-url';
