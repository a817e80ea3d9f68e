// A preset whose record cannot be drawn costs its own card, never the screen.
import { Component, type ErrorInfo, type ReactNode } from 'react';

interface Props {
  name: string;
  children?: ReactNode;
}

export class PresetCardBoundary extends Component<Props, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error('Error drawing a window preset:', error, info.componentStack);
  }

  render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div role="alert" className="rounded-lg border border-red-500/40 bg-red-500/10 p-4 text-sm text-red-300">
        <p className="truncate font-semibold" title={this.props.name}>
          {this.props.name || 'A window preset'}
        </p>
        <p className="mt-1">This preset cannot be shown: its record is damaged.</p>
      </div>
    );
  }
}
