// A shared poll of the microphone state: one request at once when the first
// view subscribes, then one every 2 s until the last one leaves. A state that
// could not be read is unknown (null), never "live".
import type { MicState } from '../buttons/liveFaces';
import { defaultChannel, type CommandChannel } from './backendChannel';

export const MIC_POLL_INTERVAL_MS = 2000;

export type { MicState };
export type MicListener = (muted: MicState) => void;

export interface PollTimers {
  setInterval(fn: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
}

const REAL_TIMERS: PollTimers = {
  setInterval: (fn, ms) => globalThis.setInterval(fn, ms),
  clearInterval: (handle) => globalThis.clearInterval(handle as ReturnType<typeof setInterval>),
};

export class MicStatePoller {
  private muted: MicState = null;
  private readonly listeners = new Set<MicListener>();
  private timer: unknown = null;
  private inFlight = false;

  constructor(
    private readonly commands: CommandChannel = defaultChannel,
    private readonly timers: PollTimers = REAL_TIMERS,
    private readonly intervalMs = MIC_POLL_INTERVAL_MS,
  ) {}

  /** true muted, false live, null not known (nothing read yet, or the last read failed). */
  getState(): MicState {
    return this.muted;
  }

  subscribe(listener: MicListener): () => void {
    this.listeners.add(listener);
    if (this.listeners.size === 1) {
      void this.poll();
      this.timer = this.timers.setInterval(() => void this.poll(), this.intervalMs);
    }
    return () => {
      if (!this.listeners.delete(listener) || this.listeners.size > 0) return;
      this.timers.clearInterval(this.timer);
      this.timer = null;
    };
  }

  // A slow backend gets no second request while one is on its way.
  private async poll(): Promise<void> {
    if (this.inFlight) return;
    this.inFlight = true;
    try {
      const ack = await this.commands.sendCommand('system:get-mic-state', {});
      if (typeof ack?.success === 'boolean') this.set(ack.success ? Boolean(ack.muted) : null);
    } catch {
      this.set(null);
    } finally {
      this.inFlight = false;
    }
  }

  private set(muted: MicState): void {
    if (muted === this.muted) return;
    this.muted = muted;
    for (const listener of [...this.listeners]) listener(muted);
  }
}

export const micStatePoller = new MicStatePoller();
