// Keeps a failure while drawing one part of a screen (a card, a canvas button, a
// panel) to that part: it shows what failed in its place and the rest of the screen
// goes on. A record that arrives malformed (an old file, another backend) costs its
// own card, never the screen.
import { Component, type ErrorInfo, type ReactNode } from 'react';

export interface Failure {
  /** What was being drawn, as the boundary was told ("This profile"). */
  what: string;
  /** The failure's own text, or a general one. */
  message: string;
  /** Draws the part again. */
  retry(): void;
}

export interface FailureBoundaryProps {
  /** What is drawn inside, as the start of a sentence: "This profile", "The button editor". */
  what: string;
  children?: ReactNode;
  /** The failure in place of the part; a small note by default. */
  fallback?: (failure: Failure) => ReactNode;
  /** The part is drawn again once this changes (its record was replaced, say). */
  resetKey?: unknown;
}

interface State {
  failed: boolean;
  message: string;
  resetKey: unknown;
}

const GENERAL_FAILURE = 'An unexpected error occurred.';
// A built UI gets React's own failures as a code and a link; the one a record causes most says so.
const MINIFIED_REACT = /^Minified React error #(\d+)/;
const REACT_FAILURES: Readonly<Record<string, string>> = { '31': 'A field of its record holds a value of another kind (an object or a list where text belongs).' };

export function failureMessage(error: unknown): string {
  if (!(error instanceof Error) || !error.message) return GENERAL_FAILURE;
  const minified = MINIFIED_REACT.exec(error.message);
  if (minified) return REACT_FAILURES[minified[1]] ?? GENERAL_FAILURE;
  return error.message;
}

/** The default failure: one short, readable line in place of the part. */
export function FailureNote({
  what,
  message,
  verdict = 'could not be shown.',
  className = '',
}: Pick<Failure, 'what' | 'message'> & { verdict?: string; className?: string }) {
  return (
    <div role="alert" title={message} className={`min-w-0 overflow-hidden rounded-lg border border-red-500/40 bg-red-500/10 p-3 text-xs text-red-300 ${className}`}>
      <p className="line-clamp-2 break-words font-semibold">
        {what} {verdict}
      </p>
      <p className="mt-1 line-clamp-3 break-words text-red-300/80">{message}</p>
    </div>
  );
}

export class FailureBoundary extends Component<FailureBoundaryProps, State> {
  state: State = { failed: false, message: '', resetKey: this.props.resetKey };

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { failed: true, message: failureMessage(error) };
  }

  static getDerivedStateFromProps(props: FailureBoundaryProps, state: State): Partial<State> | null {
    if (Object.is(props.resetKey, state.resetKey)) return null;
    return { failed: false, message: '', resetKey: props.resetKey };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error(`Error drawing ${this.props.what.charAt(0).toLowerCase()}${this.props.what.slice(1)}:`, error, info.componentStack);
  }

  private retry = () => this.setState({ failed: false, message: '' });

  render() {
    if (!this.state.failed) return this.props.children;
    const failure: Failure = { what: this.props.what, message: this.state.message, retry: this.retry };
    return this.props.fallback ? this.props.fallback(failure) : <FailureNote what={failure.what} message={failure.message} />;
  }
}
