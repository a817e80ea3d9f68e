import { Component, type ErrorInfo, type ReactNode } from 'react';

export interface ErrorBoundaryProps {
  children?: ReactNode;
  /** Reloads the UI at its root path; tests pass their own. */
  reload?: () => void;
}

interface State {
  error: unknown;
  failed: boolean;
}

function reloadAtRoot(): void {
  globalThis.location?.assign('/');
}

/** A failure while drawing any part of the UI replaces the whole UI with a way back. */
export class ErrorBoundary extends Component<ErrorBoundaryProps, State> {
  state: State = { error: null, failed: false };

  static getDerivedStateFromError(error: unknown): State {
    return { error, failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error('Error drawing the UI:', error, info.componentStack);
  }

  private reload = () => {
    this.setState({ error: null, failed: false });
    (this.props.reload ?? reloadAtRoot)();
  };

  render() {
    if (!this.state.failed) return this.props.children;
    const { error } = this.state;
    const message = error instanceof Error && error.message ? error.message : 'An unexpected error occurred.';
    return (
      <div role="alert" className="h-full w-full flex items-center justify-center bg-black p-6">
        <div className="max-w-lg text-center">
          <h1 className="text-2xl font-bold text-red-400">Something went wrong</h1>
          <p className="mt-3 text-gray-300 break-words">{message}</p>
          <button type="button" onClick={this.reload} className="mt-6 px-4 py-2 rounded-[0.25rem] bg-accent hover:bg-accent-hover text-white">
            Reload Application
          </button>
        </div>
      </div>
    );
  }
}
