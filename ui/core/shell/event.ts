// The shell's events and subscribing to them. Loaded on first use.
import { listen, type ShellEvent, type UnlistenFn } from './index';

export type { UnlistenFn };
export { listen };

export const SIDECAR_STATUS_EVENT = 'sidecar-status' satisfies ShellEvent;
export const UPDATE_AVAILABLE_EVENT = 'update-available' satisfies ShellEvent;
export const DEEP_LINK_EVENT = 'deep-link://new-url' satisfies ShellEvent;

/** "sidecar-status": the backend's health as the shell's supervisor sees it. */
export interface SidecarStatus {
  phase: 'running' | 'restarting' | 'failed' | string;
  attempts: number;
  maxAttempts: number;
  /** The backend's last error-output lines, when it gave up. */
  logs: string[];
}

/** "update-available": a newer release the shell found. */
export interface UpdateInfo {
  version: string;
  notes: string;
}
