// What the root shows about the backend's health: a banner while the shell
// restarts it, and the failure screen once it is given up on.
import { LoaderCircle } from 'lucide-react';
import type { SidecarStatus } from '../../core/shell/event';

export function BackendRestartingBanner({ status }: { status: SidecarStatus }) {
  return (
    <div role="status" className="fixed top-0 inset-x-0 z-[55] flex items-center justify-center gap-2 bg-amber-600 px-4 py-2 text-white">
      <LoaderCircle size={16} className="animate-spin" />
      <span>
        Backend crashed — restarting ({status.attempts}/{status.maxAttempts})...
      </span>
    </div>
  );
}

export interface BackendFailureScreenProps {
  supportEmail: string;
  appVersion: string | null;
  logs: readonly string[];
  onRetry: () => void;
  onDismiss: () => void;
}

export function BackendFailureScreen({ supportEmail, appVersion, logs, onRetry, onDismiss }: BackendFailureScreenProps) {
  const diagnostics = [
    `App version: ${appVersion ?? 'unknown'}`,
    `Platform: ${globalThis.navigator?.platform ?? ''}`,
    `User agent: ${globalThis.navigator?.userAgent ?? ''}`,
    ...(logs.length ? ['', 'Backend logs:', ...logs] : []),
  ].join('\n');
  return (
    <div role="alert" className="fixed inset-0 z-[60] flex items-center justify-center bg-black/95 p-6">
      <div className="w-full max-w-2xl bg-surface-raised border border-red-500/40 rounded-lg shadow-xl p-6">
        <h2 className="text-2xl font-bold text-red-400">Backend Failed to Start</h2>
        <p className="mt-3 text-gray-200">
          Vantel&apos;s backend could not be started. Please email <span className="font-semibold text-accent">{supportEmail}</span> with the
          following diagnostic information:
        </p>
        <pre className="mt-4 max-h-72 overflow-auto whitespace-pre-wrap break-all select-text rounded-md bg-black/60 border border-edge-subtle p-3 text-xs text-gray-300">
          {diagnostics}
        </pre>
        <div className="mt-5 flex justify-end gap-3">
          <button type="button" onClick={onDismiss} className="px-4 py-2 rounded-[0.25rem] bg-surface-sunken hover:bg-surface-hover text-white">
            Dismiss
          </button>
          <button type="button" onClick={onRetry} className="px-4 py-2 rounded-[0.25rem] bg-accent hover:bg-accent-hover text-white">
            Retry
          </button>
        </div>
      </div>
    </div>
  );
}
