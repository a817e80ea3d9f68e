import type { ReactNode } from 'react';
import { FailureBoundary } from '../../kit/FailureBoundary';

export interface ErrorBoundaryProps {
  children?: ReactNode;
  /** Reloads the UI at its root path; tests pass their own. */
  reload?: () => void;
}

function reloadAtRoot(): void {
  globalThis.location?.assign('/');
}

/** A failure while drawing any part of the UI that no nearer boundary holds replaces the whole UI with a way back. */
export function ErrorBoundary({ children, reload = reloadAtRoot }: ErrorBoundaryProps) {
  return (
    <FailureBoundary
      what="The UI"
      fallback={({ message, retry }) => (
        <div role="alert" className="h-full w-full flex items-center justify-center bg-black p-6">
          <div className="max-w-lg text-center">
            <h1 className="text-2xl font-bold text-red-400">Something went wrong</h1>
            <p className="mt-3 text-gray-300 break-words">{message}</p>
            <button
              type="button"
              onClick={() => {
                retry();
                reload();
              }}
              className="mt-6 px-4 py-2 rounded-[0.25rem] bg-accent hover:bg-accent-hover text-white"
            >
              Reload Application
            </button>
          </div>
        </div>
      )}
    >
      {children}
    </FailureBoundary>
  );
}
