// One subscription to the backend's "system:stats" pushes for the whole UI:
// made when the first view asks for the statistics and kept from then on, so
// however many buttons show them, one listener serves them all.
import type { SystemStatsPush } from '../../../protocol';
import { EMPTY_SYSTEM_STATS, type SystemStatsSnapshot } from '../buttons/liveFaces';
import { defaultChannel, type PushChannel } from './backendChannel';

export type { SystemStatsSnapshot };
export type StatsListener = (stats: SystemStatsSnapshot) => void;

function rounded(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) ? Math.round(value) : null;
}

/** The snapshot a push gives: every missing part reads 0, a missing GPU load null. */
export function statsFromPush(push: SystemStatsPush): SystemStatsSnapshot {
  const gpu = Array.isArray(push.gpu) ? push.gpu[0] : undefined;
  return {
    cpu: rounded(push.cpu?.load) ?? 0,
    memory: rounded(push.memory?.usedPercent) ?? 0,
    gpuName: typeof gpu?.name === 'string' ? gpu.name : '',
    gpuLoad: gpu ? rounded(gpu.load) : null,
  };
}

export class SystemStatsFeed {
  private snapshot: SystemStatsSnapshot = EMPTY_SYSTEM_STATS;
  private readonly listeners = new Set<StatsListener>();
  private listening = false;

  constructor(private readonly pushes: PushChannel = defaultChannel) {}

  getSnapshot(): SystemStatsSnapshot {
    return this.snapshot;
  }

  /** Hands the listener the current snapshot at once and every new one; returns the unsubscribe. */
  subscribe(listener: StatsListener): () => void {
    if (!this.listening) {
      this.listening = true;
      this.pushes.on('system:stats', this.onPush);
    }
    this.listeners.add(listener);
    listener(this.snapshot);
    return () => {
      this.listeners.delete(listener);
    };
  }

  private onPush = (push: SystemStatsPush | undefined): void => {
    if (!push || typeof push !== 'object') return;
    this.snapshot = statsFromPush(push);
    for (const listener of [...this.listeners]) listener(this.snapshot);
  };
}

export const systemStatsFeed = new SystemStatsFeed();
