// The backend link for root tests: a scripted channel whose connection status
// the test sets, recording how the root opened and closed it.
import type { ConnectionStatus } from '../core/link/BackendLink';
import { FakeChannel } from './fakeChannel';

export class FakeLink extends FakeChannel {
  readonly connects: Array<string | undefined> = [];
  disconnects = 0;
  private listeners: Array<(status: ConnectionStatus) => void> = [];

  connect(url?: string): void {
    this.connects.push(url);
    this.report('connecting');
  }

  disconnect(): void {
    this.disconnects += 1;
    this.report('disconnected');
  }

  onStatusChange(listener: (status: ConnectionStatus) => void): () => void {
    this.listeners.push(listener);
    return () => {
      this.listeners = this.listeners.filter((l) => l !== listener);
    };
  }

  /** Reports a status, as the link does on every socket event (also repeating a value). */
  report(status: ConnectionStatus): void {
    for (const listener of [...this.listeners]) listener(status);
  }

  statusListenerCount(): number {
    return this.listeners.length;
  }
}
